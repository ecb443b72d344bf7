/*
 * Presents the crumbs of a BreadcrumbWidget to assistive tools as buttons, numbered as in the bar.
 * Text, rectangles and actions are read from the bar on request, and an index out of range gets an
 * empty answer.
 */
#include "gui_kit/accessiblebreadcrumbwidget.h"

#include "gui_kit/breadcrumbwidget.h"

AccessibleBreadcrumbWidget::AccessibleBreadcrumbWidget(BreadcrumbWidget *bar)
    : AccessibleItemContainer(bar, QAccessible::Grouping)
{
}

BreadcrumbWidget *AccessibleBreadcrumbWidget::bar() const
{
    // The constructor takes nothing but a BreadcrumbWidget, so the cast holds.
    return static_cast<BreadcrumbWidget *>(widget());
}

QString AccessibleBreadcrumbWidget::kindName() const
{
    return tr("Path");
}

int AccessibleBreadcrumbWidget::itemCount() const
{
    return bar()->count();
}

QString AccessibleBreadcrumbWidget::itemText(int index, QAccessible::Text text) const
{
    return text == QAccessible::Name && index >= 0 && index < bar()->count() ? bar()->text(index) : QString();
}

QAccessible::Role AccessibleBreadcrumbWidget::itemRole(int) const
{
    return QAccessible::Button;
}

QRect AccessibleBreadcrumbWidget::itemRect(int index) const
{
    // Clipped to the bar, so a crumb lying wholly outside it reports an empty rectangle.
    return index >= 0 && index < bar()->count() ? bar()->breadcrumbRect(index).intersected(bar()->rect()) : QRect();
}

QStringList AccessibleBreadcrumbWidget::itemActionNames(int index) const
{
    // The last crumb is where the trail is already.
    if (!bar()->isEnabled() || index < 0 || index + 1 >= bar()->count())
        return {};
    // With three crumbs, 0 and 1 can be pressed and 2 cannot.
    return {pressAction()};
}

void AccessibleBreadcrumbWidget::doItemAction(int index, const QString &action)
{
    if (action == pressAction())
        bar()->emitClick(index);
}
