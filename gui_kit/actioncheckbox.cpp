/*
 * Keeps a check box and a checkable action in step, both ways. The box adds the action to itself,
 * so the action's changes arrive in actionEvent and are copied onto the box; a click toggles the
 * box and then triggers the action.
 */
#include "gui_kit/actioncheckbox.h"

#include <QAction>
#include <QActionEvent>

ActionCheckBox::ActionCheckBox(QWidget *parent) : QCheckBox(parent)
{
}

void ActionCheckBox::setAction(QAction *action)
{
    if (m_action) {
        QAction *previous = m_action;
        m_action = nullptr;
        removeAction(previous);
    }
    m_action = action;
    if (!action)
        return;
    action->setCheckable(true);
    addAction(action);
    // Adding the action sends ActionAdded, which actionEvent does not copy from, so the first
    // state is taken here.
    takeActionState();
}

void ActionCheckBox::setShowActionText(bool show)
{
    if (show == m_showActionText)
        return;
    m_showActionText = show;
    setText(show && m_action ? m_action->text() : QString());
}

void ActionCheckBox::takeActionState()
{
    if (!m_action)
        return;
    // Copying the action's state must not emit toggled as if the user had clicked.
    const bool wasBlocked = blockSignals(true);
    setEnabled(m_action->isEnabled());
    setChecked(m_action->isChecked());
    // A box without a parent is not shown as a window of its own.
    if (!m_action->isVisible() || parentWidget())
        setVisible(m_action->isVisible());
    if (m_showActionText)
        setText(m_action->text());
    setToolTip(m_action->toolTip());
    blockSignals(wasBlocked);
}

void ActionCheckBox::actionEvent(QActionEvent *event)
{
    QCheckBox::actionEvent(event);
    if (event->action() != m_action)
        return;
    // ActionRemoved also comes when the action is destroyed, so the pointer does not outlive it.
    if (event->type() == QEvent::ActionChanged)
        takeActionState();
    else if (event->type() == QEvent::ActionRemoved)
        m_action = nullptr;
}

void ActionCheckBox::nextCheckState()
{
    QCheckBox::nextCheckState();
    if (m_action)
        m_action->activate(QAction::Trigger);
}
