#pragma once

#include "commands/abstractoperation.h"
#include "model/playaction.h"
#include "model/playlist.h"

#include <vector>

// Turns off the start or end section of a playlist together with its actions; undo turns it on
// and puts the actions back in their order. Owns the removed actions between apply and unapply.
class RemovePlaylistSectionOp : public AbstractOperation<Vesk::Playlist>
{
public:
    explicit RemovePlaylistSectionOp(qint32 section);

    QString text() const override;
    // The start or end section while it is on.
    bool canApply(const Vesk::Playlist *playlist) const override;
    void apply(Vesk::Playlist *playlist) override;
    void unapply(Vesk::Playlist *playlist) override;

private:
    qint32 m_section;
    std::vector<Vesk::PlayActionPtr> m_removed;
};
