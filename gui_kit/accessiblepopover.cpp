/*
 * Presents a popover as a dialog that a reader can name and close. Its name is searched for in
 * several places, ending at the control it is anchored to. Actions are listed and run only while
 * AccessibleInputGuard lets the popover take them, and those other than close go on to
 * QAccessibleWidget.
 */
#include "gui_kit/accessiblepopover.h"

#include "gui_kit/accessibleinputguard.h"

#include "gui_kit/popoverwidget.h"

AccessiblePopover::AccessiblePopover(PopoverWidget *popover) : QAccessibleWidget(popover, QAccessible::Dialog) {}

PopoverWidget *AccessiblePopover::popover() const
{
    return static_cast<PopoverWidget *>(widget());
}

QString AccessiblePopover::closeAction()
{
    return QStringLiteral("close");
}

QString AccessiblePopover::text(QAccessible::Text text) const
{
    QString own = QAccessibleWidget::text(text);
    if (text != QAccessible::Name || !own.isEmpty())
        return own;
    // The first name that is not empty wins: the popover's own, the contents' accessible name, the
    // contents' window title, then the anchor's name. Contents titled "Filter" without an
    // accessible name give "Filter", and the anchor is not asked.
    if (const QWidget *contents = popover()->contents())
        own = !contents->accessibleName().isEmpty() ? contents->accessibleName() : contents->windowTitle();
    if (own.isEmpty() && popover()->anchor()) {
        if (QAccessibleInterface *anchor = QAccessible::queryAccessibleInterface(popover()->anchor()))
            own = anchor->text(QAccessible::Name);
    }
    return own;
}

QStringList AccessiblePopover::actionNames() const
{
    if (!AccessibleInputGuard::takesActions(popover()))
        return {};
    // Close is placed ahead of the actions the base class offers.
    return QStringList{closeAction()} + QAccessibleWidget::actionNames();
}

void AccessiblePopover::doAction(const QString &action)
{
    if (!AccessibleInputGuard::takesActions(popover()))
        return;
    if (action == closeAction())
        popover()->close();
    else
        QAccessibleWidget::doAction(action);
}

QString AccessiblePopover::localizedActionName(const QString &action) const
{
    return action == closeAction() ? tr("Close") : QAccessibleWidget::localizedActionName(action);
}
