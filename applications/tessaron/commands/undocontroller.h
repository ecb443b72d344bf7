#pragma once

#include <QObject>

class ArchiveCommand;
class QAction;
class QUndoCommand;
class QUndoStack;

// Owns the one undo stack of the main program. Every edit of the open location made outside
// an editor dialog is pushed on stack() after its canExecute said true; the push runs its first
// redo. The main window shows undoAction() and redoAction() and keeps their tooltips on the
// stack's texts. A posted ClearUndoStackEvent empties the stack. Created on first use and never
// destroyed. GUI thread only.
class UndoController : public QObject
{
    Q_OBJECT

public:
    static constexpr int UndoLimit = 20;

    static UndoController *instance();

    QUndoStack *stack() const { return m_stack; }
    // Made on the first call, the same action afterwards.
    QAction *undoAction();
    QAction *redoAction();
    // Deletes every command; called when a location closes.
    void clear();

    // The pushing rule: takes command, pushes it on the stack when its canExecute (which may
    // ask the user) says true and returns true; deletes it otherwise.
    bool pushIfExecutable(ArchiveCommand *command);

    // A failed step of a top-level command: after a failed first redo the command marks itself
    // obsolete so that the stack drops it; after any later failed step the main stack is
    // emptied once the step has returned.
    static void keepFailureOffRecord(QUndoCommand *command, bool firstExecution);

    bool event(QEvent *event) override;

private:
    UndoController();

    QUndoStack *m_stack;
    QAction *m_undoAction = nullptr;
    QAction *m_redoAction = nullptr;
};
