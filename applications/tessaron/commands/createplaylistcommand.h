#pragma once

#include "commands/archivecommand.h"
#include "model/playlistundodata.h"

#include "archive/objectptr.h"

#include <utility>

// Adds a new playlist with one media action and the next playlist number after the last one of
// the playlist order. Undo takes it out, leaving the schedules that start it without a playlist;
// redo puts the same playlist back under its id and key.
class CreatePlaylistCommand : public ArchiveCommand
{
public:
    explicit CreatePlaylistCommand(QUndoCommand *parent = nullptr);
    ~CreatePlaylistCommand() override;

    // Room for one more playlist; otherwise the capacity box.
    bool canExecute() const override;

    // -1 until the first redo.
    qint32 playlistId() const { return m_undo.playlistId; }

protected:
    CreatePlaylistCommand(const QString &text, QUndoCommand *parent);

    // The first redo: stores the new playlist and answers its id and order key.
    virtual std::pair<Archive::ObjectId, double> addNewPlaylist();

    void doRedo() override;
    void doUndo() override;
    void afterSuccess() override;

private:
    VeskOperations::PlaylistUndoData m_undo;
};
