#pragma once

#include "gui_kit/accessibleitemcontainer.h"

#include <QModelIndex>

class QAbstractItemView;

// The interface of an item view whose entries are its parts: by default the rows under the
// view's root, each named by its text, a tree's a tree item and any other's a list item, focusable, selectable as the view's selection mode lets it, focused while
// the view has the focus and the entry is current, and shown where the view paints it inside
// the viewport. Qt's own item view interfaces name cells this one does not have, so the view
// calls announceCurrent from its currentChanged instead of its base's. GUI thread only.
class AccessibleItemViewContainer : public AccessibleItemContainer
{
public:
    AccessibleItemViewContainer(QAbstractItemView *view, QAccessible::Role role);

    int itemCount() const override;
    QString itemText(int index, QAccessible::Text text) const override;
    QAccessible::Role itemRole(int index) const override;
    QAccessible::State itemState(int index) const override;
    QRect itemRect(int index) const override;
    // The current entry's part while the view has the focus.
    QAccessibleInterface *focusChild() const override;
    // The part of a row of the view's model, null when the row is not one of the entries.
    QAccessibleInterface *itemOf(const QModelIndex &row) const;
    // Tells a listening reader which part the keys moved to; nothing where the view's interface
    // is no item view container.
    static void announceCurrent(QAbstractItemView *view, const QModelIndex &current);

protected:
    QAbstractItemView *itemView() const;
    // The row of the view's model the part at the index stands for; invalid past the entries.
    virtual QModelIndex entry(int index) const;
    // The index of the part of a row of the view's model; the row's number by default.
    virtual int indexOfEntry(const QModelIndex &row) const;
};
