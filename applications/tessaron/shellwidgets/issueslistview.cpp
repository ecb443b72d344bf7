/*
 * Computes a size hint from the rows and caches it until the model changes. setModel() ties
 * resets, insertions and removals to invalidateSizeHint(), which drops the cache at once if the
 * list is hidden and otherwise sets m_pending. hideEvent() then carries out the postponed drop, so
 * the next sizeHint() measures anew.
 */
#include "shellwidgets/issueslistview.h"

#include <QScrollBar>
#include <QStyle>

IssuesListView::IssuesListView(QWidget *parent) : QListView(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
}

IssuesListView::~IssuesListView() = default;

void IssuesListView::setModel(QAbstractItemModel *model)
{
    // Only this class's own connections are cut, one by one; a blanket disconnect from the old
    // model would also cut those of the base view.
    for (const QMetaObject::Connection &connection : qAsConst(m_modelConnections))
        disconnect(connection);
    m_modelConnections.clear();
    QAbstractItemView::setModel(model);
    if (!model)
        return;
    m_modelConnections << connect(model, &QAbstractItemModel::modelReset, this, &IssuesListView::invalidateSizeHint)
                       << connect(model, &QAbstractItemModel::rowsInserted, this, &IssuesListView::invalidateSizeHint)
                       << connect(model, &QAbstractItemModel::rowsRemoved, this, &IssuesListView::invalidateSizeHint);
}

void IssuesListView::invalidateSizeHint()
{
    if (isVisible()) {
        m_pending = true;
        return;
    }
    // An invalid size marks the cache as empty, and updateGeometry() makes the surrounding layout
    // ask for the hint again.
    m_cachedSizeHint = QSize();
    updateGeometry();
}

void IssuesListView::hideEvent(QHideEvent *event)
{
    QListView::hideEvent(event);
    if (!m_pending)
        return;
    m_cachedSizeHint = QSize();
    updateGeometry();
    m_pending = false;
}

QSize IssuesListView::sizeHint() const
{
    // A list without rows has height 0, which also counts as empty, so it is measured at every
    // call.
    if (!m_cachedSizeHint.isEmpty())
        return m_cachedSizeHint;
    int width = 0;
    int height = 0;
    if (QAbstractItemModel *items = model()) {
        const int rows = items->rowCount(rootIndex());
        for (int row = 0; row < rows; ++row) {
            const QModelIndex index = items->index(row, 0, rootIndex());
            if (!index.isValid())
                continue;
            // The rows' own sizes, not their visual rectangles: before the list is first laid
            // out those wrap every row at the default width, and the list would keep that height.
            const QSize size = sizeHintForIndex(index);
            // Spacing lies on both sides of a row: with a spacing of 2, two rows 40 pixels high
            // give 2 * (40 + 4) = 88.
            height += size.height() + 2 * spacing();
            width = qMax(width, size.width());
        }
    }
    // Room for the vertical scroll bar is included whether or not it shows, so its appearance does
    // not narrow the rows.
    width += 2 * spacing() + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    m_cachedSizeHint = QSize(width, height);
    return m_cachedSizeHint;
}
