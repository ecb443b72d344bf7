#pragma once

#include <QObject>
#include <QPointer>

class QAction;
class QUndoStack;

// Keeps the tooltips of a stack's Undo and Redo actions in the program's form: "Undo <text>"
// and "Redo <text>" with the shortcut, set when it starts to follow, whenever the stack's texts
// change and when the language changes, which also words the actions' texts again. The places
// that show the actions install it when they take them. Lives as a child of the stack; following
// the same stack again changes nothing. GUI thread only.
class UndoToolTips : public QObject
{
    Q_OBJECT

public:
    static void follow(QUndoStack *stack, QAction *undoAction, QAction *redoAction);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    UndoToolTips(QUndoStack *stack, QAction *undoAction, QAction *redoAction);

    void retranslate();

    void undoTextChanged(const QString &text);
    void redoTextChanged(const QString &text);

    QUndoStack *m_stack;
    QPointer<QAction> m_undoAction;
    QPointer<QAction> m_redoAction;
};
