#include "playlists/accessibleplayactionlist.h"

#include "playlists/playactionlistview.h"

#include <QAbstractItemModel>
#include <QItemSelectionModel>

AccessiblePlayActionList::AccessiblePlayActionList(PlayActionListView *view)
    : AccessibleItemContainer(view, QAccessible::List)
{
}

QAccessibleInterface *AccessiblePlayActionList::create(QObject *object)
{
    auto *view = qobject_cast<PlayActionListView *>(object);
    return view ? new AccessiblePlayActionList(view) : nullptr;
}

PlayActionListView *AccessiblePlayActionList::view() const
{
    return static_cast<PlayActionListView *>(widget());
}

int AccessiblePlayActionList::itemCount() const
{
    return view()->model() ? view()->model()->rowCount() : 0;
}

bool AccessiblePlayActionList::isEnabledEntry(int index) const
{
    const QModelIndex entry = view()->model() ? view()->model()->index(index, 0) : QModelIndex();
    return entry.isValid() && (entry.flags() & Qt::ItemIsEnabled);
}

QString AccessiblePlayActionList::itemText(int index, QAccessible::Text text) const
{
    if (text != QAccessible::Name || !view()->model())
        return QString();
    return view()->model()->index(index, 0).data(Qt::DisplayRole).toString();
}

QAccessible::Role AccessiblePlayActionList::itemRole(int) const
{
    return QAccessible::ListItem;
}

QAccessible::State AccessiblePlayActionList::itemState(int index) const
{
    QAccessible::State state = AccessibleItemContainer::itemState(index);
    const QModelIndex entry = view()->model() ? view()->model()->index(index, 0) : QModelIndex();
    state.disabled = state.disabled || !isEnabledEntry(index);
    state.focusable = true;
    state.selectable = true;
    state.focused = view()->hasFocus() && entry.isValid() && view()->currentIndex() == entry;
    state.selected = entry.isValid() && view()->selectionModel() && view()->selectionModel()->isSelected(entry);
    return state;
}

QRect AccessiblePlayActionList::itemRect(int index) const
{
    if (!view()->model())
        return QRect();
    const QRect shown = view()->visualRect(view()->model()->index(index, 0));
    const QRect visible = shown.intersected(view()->viewport()->rect());
    return visible.isEmpty() ? QRect() : visible.translated(view()->viewport()->pos());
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
    return action == pressAction() ? PlayActionListView::addText() : AccessibleItemContainer::itemLocalizedActionName(action);
}

QAccessibleInterface *AccessiblePlayActionList::focusChild() const
{
    const QModelIndex current = view()->currentIndex();
    return view()->hasFocus() && current.isValid() ? item(current.row()) : nullptr;
}
