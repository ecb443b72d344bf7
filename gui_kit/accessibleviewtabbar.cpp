/*
 * Reports the shown tabs of a view tab bar as page tabs. Two numberings meet here: a part's index
 * is a tab's row, while the bar's own calls take a tab number that also counts tabs without a row.
 * tabOfItem() translates from the first to the second, and an index has to pass through it before
 * it reaches the bar. As itemCount() merely counts tabs with a row, the rows must run from 0
 * without gaps for each part to find its tab.
 */
#include "gui_kit/accessibleviewtabbar.h"

#include "gui_kit/abstractviewtabbar.h"

#include <QShortcut>

AccessibleViewTabBar::AccessibleViewTabBar(AbstractViewTabBar *bar)
    : AccessibleItemContainer(bar, QAccessible::PageTabList)
{
}

QString AccessibleViewTabBar::kindName() const
{
    return tr("Views");
}

// Fixed, as Qt's own action names are; a reader shows the translated one.
QString AccessibleViewTabBar::popOutAction()
{
    return QStringLiteral("Open in a new window");
}

QString AccessibleViewTabBar::itemLocalizedActionName(const QString &action) const
{
    return action == popOutAction() ? tr("Open in a new window") : AccessibleItemContainer::itemLocalizedActionName(action);
}

AbstractViewTabBar *AccessibleViewTabBar::bar() const
{
    return static_cast<AbstractViewTabBar *>(widget());
}

int AccessibleViewTabBar::tabOfItem(int index) const
{
    for (int tab = 0; tab < bar()->count(); ++tab) {
        // With tabs 0, 1 and 2 on rows 0, -1 and 1, part 1 is tab 2, and part 2 gives -1 as no tab
        // has that row.
        if (bar()->tab(tab)->row == index)
            return tab;
    }
    return -1;
}

int AccessibleViewTabBar::itemCount() const
{
    int shown = 0;
    // A row of -1 marks a tab that is not a part; the three tabs of the example in tabOfItem()
    // count as 2.
    for (int tab = 0; tab < bar()->count(); ++tab)
        shown += bar()->tab(tab)->row != -1 ? 1 : 0;
    return shown;
}

QString AccessibleViewTabBar::itemText(int index, QAccessible::Text text) const
{
    const AbstractViewTabBar::Tab *shown = bar()->tab(tabOfItem(index));
    if (!shown)
        return QString();
    switch (text) {
    case QAccessible::Name:
        return shown->text;
    case QAccessible::Accelerator:
        // NativeText writes the keys as the platform's own menus do. The shortcut is optional, so
        // a tab may have no accelerator.
        return shown->shortcut ? shown->shortcut->key().toString(QKeySequence::NativeText) : QString();
    case QAccessible::Description:
        return shown->available ? QString() : tr("Shown in another window");
    default:
        return QString();
    }
}

QAccessible::Role AccessibleViewTabBar::itemRole(int) const
{
    return QAccessible::PageTab;
}

QAccessible::State AccessibleViewTabBar::itemState(int index) const
{
    QAccessible::State state = AccessibleItemContainer::itemState(index);
    state.selectable = true;
    // currentIndex() is a tab number, so comparing it with the part's index would mark the wrong
    // tab as soon as an earlier one has no row.
    state.selected = tabOfItem(index) == bar()->currentIndex();
    return state;
}

QRect AccessibleViewTabBar::itemRect(int index) const
{
    return bar()->tabRect(tabOfItem(index));
}

QStringList AccessibleViewTabBar::itemActionNames(int index) const
{
    const int tab = tabOfItem(index);
    // Must come before the tab is looked up below, where its fields are read without a null test.
    if (tab == -1 || !bar()->isEnabled())
        return {};
    QStringList names{pressAction()};
    // Offered neither for the current tab nor for one whose view is already in another window.
    if (bar()->isPopOutEnabled() && bar()->tab(tab)->available && tab != bar()->currentIndex())
        names << popOutAction();
    return names;
}

void AccessibleViewTabBar::doItemAction(int index, const QString &action)
{
    const int tab = tabOfItem(index);
    // No test for -1 is needed: such a part has no action names, so AccessibleItem::doAction()
    // does not get this far.
    if (action == pressAction())
        bar()->setCurrentIndex(tab);
    else if (action == popOutAction())
        bar()->requestPopOut(tab);
}
