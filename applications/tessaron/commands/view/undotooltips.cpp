#include "commands/view/undotooltips.h"

#include "gui_kit/actiontooltip.h"

#include <QAction>
#include <QUndoStack>

void UndoToolTips::follow(QUndoStack *stack, QAction *undoAction, QAction *redoAction)
{
    if (!stack->findChild<UndoToolTips *>(QString(), Qt::FindDirectChildrenOnly))
        new UndoToolTips(stack, undoAction, redoAction);
}

UndoToolTips::UndoToolTips(QUndoStack *stack, QAction *undoAction, QAction *redoAction)
    : QObject(stack), m_undoAction(undoAction), m_redoAction(redoAction)
{
    connect(stack, &QUndoStack::undoTextChanged, this, &UndoToolTips::undoTextChanged);
    connect(stack, &QUndoStack::redoTextChanged, this, &UndoToolTips::redoTextChanged);
}

void UndoToolTips::undoTextChanged(const QString &text)
{
    if (m_undoAction)
        setActionToolTip(m_undoAction, QKeySequence(), tr("Undo %1").arg(text));
}

void UndoToolTips::redoTextChanged(const QString &text)
{
    if (m_redoAction)
        setActionToolTip(m_redoAction, QKeySequence(), tr("Redo %1").arg(text));
}
