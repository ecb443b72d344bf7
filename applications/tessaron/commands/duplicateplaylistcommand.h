#pragma once

#include "commands/createplaylistcommand.h"

#include <QString>

namespace Vesk {
class Playlist;
}

// Adds a copy of a playlist after the last one of the playlist order: a named playlist's copy
// gets a free copy name, an unnamed one's the next playlist number. Undo and redo as for a new
// playlist.
class DuplicatePlaylistCommand : public CreatePlaylistCommand
{
public:
    using NameGetter = QString (*)(const Vesk::Playlist *);

    explicit DuplicatePlaylistCommand(qint32 playlistId, QUndoCommand *parent = nullptr);
    ~DuplicatePlaylistCommand() override;

    // The source must be there; then room for one more playlist (otherwise the capacity box).
    bool canExecute() const override;

    // The copy name of name among the names getter gives the playlists, as the calling thread's
    // edit context sees them.
    static QString uniqueName(const QString &name, NameGetter getter);

protected:
    std::pair<Archive::ObjectId, double> addNewPlaylist() override;
    // A copy is not announced.
    void afterSuccess() override;

private:
    qint32 m_sourceId;
};
