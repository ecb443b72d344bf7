#pragma once

#include "commands/dialogcommand.h"
#include "model/removeplayactionsop.h"

// Removes the play actions at positions of one section of the dialog's playlist; undo puts
// them back where they were.
class RemovePlayActionsDCommand : public DialogCommand
{
public:
    RemovePlayActionsDCommand(DialogUndoController *controller, qint32 section, quint64 position,
                              QUndoCommand *parent = nullptr);

    // At least one position, every one inside the section.
    bool canExecute() const override;

protected:
    void doRedo() override;
    void doUndo() override;

private:
    RemovePlayActionsOp m_record;
};
