/*
 * Presents the view's entries to assistive technology: whether an entry is enabled, read from its
 * model index flags, decides both its reported state and whether it offers Press, which ends in
 * the view's requestAdd().
 */
#include "playlists/accessibleplayactionlist.h"

#include "playlists/playactionlistview.h"

AccessiblePlayActionList::AccessiblePlayActionList(PlayActionListView *view)
    : AccessibleItemViewContainer(view, QAccessible::List)
{
}

QAccessibleInterface *AccessiblePlayActionList::create(QObject *object)
{
    auto *view = qobject_cast<PlayActionListView *>(object);
    // Null for other objects lets Qt's accessibility try the next factory.
    return view ? new AccessiblePlayActionList(view) : nullptr;
}

PlayActionListView *AccessiblePlayActionList::view() const
{
    // The cast holds because the constructor takes no other widget class.
    return static_cast<PlayActionListView *>(widget());
}

bool AccessiblePlayActionList::isEnabledEntry(int index) const
{
    const QModelIndex shown = entry(index);
    return shown.isValid() && (shown.flags() & Qt::ItemIsEnabled);
}

QAccessible::State AccessiblePlayActionList::itemState(int index) const
{
    QAccessible::State state = AccessibleItemViewContainer::itemState(index);
    // Can only add the flag: an entry the base class reports as disabled stays so.
    state.disabled = state.disabled || !isEnabledEntry(index);
    return state;
}

QStringList AccessiblePlayActionList::itemActionNames(int index) const
{
    if (!view()->isEnabled() || !isEnabledEntry(index))
        return {};
    return {pressAction()};
}

void AccessiblePlayActionList::doItemAction(int index, const QString &action)
{
    if (action == pressAction())
        view()->requestAdd(index);
}

QString AccessiblePlayActionList::itemLocalizedActionName(const QString &action) const
{
    return action == pressAction() ? PlayActionListView::addText() : AccessibleItemViewContainer::itemLocalizedActionName(action);
}
