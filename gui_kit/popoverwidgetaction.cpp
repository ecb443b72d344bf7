/*
 * Creates tool buttons for an action and turns clicks on them into popovers that show one contents
 * widget, closing them again when the action is disabled.
 */
#include "gui_kit/popoverwidgetaction.h"

#include "gui_kit/popover.h"

#include "gui_kit/strelltoolbutton.h"

#include <QToolBar>

PopoverWidgetAction::PopoverWidgetAction(QWidget *contents, const QKeySequence &shortcut, QObject *parent)
    : QWidgetAction(parent), m_shortcut(shortcut), m_contents(contents)
{
    setEnabled(contents != nullptr);
    // QAction::changed reports other property changes too, so the slot tests the enabled state
    // itself. Connecting after setEnabled keeps the initial change from reaching it.
    connect(this, &QAction::changed, this, [this] { closeWhenDisabled(); });
}

PopoverWidgetAction::PopoverWidgetAction(QWidget *contents, QObject *parent)
    : PopoverWidgetAction(contents, QKeySequence(), parent)
{
}

QWidget *PopoverWidgetAction::createWidget(QWidget *parent)
{
    auto *button = new StrellToolButton(parent);
    button->setDefaultAction(this);
    if (auto *toolBar = qobject_cast<QToolBar *>(parent)) {
        button->setToolButtonStyle(toolBar->toolButtonStyle());
        button->setIconSize(toolBar->iconSize());
    }
    if (!m_shortcut.isEmpty())
        button->setShortcut(m_shortcut);
    connect(button, &QToolButton::clicked, this, [this, button] { showPopoverFromButton(button); });
    return button;
}

void PopoverWidgetAction::showPopoverFromButton(QToolButton *button)
{
    if (!m_contents || !button)
        return;
    // The button's geometry is in its parent's coordinates, so the parent has to be the widget
    // passed with it.
    Popover::showPopover(m_contents, button->parentWidget(), button->geometry(), m_edge, true);
}

void PopoverWidgetAction::showPopoverIn(QWidget *widget)
{
    if (!isEnabled() || !m_contents || !widget)
        return;
    for (QWidget *created : createdWidgets()) {
        auto *button = qobject_cast<QToolButton *>(created);
        // Each tool bar holding the action has its own button; only one inside widget will do.
        if (button && widget->isAncestorOf(button)) {
            Popover::closeAllPopovers();
            showPopoverFromButton(button);
            return;
        }
    }
}

void PopoverWidgetAction::closeWhenDisabled()
{
    if (!isEnabled() && m_contents && m_contents->isVisible())
        Popover::closePopoversUpTo(m_contents);
}
