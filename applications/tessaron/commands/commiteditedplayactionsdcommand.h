#pragma once

#include "commands/dialogcommand.h"
#include "model/replaceplayactionsop.h"

namespace Vesk {
class PlayAction;
}

// Puts edited play actions in place of those at positions of one section of the dialog's
// playlist; each step exchanges them with the ones there, so the next step restores them.
class CommitEditedPlayActionsDCommand : public DialogCommand
{
public:
    CommitEditedPlayActionsDCommand(DialogUndoController *controller, qint32 section, quint64 position,
                                    const Vesk::PlayAction &edited, bool kindMayChange, QUndoCommand *parent = nullptr);

    // Every position inside the section and, unless the kind may change, every edited action of
    // the kind it replaces.
    bool canExecute() const override;

protected:
    void doRedo() override;
    void doUndo() override;

private:
    ReplacePlayActionsOp m_record;
};
