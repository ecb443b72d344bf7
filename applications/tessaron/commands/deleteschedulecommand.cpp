#include "deleteschedulecommand.h"

#include <QCoreApplication>

DeleteScheduleCommand::DeleteScheduleCommand(qint32 scheduleId, QUndoCommand *parent)
    : ArchiveCommand(QCoreApplication::translate("ScheduleCommands", "Delete schedule item"), parent)
{
    m_undo.objectId = scheduleId;
}

DeleteScheduleCommand::~DeleteScheduleCommand() = default;

void DeleteScheduleCommand::doRedo()
{
    m_undo.remove();
}

void DeleteScheduleCommand::doUndo()
{
    m_undo.restore();
}
