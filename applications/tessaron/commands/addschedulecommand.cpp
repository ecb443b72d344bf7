/*
 * Adds a prepared schedule to the location on the first redo and from then on works through the
 * undo record: undo removes the schedule with it, and a later redo restores from it.
 */
#include "commands/addschedulecommand.h"

#include "model/capacitychecks.h"
#include "model/schedule.h"
#include "model/scheduleoperations.h"

#include <QCoreApplication>

AddScheduleCommand::AddScheduleCommand(const Archive::ObjectPtr<Vesk::Schedule> &schedule, QUndoCommand *parent)
    : ArchiveCommand(QCoreApplication::translate("ScheduleCommands", "Add new schedule"), parent),
      m_pending(schedule)
{
}

AddScheduleCommand::~AddScheduleCommand() = default;

bool AddScheduleCommand::canExecute() const
{
    return m_pending && VeskOperations::checkScheduleCapacity(nullptr);
}

void AddScheduleCommand::doRedo()
{
    // state() still tells of the previous step here, so NeverExecuted means the first redo, the
    // one time m_pending is needed.
    if (state() != NeverExecuted) {
        m_undo.restore();
        return;
    }
    Archive::ObjectId id = Archive::NoObject;
    VeskOperations::addSchedule(m_pending, id);
    m_undo.objectId = qint32(id);
    // A failed first redo drops the command, so the schedule is only released once it is stored.
    m_pending.reset();
}

void AddScheduleCommand::doUndo()
{
    m_undo.remove();
}
