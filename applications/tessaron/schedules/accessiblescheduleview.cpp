/*
 * Presents a calendar view to assistive technology as one flat run of parts. The occurrences from
 * shownItems come first; after them comes either the single empty quarter hour of a view with
 * times, or one part for each shown day of a view without. Most methods take a bare index and sort
 * it with dayOf and isSlot before asking the view for its present state, so the order of those
 * lists is what gives an index its meaning. Only the part keys are kept here, and child uses them
 * to notice that an index has come to mean something else.
 */
#include "schedules/accessiblescheduleview.h"

#include "schedules/abstractscheduleview.h"

#include "gui_kit/localdates.h"

#include <QLocale>

AccessibleScheduleView::AccessibleScheduleView(AbstractScheduleView *view)
    : AccessibleItemContainer(view, QAccessible::List)
{
}

QAccessibleInterface *AccessibleScheduleView::create(QObject *object)
{
    auto *widget = qobject_cast<AbstractScheduleView *>(object);
    return widget ? new AccessibleScheduleView(widget) : nullptr;
}

QString AccessibleScheduleView::openAction()
{
    // This is the untranslated identifier that doItemAction compares; itemLocalizedActionName
    // supplies the wording shown to the user.
    return QStringLiteral("Open");
}

QString AccessibleScheduleView::kindName() const
{
    return tr("Calendar");
}

AbstractScheduleView *AccessibleScheduleView::view() const
{
    // The static cast rests on the constructor, which accepts nothing but an AbstractScheduleView.
    return static_cast<AbstractScheduleView *>(widget());
}

int AccessibleScheduleView::itemCount() const
{
    // With 5 occurrences, a view of times has 6 parts, and a view of 28 days without times has 33.
    return int(view()->shownItems().size()) + (view()->showsTimes() ? 1 : int(view()->shownDays().size()));
}

QDate AccessibleScheduleView::dayOf(int index) const
{
    if (view()->showsTimes())
        return QDate();
    const QList<QDate> days = view()->shownDays();
    // With 5 occurrences, index 7 gives days[2], while index 3 gives -2 and so an invalid date,
    // which callers read as "not a day".
    const int day = index - int(view()->shownItems().size());
    return day >= 0 && day < days.size() ? days[day] : QDate();
}

bool AccessibleScheduleView::isSlot(int index) const
{
    // The test for times is needed because in a view without them the same index is the first
    // shown day.
    return view()->showsTimes() && index == int(view()->shownItems().size());
}

QString AccessibleScheduleView::itemText(int index, QAccessible::Text text) const
{
    const QDate day = dayOf(index);
    if (day.isValid())
        return text == QAccessible::Name ? LocalDates::date(day, QLocale()) : QString();
    if (isSlot(index)) {
        if (text == QAccessible::Name)
            return view()->describeSlot();
        // A calendar that makes nothing promises nothing.
        if (text != QAccessible::Description || view()->isReadOnly())
            return QString();
        return tr("Empty time: Return makes a schedule starting here");
    }
    const QList<const AbstractScheduleView::Item *> items = view()->shownItems();
    if (index < 0 || index >= items.size() || text != QAccessible::Name)
        return QString();
    return AbstractScheduleView::describeItem(*items[index]);
}

QAccessible::Role AccessibleScheduleView::itemRole(int) const
{
    return QAccessible::ListItem;
}

QAccessible::State AccessibleScheduleView::itemState(int index) const
{
    QAccessible::State state = AccessibleItemContainer::itemState(index);
    const QList<const AbstractScheduleView::Item *> items = view()->shownItems();
    // The three cases below agree with focusChild, so that the part reported as focused is also
    // the one returned as the focus. Occurrences are compared by address, which needs shownItems
    // and focusedItem to point at the same stored items.
    state.focusable = true;
    const QDate day = dayOf(index);
    if (day.isValid())
        state.focused = view()->hasFocus() && !view()->focusedItem() && view()->focusDate() == day;
    else if (isSlot(index))
        state.focused = view()->hasFocus() && !view()->focusedItem();
    else
        state.focused = view()->hasFocus() && index >= 0 && index < items.size()
            && items[index] == view()->focusedItem();
    return state;
}

QString AccessibleScheduleView::partKey(int index) const
{
    // The leading word keeps the three kinds apart when an index changes from one to another. The
    // quarter hour's key holds its start, so moving the keyboard to another time changes the key
    // although the index stays the same.
    const QDate day = dayOf(index);
    if (day.isValid())
        return QStringLiteral("day %1").arg(day.toJulianDay());
    if (isSlot(index))
        return QStringLiteral("slot %1").arg(view()->focusSlot().toMSecsSinceEpoch());
    const QList<const AbstractScheduleView::Item *> items = view()->shownItems();
    if (index < 0 || index >= items.size())
        return QString();
    return QStringLiteral("item %1 %2").arg(items[index]->scheduleId).arg(items[index]->key);
}

