#pragma once

#include "commands/abstractoperation.h"
#include "model/playlist.h"

// Moves the action at one position of a section to another; the actions between shift by one.
// Each step exchanges the two positions, so the same step moves it back.
class SwapPlayActionsOp : public AbstractOperation<Vesk::Playlist>
{
public:
    SwapPlayActionsOp(qint32 section, qint64 first, qint64 second);

    QString text() const override;
    // Both positions inside the section and different.
    bool canApply(const Vesk::Playlist *playlist) const override;
    void apply(Vesk::Playlist *playlist) override;

private:
    qint32 m_section;
    qint64 m_first;
    qint64 m_second;
};
