/*
 * Reports the tabs of a strip as page tabs and turns actions on them into calls on the strip's
 * model. Count, text, enabled state and current tab come from the model, while rectangles come
 * from the bar. Without a model the count is 0, so every AccessibleItem is invalid and stops
 * before itemState() or doItemAction(), which use the model without testing it.
 */
#include "gui_kit/accessibleorviktabbar.h"

#include "gui_kit/orviktabbar.h"
#include "gui_kit/orviktabbarmodel.h"

AccessibleOrvikTabBar::AccessibleOrvikTabBar(OrvikTabBar *bar) : AccessibleItemContainer(bar, QAccessible::PageTabList) {}

// Fixed, as Qt's own action names are; a reader shows the translated one.
QString AccessibleOrvikTabBar::closeAction()
{
    return QStringLiteral("Close");
}

QString AccessibleOrvikTabBar::itemLocalizedActionName(const QString &action) const
{
    return action == closeAction() ? tr("Close") : AccessibleItemContainer::itemLocalizedActionName(action);
}

QString AccessibleOrvikTabBar::kindName() const
{
    return tr("Tabs");
}

OrvikTabBar *AccessibleOrvikTabBar::bar() const
{
    return static_cast<OrvikTabBar *>(widget());
}

OrvikTabBarModel *AccessibleOrvikTabBar::model() const
{
    return bar()->model();
}

int AccessibleOrvikTabBar::itemCount() const
{
    return model() ? model()->count() : 0;
}

QString AccessibleOrvikTabBar::itemText(int index, QAccessible::Text text) const
{
    return text == QAccessible::Name && model() ? model()->tabText(index) : QString();
}

QAccessible::Role AccessibleOrvikTabBar::itemRole(int) const
{
    return QAccessible::PageTab;
}

QAccessible::State AccessibleOrvikTabBar::itemState(int index) const
{
    QAccessible::State state = AccessibleItemContainer::itemState(index);
    // The base has already set the flag for a disabled bar; a single disabled tab in an enabled
    // bar adds to that and never clears it.
    state.disabled = state.disabled || !model()->isTabEnabled(index);
    state.selectable = true;
    state.selected = index == model()->currentIndex();
    return state;
}

// Tabs scrolled out of the strip have no place on the screen.
QRect AccessibleOrvikTabBar::itemRect(int index) const
{
    // The rectangle is taken in the bar's coordinates, as the clipping shows. A tab half scrolled
    // out keeps its visible half, and one wholly outside becomes empty, which the base's
    // itemState() reports as invisible and offscreen.
    return bar()->tabScreenRect(index).intersected(bar()->rect());
}

QStringList AccessibleOrvikTabBar::itemActionNames(int index) const
{
    // An empty list also blocks the actions themselves, since AccessibleItem::doAction() runs only
    // names found here.
    if (!model() || !bar()->isEnabled() || !model()->isTabEnabled(index))
        return {};
    QStringList names{pressAction()};
    if (model()->closable)
        names << closeAction();
    return names;
}

void AccessibleOrvikTabBar::doItemAction(int index, const QString &action)
{
    // The model is changed directly and no mouse event is made, so this works for a tab scrolled
    // out of sight too.
    if (action == pressAction())
        model()->setCurrentIndex(index);
    else if (action == closeAction() && model()->closable)
        model()->removeTab(index);
}
