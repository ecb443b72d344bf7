#include "playlists/accessibleplaylistlist.h"

#include "playlists/playlistview.h"

#include <QAbstractItemModel>
#include <QItemSelectionModel>

AccessiblePlaylistList::AccessiblePlaylistList(PlaylistView *view)
    : AccessibleItemContainer(view, QAccessible::List)
{
}

QAccessibleInterface *AccessiblePlaylistList::create(QObject *object)
{
    auto *view = qobject_cast<PlaylistView *>(object);
    return view ? new AccessiblePlaylistList(view) : nullptr;
}

QString AccessiblePlaylistList::copyAction()
{
    return QStringLiteral("Copy playlist");
}

QString AccessiblePlaylistList::moveUpAction()
{
    return QStringLiteral("Move Up");
}

QString AccessiblePlaylistList::moveDownAction()
{
    return QStringLiteral("Move Down");
}

PlaylistView *AccessiblePlaylistList::view() const
{
    return static_cast<PlaylistView *>(widget());
}

QModelIndex AccessiblePlaylistList::entry(int index) const
{
    const QAbstractItemModel *model = view()->model();
    return model && index >= 0 ? model->index(index, 0, view()->rootIndex()) : QModelIndex();
}

int AccessiblePlaylistList::itemCount() const
{
    return view()->model() ? view()->model()->rowCount(view()->rootIndex()) : 0;
}

QString AccessiblePlaylistList::itemText(int index, QAccessible::Text text) const
{
    return text == QAccessible::Name ? entry(index).data(Qt::DisplayRole).toString() : QString();
}

QAccessible::Role AccessiblePlaylistList::itemRole(int) const
{
    return QAccessible::ListItem;
}

QAccessible::State AccessiblePlaylistList::itemState(int index) const
{
    QAccessible::State state = AccessibleItemContainer::itemState(index);
    const QModelIndex shown = entry(index);
    const QItemSelectionModel *selection = view()->selectionModel();
    state.focusable = true;
    state.selectable = true;
    state.focused = view()->hasFocus() && shown.isValid() && view()->currentIndex() == shown;
    state.selected = shown.isValid() && selection && selection->isSelected(shown);
    return state;
}

QRect AccessiblePlaylistList::itemRect(int index) const
{
    const QRect shown = view()->visualRect(entry(index));
    const QRect visible = shown.intersected(view()->viewport()->rect());
    return visible.isEmpty() ? QRect() : visible.translated(view()->viewport()->pos());
}

QStringList AccessiblePlaylistList::itemActionNames(int index) const
{
    if (!entry(index).isValid() || !view()->isEnabled())
        return {};
    QStringList names;
    if (!view()->isReadOnly())
        names << copyAction();
    if (view()->canMoveRow(index, -1))
        names << moveUpAction();
    if (view()->canMoveRow(index, 1))
        names << moveDownAction();
    return names << setFocusAction();
}

void AccessiblePlaylistList::doItemAction(int index, const QString &action)
{
    const QModelIndex shown = entry(index);
    if (!shown.isValid())
        return;
    if (action == copyAction()) {
        view()->copyRow(index);
    } else if (action == moveUpAction() || action == moveDownAction()) {
        view()->moveRow(index, action == moveUpAction() ? -1 : 1);
    } else if (action == setFocusAction()) {
        view()->setFocus(Qt::OtherFocusReason);
        view()->setCurrentIndex(shown);
    }
}

QString AccessiblePlaylistList::itemLocalizedActionName(const QString &action) const
{
    if (action == copyAction())
        return PlaylistView::copyText();
    if (action == moveUpAction())
        return PlaylistView::moveUpText();
    if (action == moveDownAction())
        return PlaylistView::moveDownText();
    return AccessibleItemContainer::itemLocalizedActionName(action);
}

QAccessibleInterface *AccessiblePlaylistList::focusChild() const
{
    const QModelIndex current = view()->currentIndex();
    return view()->hasFocus() && current.isValid() ? item(current.row()) : nullptr;
}
