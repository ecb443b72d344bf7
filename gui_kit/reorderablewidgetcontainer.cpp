/*
 * Stacks rows in a scroll area and handles two kinds of drag. Dragging a row comes in through the
 * event filter: a press records the start, moves lift the row out and shift a placeholder, and the
 * release puts the row at dropIndex. A drag from outside comes in through the drag and drop events
 * and shifts dropGap instead. Both share dragging and dropIndex, where -1 means that no position
 * is chosen yet.
 */
#include "gui_kit/reorderablewidgetcontainer.h"

#include "gui_kit/reorderablewidget.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>

namespace {

// Room below the last row, and the gap an outside drag opens.
constexpr int dropGapExtra = 10;

} // namespace

ReorderableWidgetContainer::ReorderableWidgetContainer(QWidget *parent)
    : QScrollArea(parent), contents(new QWidget), layout(new QBoxLayout(QBoxLayout::TopToBottom, contents))
{
    setBackgroundRole(QPalette::Base);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addStretch(1);
    dropGap = new QSpacerItem(0, layout->spacing() + dropGapExtra, QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
    layout->insertItem(layout->count() - 1, dropGap);
    setWidget(contents);
    setWidgetResizable(true);
}

ReorderableWidgetContainer::~ReorderableWidgetContainer()
{
    destroying = true;
    // Rows go with the contents; they must not call back into a container that is half gone.
    // Rows have no meta-object of their own, so findChildren would not tell them from other widgets.
    for (QObject *child : contents->children()) {
        if (auto *row = dynamic_cast<ReorderableWidget *>(child))
            row->owner = nullptr;
    }
    // A placeholder inside the layout is deleted with it; one outside has no other owner.
    if (placeholder && layout->indexOf(placeholder) == -1)
        delete placeholder;
}

void ReorderableWidgetContainer::rowCreated(ReorderableWidget *row)
{
    // Two less than the count is the place just before the gap and the stretch, so a new row
    // becomes the last one.
    layout->insertWidget(layout->count() - 2, row);
    row->installEventFilter(this);
}

void ReorderableWidgetContainer::rowDestroyed(ReorderableWidget *row)
{
    // The row's destructor calls this before QWidget's own runs, so a listed row still has its
    // index. Rows taken out by clear give -1 and stay silent.
    const int index = indexOf(row);
    if (index != -1)
        Q_EMIT widgetRemoved(index, row);
}

void ReorderableWidgetContainer::rowDetached(ReorderableWidget *row)
{
    row->removeEventFilter(this);
    layout->removeWidget(row);
}

int ReorderableWidgetContainer::count() const
{
    // During a row drag the placeholder counts in place of the lifted row, so the result stays the
    // same.
    return layout->count() - 2;
}

QWidget *ReorderableWidgetContainer::widgetAt(int index) const
{
    QLayoutItem *item = layout->itemAt(index);
    return item ? item->widget() : nullptr;
}

int ReorderableWidgetContainer::indexOf(QWidget *widget) const
{
    if (!widget || destroying)
        return -1;
    return layout->indexOf(widget);
}

void ReorderableWidgetContainer::insertWidget(QWidget *widget, int index)
{
    // Taking the widget out first turns the call into a move for a row already listed, and index
    // then counts the other rows. A negative index must not be passed: QBoxLayout would append the
    // row behind the stretch.
    layout->removeWidget(widget);
    layout->insertWidget(std::min(index, layout->count() - 2), widget);
    widget->installEventFilter(this);
}

void ReorderableWidgetContainer::clear()
{
    // Going backwards, a removal does not shift the items still to be visited.
    for (int index = layout->count() - 1; index >= 0; --index) {
        QWidget *widget = layout->itemAt(index)->widget();
        if (!widget)
            continue;
        // takeAt hands the layout item to the caller, and deleting it does not delete the widget.
        delete layout->takeAt(index);
        widget->deleteLater();
    }
}

int ReorderableWidgetContainer::dropIndexAt(int y) const
{
    int rows = 0;
    for (int index = 0; index < layout->count() - 1; ++index) {
        QLayoutItem *item = layout->itemAt(index);
        if (item->spacerItem()) {
            // Raising y by the spacer's height compares the rows below as if the spacer were
            // closed. With a spacer 30 high above it, a row at 50 to 69 is treated as standing at
            // 20 to 39, so the open gap does not distort the index.
            y += item->geometry().height();
        } else if (item->widget()) {
            // A point above a row's centre belongs before that row, a point at or below it after.
            if (y < item->geometry().center().y())
                break;
            ++rows;
        }
    }
    return rows;
}

bool ReorderableWidgetContainer::acceptsFormat(const QString &) const
{
    return false;
}

bool ReorderableWidgetContainer::canAcceptDrop(const QMimeData *data) const
{
    if (!acceptDrops() || !data)
        return false;
    const QStringList formats = data->formats();
    return std::any_of(formats.begin(), formats.end(), [this](const QString &format) { return acceptsFormat(format); });
}

ReorderableWidget *ReorderableWidgetContainer::widgetForDrop(const QMimeData *)
{
    return nullptr;
}

bool ReorderableWidgetContainer::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    const bool mouse =
        type == QEvent::MouseButtonPress || type == QEvent::MouseMove || type == QEvent::MouseButtonRelease;
    if (mouse && watched != horizontalScrollBar() && watched != verticalScrollBar()) {
        auto *row = dynamic_cast<ReorderableWidget *>(watched);
        // insertWidget also puts this filter on widgets that are not rows; their mouse events end
        // here and start no drag.
        if (!row)
            return true;
        if (filterMouse(row, static_cast<QMouseEvent *>(event)))
            return true;
    }
    return QScrollArea::eventFilter(watched, event);
}

