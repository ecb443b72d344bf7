/*
 * Creates a schedule from a start, a duration and a playlist id on the first redo, then removes
 * and restores it through m_undo. The three inputs are not used again after that run, so a later
 * redo depends on the record alone.
 */
#include "commands/createschedulecommand.h"

#include "commands/objectcreatedevent.h"
#include "model/capacitychecks.h"
#include "model/schedule.h"
#include "model/scheduleoperations.h"
#include "model/showdatabaselayout.h"

#include "archive/objectaccess.h"

#include <QCoreApplication>

CreateScheduleCommand::CreateScheduleCommand(const QDateTime &start, qint32 durationSeconds, qint32 playlistId,
                                             QUndoCommand *parent)
    : ArchiveCommand(QCoreApplication::translate("ScheduleCommands", "New Schedule Item"), parent),
      m_start(start), m_durationSeconds(durationSeconds), m_playlistId(playlistId)
{
}

CreateScheduleCommand::~CreateScheduleCommand() = default;

bool CreateScheduleCommand::canExecute() const
{
    // A negative id stands for no playlist and skips the lookup; an id of 0 or more has to be
    // found, or the command refuses before the capacity is checked.
    if (m_playlistId >= 0 && !Archive::findObject(Vesk::ShowArray::Playlist, Archive::ObjectId(m_playlistId), 0))
        return false;
    return VeskOperations::checkScheduleCapacity(nullptr);
}

void CreateScheduleCommand::doRedo()
{
    if (state() != NeverExecuted) {
        m_undo.restore();
        return;
    }
    const Archive::ObjectPtr<Vesk::Schedule> schedule =
        VeskOperations::newSchedule(m_start, quint32(m_durationSeconds));
    // The playlist is set before addSchedule, so the schedule is added with it in place.
    schedule->setPlaylistId(Archive::ObjectId(m_playlistId));
    Archive::ObjectId id = Archive::NoObject;
    VeskOperations::addSchedule(schedule, id);
    m_undo.objectId = qint32(id);
}

void CreateScheduleCommand::doUndo()
{
    m_undo.remove();
}

void CreateScheduleCommand::afterSuccess()
{
    postOnFirstExecution(new ObjectCreatedEvent(int(Vesk::ShowArray::Schedule), Archive::ObjectId(m_undo.objectId)));
}
