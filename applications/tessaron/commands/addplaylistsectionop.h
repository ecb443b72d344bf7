#pragma once

#include "commands/abstractoperation.h"
#include "model/playlist.h"

// Turns on the start or end section of a playlist; undo turns it off again while it is empty.
class AddPlaylistSectionOp : public AbstractOperation<Vesk::Playlist>
{
public:
    explicit AddPlaylistSectionOp(qint32 section);

    QString text() const override;
    // The start or end section, not on yet; the main section always exists.
    bool canApply(const Vesk::Playlist *playlist) const override;
    void apply(Vesk::Playlist *playlist) override;
    void unapply(Vesk::Playlist *playlist) override;

private:
    qint32 m_section;
};
