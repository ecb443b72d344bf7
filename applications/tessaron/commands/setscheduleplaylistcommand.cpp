/*
 * Moves a schedule from one playlist to another in the archive, keeping the playlists' usage sets
 * in step with the id stored in the schedule. canExecute only looks the objects up; redo and undo
 * both run exchange, which swaps m_playlistId with the stored id.
 */
#include "commands/setscheduleplaylistcommand.h"

#include "model/schedule.h"
#include "model/showdatabaselayout.h"
#include "model/usagetracking.h"

#include "archive/editing.h"
#include "archive/objectaccess.h"

#include <QCoreApplication>

SetSchedulePlaylistCommand::SetSchedulePlaylistCommand(qint32 scheduleId, qint32 playlistId, QUndoCommand *parent)
    : ArchiveCommand(QCoreApplication::translate("ScheduleCommands", "Set schedule playlist"), parent),
      m_scheduleId(scheduleId), m_playlistId(playlistId)
{
}

SetSchedulePlaylistCommand::~SetSchedulePlaylistCommand() = default;

bool SetSchedulePlaylistCommand::canExecute() const
{
    if (m_scheduleId < 0 || !Archive::findObject(Vesk::ShowArray::Schedule, Archive::ObjectId(m_scheduleId), 0))
        return false;
    // A negative id means no playlist and needs no lookup.
    return m_playlistId < 0 || Archive::findObject(Vesk::ShowArray::Playlist, Archive::ObjectId(m_playlistId), 0);
}

void SetSchedulePlaylistCommand::doRedo()
{
    exchange();
}

void SetSchedulePlaylistCommand::doUndo()
{
    exchange();
}

void SetSchedulePlaylistCommand::exchange()
{
    if (m_scheduleId < 0)
        return;
    const Archive::ObjectPtr<Vesk::Schedule> schedule =
        Archive::editObject(Vesk::ShowArray::Schedule, Archive::ObjectId(m_scheduleId), 0);
    if (!schedule)
        return;
    // Read before setPlaylistId overwrites it. With schedule 4 going from playlist 2 to 7, redo
    // stores 7 and keeps 2, so undo stores 2 and keeps 7.
    const qint32 previous = qint32(schedule->playlistId());
    if (previous >= 0)
        VeskOperations::setScheduleUsesPlaylist(previous, quint32(m_scheduleId), false);
    // Set after the clearing above, so the bit stays set if both ids are equal.
    if (m_playlistId >= 0)
        VeskOperations::setScheduleUsesPlaylist(m_playlistId, quint32(m_scheduleId), true);
    schedule->setPlaylistId(Archive::ObjectId(m_playlistId));
    m_playlistId = previous;
}
