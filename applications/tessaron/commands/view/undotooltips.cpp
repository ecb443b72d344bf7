/*
 * Two triggers lead to the same two wording methods here. A text change on the stack calls the one
 * it concerns, while a language change, caught by a filter on the application object, calls both
 * through retranslate. The follower is a child of the stack, so connections and filter end with
 * it.
 */
#include "commands/view/undotooltips.h"

#include "gui_kit/actiontooltip.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QUndoStack>

void UndoToolTips::follow(QUndoStack *stack, QAction *undoAction, QAction *redoAction)
{
    // The child itself marks a followed stack, so the actions passed in a second call are ignored.
    if (!stack->findChild<UndoToolTips *>(QString(), Qt::FindDirectChildrenOnly))
        new UndoToolTips(stack, undoAction, redoAction);
}

UndoToolTips::UndoToolTips(QUndoStack *stack, QAction *undoAction, QAction *redoAction)
    : QObject(stack), m_stack(stack), m_undoAction(undoAction), m_redoAction(redoAction)
{
    connect(stack, &QUndoStack::undoTextChanged, this, &UndoToolTips::undoTextChanged);
    connect(stack, &QUndoStack::redoTextChanged, this, &UndoToolTips::redoTextChanged);
    QCoreApplication::instance()->installEventFilter(this);
    retranslate();
}

bool UndoToolTips::eventFilter(QObject *watched, QEvent *event)
{
    // Widgets receive LanguageChange too and pass through this filter; without the first test the
    // texts would be set again for each of them.
    if (watched == QCoreApplication::instance() && event->type() == QEvent::LanguageChange)
        retranslate();
    return QObject::eventFilter(watched, event);
}

void UndoToolTips::retranslate()
{
    undoTextChanged(m_stack->undoText());
    redoTextChanged(m_stack->redoText());
}

// The stack's actions word their texts once, in the language of the moment they were made; the
// same texts are set again here in the language of now.
void UndoToolTips::undoTextChanged(const QString &text)
{
    // The QPointer turns null when the action is deleted before the stack.
    if (!m_undoAction)
        return;
    m_undoAction->setText(text.isEmpty()
                              ? QCoreApplication::translate("QUndoStack", "Undo", "Default text for undo action")
                              : QCoreApplication::translate("QUndoStack", "Undo %1").arg(text));
    // Without a text, "Undo %1" becomes "Undo ", and trimmed() drops the space left over.
    setActionToolTip(m_undoAction, QKeySequence(), tr("Undo %1").arg(text).trimmed());
}

void UndoToolTips::redoTextChanged(const QString &text)
{
    if (!m_redoAction)
        return;
    m_redoAction->setText(text.isEmpty()
                              ? QCoreApplication::translate("QUndoStack", "Redo", "Default text for redo action")
                              : QCoreApplication::translate("QUndoStack", "Redo %1").arg(text));
    setActionToolTip(m_redoAction, QKeySequence(), tr("Redo %1").arg(text).trimmed());
}
