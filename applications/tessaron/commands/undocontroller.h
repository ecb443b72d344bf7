#pragma once

#include <QObject>

class QUndoStack;

// Owns the one undo stack of the main program. Every edit of the open location made outside
// an editor dialog is pushed on stack() after its canExecute said true; the push runs its first
// redo. Created on first use and never destroyed. GUI thread only.
class UndoController : public QObject
{
public:
    static constexpr int UndoLimit = 20;

    static UndoController *instance();

    QUndoStack *stack() const { return m_stack; }
    // Deletes every command; called when a location closes.
    void clear();

private:
    UndoController();

    QUndoStack *m_stack;
};
