#pragma once

#include "commands/archivecommand.h"
#include "model/schedule.h"
#include "model/scheduleundodata.h"

#include "archive/objectptr.h"

// Stores a schedule made outside the location (a dragged schedule's copy at the drop time).
// Undo takes it out; redo puts the same schedule back under the same id.
class AddScheduleCommand : public ArchiveCommand
{
public:
    AddScheduleCommand(const Archive::ObjectPtr<Vesk::Schedule> &schedule, QUndoCommand *parent = nullptr);
    ~AddScheduleCommand() override;

    // Room for one more schedule; otherwise the limit box.
    bool canExecute() const override;

    // -1 until the first redo.
    qint32 scheduleId() const { return m_undo.objectId; }

protected:
    void doRedo() override;
    void doUndo() override;

private:
    Archive::ObjectPtr<Vesk::Schedule> m_pending;
    VeskOperations::ScheduleUndoData m_undo;
};
