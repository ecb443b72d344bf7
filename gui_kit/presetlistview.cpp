/*
 * Lays out, paints and handles input for a flat model, working out each item's place from its row
 * number alone. The column count follows from the viewport width and feeds the scroll ranges,
 * visualRect, indexAt and the keyboard moves, so it is refreshed before the scroll bars when the
 * size or the rows change. In read-only mode the left button bypasses the base class: a press
 * records the item, a release emits presetPaintRequest, and moving far enough calls startDrag
 * instead. In editable mode the mouse handlers pass their events on to QAbstractItemView.
 */
#include "gui_kit/presetlistview.h"

#include "gui_kit/accessibleitemviewcontainer.h"
#include "gui_kit/presetlistviewitempainter.h"
#include "gui_kit/screenscaling.h"
#include "gui_kit/theme.h"

#include <QApplication>
#include <QMetaMethod>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

// The row height is the icon plus a margin above and below: with unscaled sizes, 2 * 4 + 32 = 40.
// It reads m_iconSize, which must therefore stay declared before m_rowHeight.
PresetListView::PresetListView(QWidget *parent)
    : QAbstractItemView(parent),
      m_itemPainter(std::make_unique<PresetListViewItemPainter>()),
      m_iconSize(dpiScaled(32)),
      m_cellWidth(dpiScaled(48)),
      m_cellHeight(dpiScaled(72)),
      m_rowHeight(2 * dpiScaled(4) + m_iconSize)
{
    setFrameShape(QFrame::NoFrame);
    setDragEnabled(true);
    setDefaultDropAction(Qt::MoveAction);
    setIconSize(QSize(int(m_iconSize), int(m_iconSize)));
    // This and the next two settings match the initial m_readOnly of 1. setReadOnly(1) returns
    // early on a new view, so they have to be made here.
    viewport()->setAcceptDrops(false);
    setSelectionMode(SingleSelection);
    setEditTriggers(NoEditTriggers);
    setFont(fontSmall);
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Preferred);
}

PresetListView::~PresetListView() = default;

void PresetListView::setItemPainter(PresetListViewItemPainter *painter)
{
    // A null painter is accepted: paintEvent then draws nothing.
    m_itemPainter.reset(painter);
    viewport()->update();
}

void PresetListView::setReadOnly(int readOnly)
{
    if (readOnly == m_readOnly)
        return;
    m_readOnly = readOnly;
    viewport()->setAcceptDrops(!readOnly);
    setSelectionMode(readOnly ? SingleSelection : ExtendedSelection);
    setEditTriggers(readOnly ? NoEditTriggers : EditTriggers(SelectedClicked | EditKeyPressed));
    viewport()->update();
}

void PresetListView::setRowHeightReduction(double reduction)
{
    // Starts from the full height, not the current one, so repeated calls do not add up: a
    // reduction of 8 turns 40 into 32 however often it is set. Heights below 1 are refused, which
    // keeps the division in indexAt valid.
    const double height = 2 * dpiScaled(4) + m_iconSize - reduction;
    if (height == m_rowHeight || height < 1)
        return;
    m_rowHeight = height;
    updateGeometries();
    viewport()->update();
}

void PresetListView::setDisplayOption(int option)
{
    if (option == m_displayOption)
        return;
    m_displayOption = option;
    // The two layouts differ in content height, so the scroll ranges must be rebuilt before the
    // repaint.
    updateGeometries();
    viewport()->update();
}

int PresetListView::rowCount() const
{
    return model() ? model()->rowCount(rootIndex()) : 0;
}

void PresetListView::updateColumnCount()
{
    // Only whole cells count: a viewport 200 wide with cells of 48 gives 4 columns. The minimum of
    // 1 protects the divisions and remainders by m_columnCount elsewhere.
    m_columnCount = std::max(1, viewport()->width() / int(m_cellWidth));
}