QAccessibleInterface *AccessibleScheduleView::child(int index) const
{
    // Child widgets take the first indices, so they are subtracted to get the part's own index.
    const int part = index - widgetChildCount();
    if (part >= 0 && part < itemCount()) {
        const QString key = partKey(part);
        // A part not asked for before gets an empty entry here, so its first request also goes
        // through forgetItem. The old part must be forgotten before the base class is asked, or it
        // would hand out the one it already holds.
        QString &known = m_partKeys[part];
        if (known != key) {
            forgetItem(part);
            known = key;
        }
    }
    return AccessibleItemContainer::child(index);
}

QAccessibleInterface *AccessibleScheduleView::focusChild() const
{
    if (!view()->hasFocus())
        return nullptr;
    const QList<const AbstractScheduleView::Item *> items = view()->shownItems();
    const AbstractScheduleView::Item *focused = view()->focusedItem();
    // With 5 occurrences and the keyboard on the third shown day, the index is 5 + 2 = 7. A
    // focused occurrence or day that is not shown leaves -1, and no child is reported.
    int index = focused ? int(items.indexOf(focused)) : view()->showsTimes() ? int(items.size()) : -1;
    if (!focused && !view()->showsTimes() && view()->shownDays().contains(view()->focusDate()))
        index = int(items.size()) + int(view()->shownDays().indexOf(view()->focusDate()));
    // Going through child lets the key check renew the part before a reader sees it.
    return index >= 0 ? child(widgetChildCount() + index) : nullptr;
}

QRect AccessibleScheduleView::itemRect(int index) const
{
    const QDate day = dayOf(index);
    if (day.isValid())
        return view()->dayArea(day);
    if (isSlot(index))
        return view()->timeArea(view()->focusSlot(), AbstractScheduleView::SlotSeconds);
    const QList<const AbstractScheduleView::Item *> items = view()->shownItems();
    return index >= 0 && index < items.size() ? AbstractScheduleView::itemArea(*items[index]) : QRect();
}

QStringList AccessibleScheduleView::itemActionNames(int index) const
{
    if (!view()->isEnabled())
        return {};
    if (dayOf(index).isValid() || isSlot(index)) {
        if (view()->isReadOnly())
            return {setFocusAction()};
        QStringList names{pressAction(), setFocusAction()};
        // Paste is offered only while the clipboard holds a playlist that can still be used.
        if (AbstractScheduleView::clipboardPlaylist() >= 0)
            names << AbstractScheduleView::pastePlaylistText();
        return names;
    }
    const QList<const AbstractScheduleView::Item *> items = view()->shownItems();
    if (index < 0 || index >= items.size())
        return {};
    if (view()->isReadOnly())
        return {setFocusAction()};
    // Open and Press both lead to openItem. The menu entries' texts serve as action names, and
    // doItemAction finds an entry again by that text.
    QStringList names{openAction(), pressAction(), setFocusAction()};
    for (const AbstractScheduleView::MenuEntry &entry : view()->itemMenu(*items[index]))
        names << entry.text;
    return names;
}

void AccessibleScheduleView::doItemAction(int index, const QString &action)
{
    const QDate day = dayOf(index);
    // The focus moves first for whichever action was asked, because createAtFocus and focusSlot
    // work from the keyboard's place. The focus action therefore needs no branch of its own.
    if (day.isValid()) {
        // Press makes a schedule on the day, as Return on it does.
        view()->focusOnDay(day);
        if (action == pressAction() && !view()->isReadOnly())
            view()->createAtFocus();
        else if (action == AbstractScheduleView::pastePlaylistText())
            view()->pastePlaylist(view()->focusSlot());
        return;
    }
    // Handled ahead of the read-only check below, since a read-only view still offers this action.
    if (action == setFocusAction()) {
        const QList<const AbstractScheduleView::Item *> items = view()->shownItems();
        if (index >= 0 && index < items.size())
            view()->focusOn(*items[index]);
        else if (isSlot(index))
            view()->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (isSlot(index)) {
        if (action == pressAction())
            view()->createAtFocus();
        else if (action == AbstractScheduleView::pastePlaylistText())
            view()->pastePlaylist(view()->focusSlot());
        return;
    }
    const QList<const AbstractScheduleView::Item *> items = view()->shownItems();
    if (view()->isReadOnly() || index < 0 || index >= items.size())
        return;
    // The item goes with the next change of the model: copy before acting.
    const AbstractScheduleView::Item item = *items[index];
    if (action == openAction() || action == pressAction()) {
        view()->openItem(item);
        return;
    }
    // The menu is built again from the copy, and the first entry with the action's text runs; a
    // name that no longer matches does nothing.
    for (const AbstractScheduleView::MenuEntry &entry : view()->itemMenu(item)) {
        if (entry.text == action) {
            entry.run();
            return;
        }
    }
}

QString AccessibleScheduleView::itemLocalizedActionName(const QString &action) const
{
    if (action == openAction())
        return tr("Open");
    // The menu's entries are named in the language already.
    if (action == pressAction() || action == setFocusAction())
        return AccessibleItemContainer::itemLocalizedActionName(action);
    return action;
}
