#pragma once

#include "commands/abstractoperation.h"
#include "model/playaction.h"
#include "model/playlist.h"

#include <memory>

// Inserts a copy of a play action into a section of a playlist. Position -1 appends: the first
// test fixes it to the section's count then, so undo and redo use the same place even after
// the section's length changed meanwhile.
class InsertPlayActionOp : public AbstractOperation<Vesk::Playlist>
{
public:
    InsertPlayActionOp(const Vesk::PlayAction &action, qint32 section, qint64 position);

    QString text() const override;
    // The section is on and the position not beyond its count.
    bool canApply(const Vesk::Playlist *playlist) const override;
    void apply(Vesk::Playlist *playlist) override;
    // Removes the action now at the position.
    void unapply(Vesk::Playlist *playlist) override;

private:
    std::unique_ptr<Vesk::PlayAction> m_action;
    qint32 m_section;
    mutable qint64 m_position;
};