void PresetListView::updateScrollBars(int removing)
{
    QScrollBar *vertical = verticalScrollBar();
    QScrollBar *horizontal = horizontalScrollBar();
    if (!model()) {
        for (QScrollBar *bar : {vertical, horizontal}) {
            bar->setRange(0, 0);
            bar->setPageStep(0);
            bar->setSingleStep(0);
        }
        return;
    }
    // While rows are about to be removed the model still counts them, so the caller passes how
    // many to leave out.
    const int count = std::max(0, rowCount() - removing);
    const int viewportHeight = viewport()->height();
    if (isGrid()) {
        // Rounds up so that a partly filled last row counts: 10 items in 4 columns give 13 / 4 = 3
        // rows.
        const int gridRows = (count + m_columnCount - 1) / m_columnCount;
        // The maximum is the part of the content that does not fit: 3 rows of 72 in a viewport 150
        // high give 216 - 150 = 66.
        vertical->setRange(0, std::max(0, int(gridRows * m_cellHeight) - viewportHeight));
        vertical->setPageStep(int(m_cellHeight));
        vertical->setSingleStep(int(m_cellHeight));
        // Columns are fitted to the width, so sideways scrolling is needed only when the viewport
        // is narrower than a single cell.
        horizontal->setRange(0, std::max(0, int(m_cellWidth) - viewport()->width()));
        horizontal->setPageStep(int(m_cellWidth));
        horizontal->setSingleStep(int(m_cellWidth));
    } else {
        vertical->setRange(0, std::max(0, int(count * m_rowHeight) - viewportHeight));
        vertical->setPageStep(int(m_rowHeight));
        vertical->setSingleStep(int(m_rowHeight));
        horizontal->setRange(0, 0);
        horizontal->setPageStep(0);
        horizontal->setSingleStep(0);
    }
}

void PresetListView::updateGeometries()
{
    QAbstractItemView::updateGeometries();
    // The column count must come first, because the grid's scroll range is computed from it.
    updateColumnCount();
    updateScrollBars(0);
}

void PresetListView::rowsInserted(const QModelIndex &parent, int start, int end)
{
    QAbstractItemView::rowsInserted(parent, start, end);
    updateColumnCount();
    updateScrollBars(0);
    viewport()->update();
}

void PresetListView::rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end)
{
    QAbstractItemView::rowsAboutToBeRemoved(parent, start, end);
    updateColumnCount();
    // Both ends are inclusive, so removing rows 2 to 4 takes off 3. Removals under another parent
    // do not change the rows shown here.
    updateScrollBars(parent == rootIndex() ? end - start + 1 : 0);
    viewport()->update();
}

void PresetListView::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    QAbstractItemView::selectionChanged(selected, deselected);
    // An expanded caption runs outside its cell.
    viewport()->update();
}

void PresetListView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QAbstractItemView::currentChanged(current, previous);
    // A reader hears the item the keys moved to, where the view's interface has one per row.
    AccessibleItemViewContainer::announceCurrent(this, current);
}

QRect PresetListView::visualRect(const QModelIndex &index) const
{
    if (!index.isValid())
        return QRect();
    const int row = index.row();
    if (isGrid()) {
        // With 4 columns and cells of 48 by 72, row 6 lies in column 2 of grid row 1, at (96, 72)
        // before scrolling.
        return QRect(int((row % m_columnCount) * m_cellWidth) - horizontalOffset(),
                     int((row / m_columnCount) * m_cellHeight) - verticalOffset(), int(m_cellWidth),
                     int(m_cellHeight));
    }
    // The product is truncated, not the height, so a fractional row height does not build up an
    // error down the list.
    return QRect(-horizontalOffset(), int(row * m_rowHeight) - verticalOffset(), viewport()->width(),
                 int(m_rowHeight));
}

QModelIndex PresetListView::indexAt(const QPoint &point) const
{
    if (!model())
        return QModelIndex();
    double row;
    if (isGrid()) {
        // Rounding down sends positions left of the content to -1, where truncation would give
        // column 0. The check below also rejects the strip right of the last column: with 4
        // columns of 48, x = 195 gives column 4, which would otherwise pick the first item of the
        // next grid row.
        const double column = std::floor((point.x() + horizontalOffset()) / m_cellWidth);
        if (column < 0 || column >= m_columnCount)
            return QModelIndex();
        row = column + m_columnCount * std::floor((point.y() + verticalOffset()) / m_cellHeight);
    } else {
        row = std::floor((point.y() + verticalOffset()) / m_rowHeight);
    }
    // Catches points above the first item, and the empty space after the last one.
    if (row < 0 || row >= rowCount())
        return QModelIndex();
    return model()->index(int(row), 0, rootIndex());
}

