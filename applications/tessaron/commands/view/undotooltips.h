#pragma once

#include <QObject>
#include <QPointer>

class QAction;
class QUndoStack;

// Keeps the tooltips of a stack's Undo and Redo actions in the program's form: "Undo <text>"
// and "Redo <text>" with the shortcut, set whenever the stack's texts change. The places that
// show the actions install it when they take them. Lives as a child of the stack; following
// the same stack again changes nothing. GUI thread only.
class UndoToolTips : public QObject
{
    Q_OBJECT

public:
    static void follow(QUndoStack *stack, QAction *undoAction, QAction *redoAction);

private:
    UndoToolTips(QUndoStack *stack, QAction *undoAction, QAction *redoAction);

    void undoTextChanged(const QString &text);
    void redoTextChanged(const QString &text);

    QPointer<QAction> m_undoAction;
    QPointer<QAction> m_redoAction;
};
