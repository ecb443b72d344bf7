#pragma once

#include "commands/archivecommand.h"

// Gives a schedule another playlist (a playlist dropped on it) and moves the schedule's bit
// between the playlists' schedule sets. Undo and redo are the same exchange.
class SetSchedulePlaylistCommand : public ArchiveCommand
{
public:
    SetSchedulePlaylistCommand(qint32 scheduleId, qint32 playlistId, QUndoCommand *parent = nullptr);
    ~SetSchedulePlaylistCommand() override;

    // False unless the schedule and the playlist (when one is given) are in the location.
    bool canExecute() const override;

protected:
    void doRedo() override;
    void doUndo() override;

private:
    void exchange();

    qint32 m_scheduleId;
    // The playlist the next step gives the schedule.
    qint32 m_playlistId;
};