void PresetListView::scrollTo(const QModelIndex &index, ScrollHint)
{
    if (!index.isValid())
        return;
    // A hidden view only remembers the request, and showEvent carries it out. The persistent index
    // follows the item if rows move in the meantime.
    if (!isVisible()) {
        m_pendingScrollIndex = index;
        return;
    }
    const double itemHeight = isGrid() ? m_cellHeight : m_rowHeight;
    const int top = isGrid() ? int((index.row() / m_columnCount) * m_cellHeight) : int(index.row() * m_rowHeight);
    const int offset = verticalOffset();
    // Scrolls as little as possible, whatever the hint: an item above the view is aligned with its
    // top, one below with its bottom. An item 72 high at 216 in a viewport 200 high needs an
    // offset of 88. An item already in full view moves nothing.
    if (top < offset)
        verticalScrollBar()->setValue(top);
    else if (top + itemHeight > offset + viewport()->height())
        verticalScrollBar()->setValue(int(top + itemHeight - viewport()->height()));
}

QSize PresetListView::sizeHint() const
{
    return QSize(int(4 * m_cellWidth), int(3 * m_cellHeight));
}

QSize PresetListView::minimumSizeHint() const
{
    return QSize(int(m_cellWidth), int(m_cellHeight));
}

QModelIndex PresetListView::moveCursor(CursorAction action, Qt::KeyboardModifiers)
{
    const int count = rowCount();
    if (count == 0)
        return QModelIndex();
    const QModelIndex current = currentIndex();
    // Without a current item, whatever the cursor action, the move goes to the first item.
    if (!current.isValid())
        return model()->index(0, 0, rootIndex());
    const int row = current.row();
    const int step = isGrid() ? m_columnCount : 1;
    int target = -1;
    switch (action) {
    case MoveUp:
    case MovePrevious:
        target = row - step;
        break;
    case MoveDown:
    case MoveNext:
        // A step past the end gives -1 and so an invalid index. With 10 items in 4 columns, row 5
        // moves down to 9, while row 6 has nothing below it.
        target = row >= count - step ? -1 : row + step;
        break;
    case MoveLeft:
        target = row - 1;
        break;
    case MoveRight:
        target = row + 1;
        break;
    case MoveHome:
        target = 0;
        break;
    case MoveEnd:
        target = count - 1;
        break;
    case MovePageUp:
    case MovePageDown:
        break;
    }
    if (target < 0 || target >= count)
        return QModelIndex();
    return model()->index(target, 0, rootIndex());
}

int PresetListView::horizontalOffset() const
{
    return horizontalScrollBar()->value();
}

int PresetListView::verticalOffset() const
{
    return verticalScrollBar()->value();
}

void PresetListView::setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags flags)
{
    // A selection rectangle may be dragged up or to the left, so its corners are put in order
    // first.
    const QRect normalized = rect.normalized();
    const QModelIndex first = indexAt(normalized.topLeft());
    const QModelIndex last = indexAt(normalized.bottomRight());
    if (!first.isValid() || !last.isValid())
        return;
    QItemSelection selection;
    if (!isGrid()) {
        selection.select(model()->index(std::min(first.row(), last.row()), 0, rootIndex()),
                         model()->index(std::max(first.row(), last.row()), 0, rootIndex()));
    } else {
        const int count = rowCount();
        // A grid selection is a block of columns, not a run of rows. With 4 columns, corners on
        // items 1 and 6 select 1 to 2 and 5 to 6, leaving out 3 and 4.
        const int leftColumn = std::min(first.row() % m_columnCount, last.row() % m_columnCount);
        const int rightColumn = std::max(first.row() % m_columnCount, last.row() % m_columnCount);
        const int topRow = std::min(first.row(), last.row()) / m_columnCount;
        const int bottomRow = std::max(first.row(), last.row()) / m_columnCount;
        for (int gridRow = topRow; gridRow <= bottomRow; ++gridRow) {
            const int from = gridRow * m_columnCount + leftColumn;
            // The last grid row may end before the right column.
            const int to = std::min(gridRow * m_columnCount + rightColumn, count - 1);
            if (from <= to)
                selection.select(model()->index(from, 0, rootIndex()), model()->index(to, 0, rootIndex()));
        }
    }
    selectionModel()->select(selection, flags);
}

QRegion PresetListView::visualRegionForSelection(const QItemSelection &selection) const
{
    QRegion region;
    for (const QItemSelectionRange &range : selection) {
        for (const QModelIndex &index : range.indexes())
            region += visualRect(index);
    }
    return region;
}

