/*
 * Runs the main undo stack: commands enter through a check that settles their ownership, the two
 * actions are built on demand, and clearing can be requested directly or by a posted event.
 */
#include "commands/undocontroller.h"

#include "commands/archivecommand.h"
#include "commands/clearundostackevent.h"
#include "commands/undostackactions.h"

#include <QAction>
#include <QCoreApplication>
#include <QUndoStack>

#include <memory>

bool UndoController::pushIfExecutable(ArchiveCommand *command)
{
    // Deletes the command on refusal, or if canExecute throws; release hands it to the stack.
    std::unique_ptr<ArchiveCommand> owned(command);
    if (!owned->canExecute())
        return false;
    m_stack->push(owned.release());
    return true;
}

UndoController *UndoController::instance()
{
    static UndoController *controller = new UndoController;
    return controller;
}

UndoController::UndoController() : m_stack(new QUndoStack(this))
{
    // QUndoStack accepts a limit only while it is empty, so it is set here, before any push.
    m_stack->setUndoLimit(UndoLimit);
}

QAction *UndoController::undoAction()
{
    if (!m_undoAction)
        m_undoAction = createUndoStackUndoAction(m_stack, QStringLiteral(":/icons/undo.svg"));
    return m_undoAction;
}

QAction *UndoController::redoAction()
{
    if (!m_redoAction)
        m_redoAction = createUndoStackRedoAction(m_stack, QStringLiteral(":/icons/redo.svg"));
    return m_redoAction;
}

void UndoController::clear()
{
    m_stack->clear();
}

void UndoController::keepFailureOffRecord(QUndoCommand *command, bool firstExecution)
{
    // The stack deletes an obsolete command once its redo returns. The clear is posted instead of
    // called, as it would delete the command whose step is still running.
    if (firstExecution)
        command->setObsolete(true);
    else
        QCoreApplication::postEvent(instance(), new ClearUndoStackEvent);
}

bool UndoController::event(QEvent *event)
{
    if (event->type() == ClearUndoStackEvent::eventType()) {
        clear();
        event->accept();
        return true;
    }
    return QObject::event(event);
}
