/*
 * Presents the rows under an item view's root as the parts of a container. entry() leads from a
 * part's index to the model's row and indexOfEntry() leads back: text, state and rectangle use the
 * first, while itemOf(), focusChild() and announceCurrent() use the second. A subclass that
 * changes one has to change the other and itemCount() to match, or focus would be reported on a
 * different part than the one described.
 */
#include "gui_kit/accessibleitemviewcontainer.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>

AccessibleItemViewContainer::AccessibleItemViewContainer(QAbstractItemView *view, QAccessible::Role role)
    : AccessibleItemContainer(view, role)
{
}

QAbstractItemView *AccessibleItemViewContainer::itemView() const
{
    return static_cast<QAbstractItemView *>(widget());
}

QModelIndex AccessibleItemViewContainer::entry(int index) const
{
    const QAbstractItemModel *model = itemView()->model();
    // Rows are counted under the view's root index, so in a view rooted at a folder part 0 is that
    // folder's first child and not the model's first row. Only column 0 is used.
    return model && index >= 0 ? model->index(index, 0, itemView()->rootIndex()) : QModelIndex();
}

int AccessibleItemViewContainer::indexOfEntry(const QModelIndex &row) const
{
    // The -1 for an invalid row makes item() return null, so itemOf() needs no test of its own.
    return row.isValid() ? row.row() : -1;
}

QAccessibleInterface *AccessibleItemViewContainer::itemOf(const QModelIndex &row) const
{
    return item(indexOfEntry(row));
}

int AccessibleItemViewContainer::itemCount() const
{
    const QAbstractItemModel *model = itemView()->model();
    return model ? model->rowCount(itemView()->rootIndex()) : 0;
}

QString AccessibleItemViewContainer::itemText(int index, QAccessible::Text text) const
{
    return text == QAccessible::Name ? entry(index).data(Qt::DisplayRole).toString() : QString();
}

QAccessible::Role AccessibleItemViewContainer::itemRole(int) const
{
    return role() == QAccessible::Tree ? QAccessible::TreeItem : QAccessible::ListItem;
}

QAccessible::State AccessibleItemViewContainer::itemState(int index) const
{
    QAccessible::State state = AccessibleItemContainer::itemState(index);
    const QAbstractItemView *view = itemView();
    const QModelIndex shown = entry(index);
    const QItemSelectionModel *selection = view->selectionModel();
    state.focusable = true;
    state.selectable = view->selectionMode() != QAbstractItemView::NoSelection;
    // Validity is tested before the comparison because two invalid indexes are equal: without it,
    // a part with no row would count as focused whenever the view has no current entry.
    state.focused = view->hasFocus() && shown.isValid() && view->currentIndex() == shown;
    state.selected = shown.isValid() && selection && selection->isSelected(shown);
    return state;
}

QRect AccessibleItemViewContainer::itemRect(int index) const
{
    const QAbstractItemView *view = itemView();
    const QRect shown = view->visualRect(entry(index));
    // visualRect() is in viewport coordinates, so the clipping comes first and the shift to the
    // view's coordinates last. A row 20 high with its top at -5 is cut to 15 high at 0; with the
    // viewport at y 1 in the view, it ends up at 1.
    const QRect visible = shown.intersected(view->viewport()->rect());
    return visible.isEmpty() ? QRect() : visible.translated(view->viewport()->pos());
}

QAccessibleInterface *AccessibleItemViewContainer::focusChild() const
{
    const QModelIndex current = itemView()->currentIndex();
    return itemView()->hasFocus() && current.isValid() ? itemOf(current) : nullptr;
}

void AccessibleItemViewContainer::announceCurrent(QAbstractItemView *view, const QModelIndex &current)
{
    // A focus event tells the reader where the keyboard is, so a current entry that changes while
    // the focus is elsewhere must stay silent.
    if (!QAccessible::isActive() || !current.isValid() || !view->hasFocus())
        return;
    auto *container = dynamic_cast<AccessibleItemViewContainer *>(QAccessible::queryAccessibleInterface(view));
    // itemOf() makes the interface if nobody has asked for this part before, so the event always
    // has an object to name.
    if (QAccessibleInterface *part = container ? container->itemOf(current) : nullptr) {
        QAccessibleEvent focus(part, QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }
}