QItemSelectionModel::SelectionFlags PresetListView::selectionCommand(const QModelIndex &index,
                                                                     const QEvent *event) const
{
    // In read-only mode, releasing the right button over empty space drops the selection; the base
    // class decides the other cases.
    if (m_readOnly && !index.isValid() && event && event->type() == QEvent::MouseButtonRelease
        && static_cast<const QMouseEvent *>(event)->button() == Qt::RightButton)
        return QItemSelectionModel::Clear;
    return QAbstractItemView::selectionCommand(index, event);
}

QStyleOptionViewItem PresetListView::viewOptions() const
{
    QStyleOptionViewItem option = QAbstractItemView::viewOptions();
    option.decorationPosition = isGrid() ? QStyleOptionViewItem::Top : QStyleOptionViewItem::Left;
    return option;
}

bool PresetListView::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    const bool started = QAbstractItemView::edit(index, trigger, event);
    // The base can also return true when the delegate merely handled the event, so the state is
    // what shows that an editor is open.
    if (started && state() == EditingState)
        onEditingStarted();
    return started;
}

void PresetListView::onEditingStarted()
{
    // The editor stays over its item while it is open.
    if (verticalScrollBar()->isEnabled())
        verticalScrollBar()->setEnabled(false);
}

void PresetListView::editorDestroyed(QObject *editor)
{
    QAbstractItemView::editorDestroyed(editor);
    // Undoes the lock from onEditingStarted. It must come back for every closed editor, or the
    // scroll bar would stay disabled.
    verticalScrollBar()->setEnabled(true);
    if (selectionModel()) {
        const QModelIndexList selected = selectionModel()->selectedIndexes();
        if (!selected.isEmpty())
            scrollTo(selected.first());
    }
}

void PresetListView::startDrag(Qt::DropActions)
{
    QModelIndexList items;
    if (!m_readOnly) {
        items = selectedIndexes();
    } else {
        // A read-only press clears the selection, so the item to drag comes from the recorded
        // press instead.
        if (!m_pressedItem.isValid())
            return;
        const QModelIndex pressed = m_pressedItem;
        Q_EMIT presetPaintRequest(pressed);
        // Forgotten before dragStarted is emitted, so a release arriving while the receiver runs
        // the drag cannot request the same item again. The local copy keeps the index for the rest
        // of the method.
        m_pressedItem = QPersistentModelIndex();
        items << pressed;
    }
    // Exactly one item can be dragged; with several selected, nothing starts.
    if (items.size() != 1 || !(model()->flags(items.first()) & Qt::ItemIsDragEnabled))
        return;
    // The data belongs to this method until dragStarted hands it over.
    QMimeData *data = model()->mimeData(items);
    if (!data)
        return;
    // Nobody to run the drag would leave the data behind.
    if (!isSignalConnected(QMetaMethod::fromSignal(&PresetListView::dragStarted))) {
        delete data;
        return;
    }
    Q_EMIT dragStarted(this, data);
}

// Skips QAbstractItemView::viewportEvent on purpose. Mouse, paint and resize events still reach
// their handlers through QAbstractScrollArea.
bool PresetListView::viewportEvent(QEvent *event)
{
    // No item tool tips, status tips or hover tracking.
    return QAbstractScrollArea::viewportEvent(event);
}

// Ends a read-only press, whether it became a click or a drag. Without the return to NoState, the
// next press would start out as dragging.
void PresetListView::resetPress()
{
    setState(NoState);
    m_pressPosition = QPoint();
    m_pressedItem = QPersistentModelIndex();
    viewport()->update();
}

void PresetListView::mousePressEvent(QMouseEvent *event)
{
    if (!m_readOnly || event->button() != Qt::LeftButton) {
        QAbstractItemView::mousePressEvent(event);
        return;
    }
    if (selectionModel())
        selectionModel()->clearSelection();
    m_pressPosition = event->pos();
    // Invalid over empty space, in which case neither a move nor the release does anything with
    // it.
    m_pressedItem = indexAt(event->pos());
    viewport()->update();
}

