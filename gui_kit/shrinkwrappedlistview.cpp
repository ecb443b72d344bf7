/*
 * Computes a list view's size hint by walking the rows under the root index and adding up their
 * sizes. The result is cached, and each change that can alter it goes through invalidateSizeHint,
 * which drops the cache and tells the surrounding layout to ask again. setModel ties that to the
 * signals of the current model.
 */
#include "gui_kit/shrinkwrappedlistview.h"

#include <QStyle>

ShrinkWrappedListView::ShrinkWrappedListView(QWidget *parent) : QListView(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
}

void ShrinkWrappedListView::setModel(QAbstractItemModel *newModel)
{
    // Without this a former model would go on invalidating the hint, and setting the same model
    // twice would double the connections.
    for (const QMetaObject::Connection &connection : modelConnections)
        disconnect(connection);
    modelConnections.clear();
    QListView::setModel(newModel);
    if (newModel) {
        const auto invalidate = [this] { invalidateSizeHint(); };
        modelConnections = {
            connect(newModel, &QAbstractItemModel::modelReset, this, invalidate),
            connect(newModel, &QAbstractItemModel::dataChanged, this, invalidate),
            connect(newModel, &QAbstractItemModel::rowsInserted, this, invalidate),
            connect(newModel, &QAbstractItemModel::rowsRemoved, this, invalidate),
        };
    }
    invalidateSizeHint();
}

void ShrinkWrappedListView::setShrinkWrapOrientations(int newOrientations)
{
    if (newOrientations == orientations)
        return;
    orientations = newOrientations;
    invalidateSizeHint();
}

void ShrinkWrappedListView::invalidateSizeHint()
{
    cachedSizeHint = QSize(-1, -1);
    updateGeometry();
}

QSize ShrinkWrappedListView::sizeHint() const
{
    // QSize(-1, -1) counts as empty and marks a missing hint; a computed hint without width or
    // height is also empty and is worked out anew each time.
    if (!cachedSizeHint.isEmpty())
        return cachedSizeHint;
    QSize size;
    if (orientations != 0) {
        int height = 0;
        int width = 0;
        if (QAbstractItemModel *itemModel = model()) {
            for (int row = 0; row < itemModel->rowCount(rootIndex()); ++row) {
                const QModelIndex index = itemModel->index(row, 0, rootIndex());
                if (!index.isValid())
                    continue;
                height += visualRect(index).height() + 2 * spacing();
                // The width comes from the item's own hint, since the laid-out rect can be as wide
                // as the view.
                width = std::max(width, sizeHintForIndex(index).width());
            }
        }
        // Room for a vertical scroll bar is always included. Three rows 20 high with spacing 2 and
        // frame 1 give a height of 3 * 24 + 2 = 74.
        size = QSize(width + 2 * spacing() + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this)
                         + 2 * frameWidth(),
                     height + 2 * frameWidth());
    }
    const QSize standard = QAbstractScrollArea::sizeHint();
    // An orientation that is not wrapped takes the standard scroll area hint.
    if (!(orientations & Horizontal))
        size.setWidth(standard.width());
    if (!(orientations & Vertical))
        size.setHeight(standard.height());
    cachedSizeHint = size;
    return size;
}