bool ReorderableWidgetContainer::filterMouse(ReorderableWidget *row, QMouseEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (event->button() != Qt::LeftButton)
            return false;
        pressPos = event->pos();
        // Kept as the old index for widgetReordered, since the row leaves the layout during the
        // drag. For an unlisted row it is -1, and moves are then ignored.
        pressIndex = indexOf(row);
        row->setCursor(Qt::ClosedHandCursor);
        return true;
    case QEvent::MouseMove:
        if (pressIndex == -1)
            return false;
        dragRow(row, event);
        return true;
    case QEvent::MouseButtonRelease:
        if (event->button() != Qt::LeftButton)
            return false;
        dropRow(row);
        return true;
    default:
        return false;
    }
}

void ReorderableWidgetContainer::dragRow(ReorderableWidget *row, QMouseEvent *event)
{
    // Shorter movements remain a click; once the drag runs, the distance no longer matters.
    if (!dragging && (event->pos() - pressPos).manhattanLength() < QApplication::startDragDistance())
        return;
    // The row moves with the pointer, so the distance from the press point is how far it must
    // still go. A row at 40, pressed at 5 and now seeing the pointer at 17, goes to 40 + 12 = 52.
    const QPoint topLeft = row->mapToParent(event->pos() - pressPos);
    const int index = dropIndexAt(topLeft.y());
    if (!dragging) {
        // Out of the layout the row remains a child of contents and can be moved freely, while a
        // placeholder of its height keeps the space.
        layout->removeWidget(row);
        row->raise();
        dragging = true;
        placeholder = new QSpacerItem(0, layout->spacing() + row->height(), QSizePolicy::MinimumExpanding,
                                      QSizePolicy::Fixed);
    }
    // Keeps the row inside the contents: with 100 of height and a row of 20, its top stays between
    // 0 and 80.
    row->move(0, std::min(contents->height() - row->height(), std::max(topLeft.y(), 0)));
    if (index != dropIndex) {
        if (layout->indexOf(placeholder) != -1)
            layout->removeItem(placeholder);
        // Counted while the row was still listed, the index can run one past the last row; the
        // gap and the stretch stay last.
        dropIndex = std::min(index, layout->count() - 2);
        layout->insertItem(dropIndex, placeholder);
    }
}

void ReorderableWidgetContainer::dropRow(ReorderableWidget *row)
{
    if (dragging) {
        layout->removeItem(placeholder);
        delete placeholder;
        placeholder = nullptr;
        // With the placeholder gone, dropIndex counts the remaining rows. Moving the first of A,
        // B, C to the end gives B, C, A and reports 0 and 2.
        layout->insertWidget(dropIndex, row);
        if (pressIndex != dropIndex)
            Q_EMIT widgetReordered(pressIndex, dropIndex);
        dragging = false;
    }
    pressIndex = -1;
    dropIndex = -1;
    row->setCursor(Qt::OpenHandCursor);
}

void ReorderableWidgetContainer::moveDropGap(int index)
{
    // With the gap out, only rows stand before the stretch, so a row count serves directly as the
    // layout index.
    layout->removeItem(dropGap);
    layout->insertItem(std::min(index, layout->count() - 1), dropGap);
}

void ReorderableWidgetContainer::restoreDropGap()
{
    layout->removeItem(dropGap);
    layout->insertItem(layout->count() - 1, dropGap);
    dragging = false;
    dropIndex = -1;
}

void ReorderableWidgetContainer::dragEnterEvent(QDragEnterEvent *event)
{
    if (acceptDrops() && canAcceptDrop(event->mimeData()))
        dragMoveEvent(event);
    else
        event->ignore();
}

void ReorderableWidgetContainer::dragMoveEvent(QDragMoveEvent *event)
{
    // The event's position is relative to the visible part: 30 in a view scrolled down by 200 is
    // 230 in the contents.
    const int probe = event->pos().y() + verticalScrollBar()->value();
    const int index = dropIndexAt(probe);
    dragging = true;
    if (index != dropIndex) {
        dropIndex = index;
        moveDropGap(index);
    }
    event->accept();
}

void ReorderableWidgetContainer::dragLeaveEvent(QDragLeaveEvent *event)
{
    if (dragging)
        restoreDropGap();
    QScrollArea::dragLeaveEvent(event);
}

void ReorderableWidgetContainer::dropEvent(QDropEvent *event)
{
    if (!acceptDrops() || !canAcceptDrop(event->mimeData())) {
        event->ignore();
        return;
    }
    if (ReorderableWidget *row = widgetForDrop(event->mimeData())) {
        // A row built here may stand anywhere already; it goes where the gap was.
        const int index = std::max(dropIndex, 0);
        // The gap stands at this index, so the row lands just ahead of it before the gap returns
        // to the bottom.
        insertWidget(row, index);
        Q_EMIT widgetDropped(index);
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
    if (dragging)
        restoreDropGap();
}