void PresetListView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_readOnly) {
        QAbstractItemView::mouseMoveEvent(event);
        return;
    }
    // The first move after a press only enters DraggingState; later moves measure the distance
    // from the press point, so a slight shake of the hand still counts as a click.
    if (state() == DraggingState) {
        if ((event->pos() - m_pressPosition).manhattanLength() > QApplication::startDragDistance()) {
            startDrag(Qt::CopyAction | Qt::MoveAction);
            resetPress();
        }
    } else if (m_pressedItem.isValid()) {
        setState(DraggingState);
    }
}

void PresetListView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_readOnly || event->button() != Qt::LeftButton) {
        QAbstractItemView::mouseReleaseEvent(event);
        return;
    }
    // The item pressed is the one used, wherever the button is released. After a drag it is
    // already invalid, so no request follows.
    if (m_pressedItem.isValid())
        Q_EMIT presetPaintRequest(m_pressedItem);
    resetPress();
}

void PresetListView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (!m_readOnly || event->button() != Qt::LeftButton) {
        QAbstractItemView::mouseDoubleClickEvent(event);
        return;
    }
    // The first click of the pair has already sent its presetPaintRequest. No press is recorded
    // here, so the release that follows sends no second one.
    const QModelIndex index = indexAt(event->pos());
    if (index.isValid())
        Q_EMIT doubleClicked(index);
}

void PresetListView::paintEvent(QPaintEvent *event)
{
    if (!model() || !m_itemPainter)
        return;
    QPainter painter(viewport());
    const QPen focusPen(palette().color(QPalette::Mid), 1, Qt::DotLine, Qt::SquareCap, Qt::BevelJoin);
    // The active group is named explicitly, so the highlight keeps its colour when the window
    // loses focus.
    const QBrush selectionBrush = palette().brush(QPalette::Active, QPalette::Highlight);
    const QModelIndex current = currentIndex();
    const bool showFocus = (hasFocus() || viewport()->hasFocus()) && current.isValid();
    // A caption expands only for a lone selected grid item, and not during editing.
    const bool expand = isGrid() && state() != EditingState && selectionModel()
                        && selectionModel()->selectedIndexes().size() == 1;
    QModelIndex expanded;
    const int count = rowCount();
    for (int row = 0; row < count; ++row) {
        const QModelIndex index = model()->index(row, 0, rootIndex());
        const QRect rect = visualRect(index);
        const bool selected = selectionModel() && selectionModel()->isSelected(index);
        // Must come before the visibility test: the expanded caption reaches outside its cell and
        // may need painting even when the cell itself does not.
        if (selected && expand)
            expanded = index;
        if (!rect.intersects(event->rect()))
            continue;
        if (!m_readOnly && showFocus && index == current) {
            painter.setPen(focusPen);
            painter.setBrush(Qt::NoBrush);
            // A one-pixel outline covers one pixel more than the rectangle's width and height. For
            // a cell 48 wide this gives x = 1 and width 45, drawn on pixels 1 to 46, which leaves
            // a free pixel on each side.
            painter.drawRect(rect.adjusted(1, 1, -2, -2));
        }
        // Painted after the focus outline, so an opaque highlight covers the outline on a selected
        // item.
        if (selected)
            painter.fillRect(rect, selectionBrush);
        painter.setPen(palette().color(selected ? QPalette::HighlightedText : QPalette::Text));
        if (isGrid())
            m_itemPainter->paintGridItem(&painter, rect, index);
        else
            m_itemPainter->paintListItem(&painter, rect, index);
    }
    // Last, so the caption lies over the neighbouring cells painted in this pass.
    if (expanded.isValid()) {
        painter.setPen(palette().color(QPalette::HighlightedText));
        m_itemPainter->paintExpandedSelection(&painter, visualRect(expanded), expanded, selectionBrush);
    }
}

void PresetListView::resizeEvent(QResizeEvent *event)
{
    QAbstractItemView::resizeEvent(event);
    // A new width can change the number of columns, and with it the number of grid rows to scroll.
    updateColumnCount();
    updateScrollBars(0);
}

void PresetListView::showEvent(QShowEvent *event)
{
    QAbstractItemView::showEvent(event);
    if (m_pendingScrollIndex.isValid()) {
        const QModelIndex index = m_pendingScrollIndex;
        // Cleared before scrolling so that the request is carried out once and not repeated at the
        // next show.
        m_pendingScrollIndex = QPersistentModelIndex();
        scrollTo(index, EnsureVisible);
    }
}
