/*
 * Wraps a subclass's edit so that the controller hears of it only after it is done, with the state
 * set last: 1 after a redo, 2 after an undo, 0 before either.
 */
#include "commands/dialogcommand.h"

#include "commands/dialogundocontroller.h"

DialogCommand::DialogCommand(DialogUndoController *controller, Archive::ArrayId arrayId, const QString &text,
                             QUndoCommand *parent)
    : QUndoCommand(text, parent), m_controller(controller), m_arrayId(arrayId)
{
}

DialogCommand::~DialogCommand() = default;

void DialogCommand::undo()
{
    doUndo();
    m_controller->notifyChange(m_arrayId, true);
    m_state = 2;
}

void DialogCommand::redo()
{
    doRedo();
    m_controller->notifyChange(m_arrayId, false);
    m_state = 1;
}

bool DialogCommand::canExecute() const
{
    return true;
}
