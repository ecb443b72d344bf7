#pragma once

#include "commands/archivecommand.h"
#include "model/playlistundodata.h"

// Takes a playlist out of the location with every schedule that starts it; undo puts them back
// under their ids, the playlist at its place in the playlist order with its number.
class DeletePlaylistCommand : public ArchiveCommand
{
public:
    explicit DeletePlaylistCommand(qint32 playlistId, QUndoCommand *parent = nullptr);
    ~DeletePlaylistCommand() override;

    // The playlist must be in the playlist order; its key is kept.
    bool canExecute() const override;

protected:
    void doRedo() override;
    void doUndo() override;

private:
    mutable VeskOperations::PlaylistUndoData m_undo;
};
