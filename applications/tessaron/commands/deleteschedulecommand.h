#pragma once

#include "commands/archivecommand.h"
#include "model/scheduleundodata.h"

// Deletes a schedule; undo puts it back under its id.
class DeleteScheduleCommand : public ArchiveCommand
{
public:
    explicit DeleteScheduleCommand(qint32 scheduleId, QUndoCommand *parent = nullptr);
    ~DeleteScheduleCommand() override;

    // False when the schedule is not in the location.
    bool canExecute() const override;

protected:
    void doRedo() override;
    void doUndo() override;

private:
    VeskOperations::ScheduleUndoData m_undo;
};
