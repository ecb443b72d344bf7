/*
 * Deletes one schedule by handing its id to an undo record, which does both the removal and the
 * restoration. canExecute() looks the id up first, so a schedule already gone is refused.
 */
#include "commands/deleteschedulecommand.h"

#include "model/showdatabaselayout.h"

#include "archive/objectaccess.h"

#include <QCoreApplication>

DeleteScheduleCommand::DeleteScheduleCommand(qint32 scheduleId, QUndoCommand *parent)
    : ArchiveCommand(QCoreApplication::translate("ScheduleCommands", "Delete schedule item"), parent)
{
    m_undo.objectId = scheduleId;
}

DeleteScheduleCommand::~DeleteScheduleCommand() = default;

bool DeleteScheduleCommand::canExecute() const
{
    return Archive::findObject(Vesk::ShowArray::Schedule, Archive::ObjectId(m_undo.objectId), 0).isValid();
}

void DeleteScheduleCommand::doRedo()
{
    m_undo.remove();
}

void DeleteScheduleCommand::doUndo()
{
    m_undo.restore();
}
