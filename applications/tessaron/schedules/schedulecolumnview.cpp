/*
 * Lays schedule items out in day columns on a zoomable vertical time axis, paints them, and turns
 * drags of an item's top or bottom edge into undoable-style operations on the stored schedule.
 * Positions and times convert into each other through the hour height, the column width and the
 * day start, so a change to one of these must be followed by a new layout. Hovering chooses the
 * edge and its fixed opposite end, the press starts the resize, moves preview it, and the release
 * pushes it. The header holds the view in its scroll area, supplies the height that zooming must
 * fill, and derives its marks for hidden items from the rectangles the layout left in them.
 */
#include "schedules/schedulecolumnview.h"

#include "commands/changescheduleendtypeop.h"
#include "commands/movescheduleop.h"
#include "commands/operationcommand.h"
#include "gui_kit/actiontooltip.h"
#include "gui_kit/screenscaling.h"

#include "settings/preferences.h"

#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include <cmath>

namespace {

constexpr quint32 ColumnStartPreference = 4;

} // namespace

ScheduleColumnView::ScheduleColumnView(int days, ScheduleViewHost *host, QWidget *parent)
    : TranslatableWidget<AbstractScheduleView, Ui::NoForm>(host, parent)
{
    m_daysShown = days;
    m_wantsOverlapLayout = true;
    m_zoomOut.setIcon(QIcon(QStringLiteral("vlmr:/icons/zoom_out.svg")));
    m_zoomOut.setShortcut(QKeySequence::ZoomOut);
    // Starts disabled because zooming out stops at the fitted height; zoom() enables it again once
    // the view has grown.
    m_zoomOut.setEnabled(false);
    m_zoomIn.setIcon(QIcon(QStringLiteral("vlmr:/icons/zoom_in.svg")));
    // Ctrl+= is added because plus shares the equals key on many keyboards, where the standard
    // shortcut would need Shift.
    m_zoomIn.setShortcuts({QKeySequence(QKeySequence::ZoomIn), QKeySequence(Qt::CTRL + Qt::Key_Equal)});
    m_zoomToFit.setIcon(QIcon(QStringLiteral("vlmr:/icons/zoom_fit.svg")));
    m_zoomToFit.setShortcut(QKeySequence(Qt::CTRL + Qt::Key_F));
    for (QAction *action : {&m_zoomOut, &m_zoomIn, &m_zoomToFit}) {
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
    }
    // The two factors are inverse, but the hour height is truncated to whole pixels: 15 grows to
    // 22 and then shrinks to 14. The -1 means there is no pointer position to hold still.
    connect(&m_zoomIn, &QAction::triggered, this, [this] { zoom(1.5, -1); });
    connect(&m_zoomOut, &QAction::triggered, this, [this] { zoom(2.0 / 3.0, -1); });
    connect(&m_zoomToFit, &QAction::triggered, this, [this] { zoomToFit(0); });
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMinimumSize(20, 15 * 24);
    // Hover moves must arrive without a button held, since mousePressEvent() starts a resize only
    // if an earlier move has set the vertical size cursor.
    setMouseTracking(true);
    const QFontMetrics fm(font());
    m_timeAxisWidth = fm.horizontalAdvance(QStringLiteral("   00:00   "));
    m_bandHeight = fm.height() * 2;
    // The remainder keeps the hour valid for QTime, so a stored 25 becomes 1.
    m_dayStart = int(preference(ColumnStartPreference, 4u).toUInt() % 24);
    if (Preferences *prefs = preferences()) {
        connect(prefs, &Preferences::valueChanged, this, [this](uint id, const QVariant &value) {
            if (id != ColumnStartPreference)
                return;
            m_dayStart = int(value.toUInt() % 24);
            // The date is the same, but the column starts and the model range both depend on the
            // hour just changed.
            setDate(m_date);
        });
    }
    {
        const QSignalBlocker blocker(this);
        retranslate();
    }
    setViewHeight();
}

ScheduleColumnView::~ScheduleColumnView() = default;

void ScheduleColumnView::retranslate()
{
    m_zoomOut.setText(tr("Zoom Out"));
    m_zoomIn.setText(tr("Zoom In"));
    m_zoomToFit.setText(tr("Zoom To Fit"));
    for (QAction *action : {&m_zoomOut, &m_zoomIn, &m_zoomToFit}) {
        action->setToolTip(QString());
        // Uses the action's text, so the translated texts must be set before this loop.
        setActionToolTip(action, action->shortcut(), action->text());
    }
}

// The first column is the title's first day, from its day start to the next day's, whatever
// the day start.
QDate ScheduleColumnView::baseDate() const
{
    return m_date;
}

QDateTime ScheduleColumnView::columnStart(int column) const
{
    // UTC has no daylight saving jumps, so each column is exactly 86400 seconds long; the
    // divisions by 86400 elsewhere rely on that.
    return QDateTime(baseDate().addDays(column), QTime(m_dayStart, 0), Qt::UTC);
}

qint64 ScheduleColumnView::secondsInColumn(const QTime &time) const
{
    // With a day start of 4, 05:30 gives 19800 - 14400 = 5400. 02:00 gives -7200, and the added
    // day turns it into 79200, near the column's bottom.
    qint64 s = time.msecsSinceStartOfDay() / 1000 - qint64(m_dayStart) * 3600;
    if (time.hour() < m_dayStart)
        s += 86400;
    return s;
}

QRect ScheduleColumnView::dayArea(const QDate &date) const
{
    // A column counts as the date it begins on, although its last hours belong to the next date. A
    // date that is not shown gives a null rectangle.
    for (int c = 0; c < m_daysShown; ++c)
        if (columnStart(c).date() == date)
            return QRect(m_timeAxisWidth + c * m_columnWidth, 0, m_columnWidth, m_hourHeight * 24);
    return QRect();
}

QDateTime ScheduleColumnView::dayBegin(const QDate &date) const
{
    return date.isValid() ? QDateTime(date, QTime(m_dayStart, 0), Qt::UTC) : QDateTime();
}

QRect ScheduleColumnView::timeArea(const QDateTime &start, qint64 seconds) const
{
    for (int c = 0; c < m_daysShown; ++c) {
        // The upper bound is exclusive, so a start exactly at the day start belongs to the column
        // that begins there. At 60 pixels an hour, 5400 seconds down the column is y = 90. The
        // rectangle is not split at the column's bottom, and very short spans still get 2 pixels.
        const qint64 s = columnStart(c).secsTo(start);
        if (s >= 0 && s < 86400)
            return QRect(m_timeAxisWidth + c * m_columnWidth + 1, int(s * m_hourHeight / 3600), m_columnWidth - 1,
                         std::max(2, int(seconds * m_hourHeight / 3600)));
    }
    return QRect();
}

QDateTime ScheduleColumnView::timeAt(const QPoint &point) const
{
    const int x = point.x() - m_timeAxisWidth;
    if (point.y() <= 0 || x <= 0 || x >= m_columnWidth * m_daysShown || m_columnWidth <= 0 || m_hourHeight <= 0)
        return QDateTime();
    // The pixel at each column's left edge is the divider, hence the - 1: with columns 100 wide, x
    // = 100 is still column 0 and x = 101 is column 1. This matches the + 1 in timeArea(). The
    // checks above also rule out division by zero.
    const int c = (x - 1) / m_columnWidth;
    return columnStart(c).addSecs(qint64(point.y()) * 3600 / m_hourHeight);
}

void ScheduleColumnView::updateModelRange(const QDate &date)
{
    if (!m_model)
        return;
    const QDateTime start(date, QTime(m_dayStart, 0), Qt::UTC);
    m_model->setRange(start, start.addDays(m_daysShown));
}

void ScheduleColumnView::place(const Item &item, int k, int n, double p)
{
    // p is pixels per second, k the item's lane and n the number of lanes. The rectangles are
    // written into the item itself, even through a const reference, and serve hit testing and the
    // header's marks until the next layout.
    const qint64 s = secondsInColumn(item.start.time());
    const int top = int(std::lround(double(s) * p));
    const int height = std::max(2, int(std::lround(double(item.duration) * p)));
    // A 100-pixel column with a margin of 5 and two lanes gives each 45 pixels, at offsets 5 and
    // 50.
    const int w = (m_columnWidth - 2 * m_margin) / std::max(n, 1);
    const int xOffset = m_margin + k * w;
    // An item that began before the first column has no rectangle of its own, but can still get
    // continuation rectangles below.
    item.rect = item.dayIndex >= 0 ? QRect(item.dayIndex * m_columnWidth + m_timeAxisWidth + 1 + xOffset, top, w, height)
                                   : QRect();
    item.dayRects.clear();
    // The item reaches the column's bottom. With a day start of 4, an item from 22:00 lasting 8
    // hours has s = 64800, so 21600 seconds fit here and 7200 remain, which end in the next
    // column.
    if (item.duration >= 86400 - s) {
        const qint64 remaining = item.duration - (86400 - s);
        const qint64 last = item.dayIndex + 1 + remaining / 86400;
        for (qint64 i = std::max(item.dayIndex + 1, 0); i <= last && i < m_daysShown; ++i) {
            // Continuations start at -10 so that their top edge is out of sight; the last one adds
            // the same 10 to end at the right place. At 60 pixels an hour, 7200 seconds give a
            // height of 130, ending at y = 120. An item ending exactly at the day start gets a
            // height of 10, wholly above the view.
            const int h = i == last ? int(std::lround(double(secondsInColumn(item.end().time())) * p)) + 10
                                    : this->height() + 20;
            item.dayRects.emplace_back(m_timeAxisWidth + 1 + int(i) * m_columnWidth + xOffset, -10, w, h);
        }
    }
}

void ScheduleColumnView::layoutItems()
{
    if (m_model) {
        const double p = m_hourHeight / 3600.0;
        // Lanes of the current cluster of overlapping items. Widths depend on the final lane
        // count, so nothing is placed until the cluster is complete.
        std::vector<std::vector<const Item *>> columns;
        const auto placeCluster = [&] {
            for (std::size_t k = 0; k < columns.size(); ++k) {
                for (const Item *item : columns[k])
                    place(*item, int(k), int(columns.size()), p);
            }
            columns.clear();
        };
        for (const Item &item : *m_model) {
            // A preview takes the full column width and neither joins nor ends a cluster, so the
            // other items do not shift during a drag.
            if (item.isPreview()) {
                place(item, 0, 1, p);
                continue;
            }
            // An item with no overlap count begins a new cluster, so the one collected so far can
            // be placed.
            if (item.overlapCount == 0)
                placeCluster();
            bool placed = false;
            for (auto &column : columns) {
                // Only the lane's last item is compared, which relies on the model yielding items
                // in order of start. For 9:00-11:00, 10:00-12:00 and 11:30-13:00 in one cluster,
                // the third item reuses the first lane, and all three get half the width.
                if (!column.back()->overlaps(item)) {
                    column.push_back(&item);
                    placed = true;
                    break;
                }
            }
            if (!placed)
                columns.push_back({&item});
        }
        // The last cluster has no following item to trigger its placement.
        placeCluster();
    }
    if (m_header) {
        m_header->markDirty();
        m_header->update();
    }
}

void ScheduleColumnView::updateIndicator(const QPoint &point)
{
    // A null point is the callers' way to clear the indicator. An invalid m_hoverTime then means
    // there is no place to drop, which the move and release handlers test.
    if (!point.isNull()) {
        // The offset moves the pointer to the dragged item's top, so the time found is the item's
        // new start, not the time under the pointer.
        const QDateTime t = timeAt(point + m_dragHotSpot);
        const QDateTime top = columnStart(0);
        if (t.isValid() && !(t < top)) {
            m_hoverTime = t;
            m_indicatorLength = m_columnWidth - 1;
            const qint64 day = top.secsTo(t) / 86400;
            m_indicatorPoint = QPoint(int(day) * m_columnWidth + m_timeAxisWidth + 1,
                                      int(secondsInColumn(t.time()) * m_hourHeight / 3600));
            return;
        }
    }
    m_indicatorPoint = QPoint();
    m_indicatorLength = 0;
    m_hoverTime = QDateTime();
}

void ScheduleColumnView::setDraggedItem(const QPoint &press, const Item &item)
{
    // For an item with its top at 100 pressed at y = 130, the vertical offset is -30, so a pointer
    // at 190 stands for a start at y = 160.
    m_dragHotSpot = QPoint(item.rect.center().x() - press.x(), item.rect.top() - press.y());
}

void ScheduleColumnView::clearDraggedItem()
{
    m_dragHotSpot = QPoint();
}

AbstractOperation<Vesk::Schedule> *ScheduleColumnView::resizeOperation() const
{
    // Returns a new object that the caller must own: the preview deletes it after use, the release
    // hands it to the command.
    const QDateTime t = dropTime();
    if (m_resizingStart)
        return new MoveScheduleOp(t, false);
    return new ChangeScheduleEndTypeOp(t);
}

void ScheduleColumnView::mousePressEvent(QMouseEvent *event)
{
    // The cursor shape carries state here: the hover code sets it over an edge after filling
    // m_resizingStart and m_anchorTime, so the edge is not tested again.
    if (!m_readOnly && m_model && event->button() == Qt::LeftButton && cursor().shape() == Qt::SizeVerCursor) {
        const QDateTime t = timeAt(event->pos());
        const ItemPos item = t.isValid() ? itemAt(event->pos(), t) : noItem();
        const Archive::ObjectPtr<Vesk::Schedule> schedule =
            item != noItem() ? storedSchedule(qint32(item->scheduleId)) : Archive::ObjectPtr<Vesk::Schedule>();
        if (schedule) {
            // Days from the schedule's first date to the pressed occurrence: a schedule starting
            // on the 3rd and pressed on the 10th gives 7.
            m_dragDayOffset =
                item->isRecurringInstance ? qint32(schedule->startDate().daysTo(item->start.date())) : 0;
            m_targetId = qint32(item->scheduleId);
            // 3 marks an edge resize. The move and release handlers branch on it, and 0 means no
            // drag is running.
            m_dragKind = 3;
            m_showIndicator = true;
            updateIndicator(event->pos());
            m_draggedCopy = Archive::ObjectPtr<Vesk::Schedule>(schedule->clone());
            // The copy must not pass for the stored object, so it gives up the id.
            m_draggedCopy->setObjectId(Archive::NoObject);
            return;
        }
    }
    AbstractScheduleView::mousePressEvent(event);
}

void ScheduleColumnView::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragKind == 3) {
        updateIndicator(event->pos());
        // The dragged edge may meet the fixed one but not cross it.
        const bool invalid = !m_hoverTime.isValid() || (m_resizingStart && m_anchorTime < m_hoverTime)
            || (!m_resizingStart && m_hoverTime < m_anchorTime);
        if (invalid) {
            // Also invalidates the hover time, so a release at this place pushes nothing.
            updateIndicator(QPoint());
            setCursor(Qt::ForbiddenCursor);
            if (m_model)
                m_model->clearPreview();
        } else {
            setCursor(Qt::SizeVerCursor);
            std::unique_ptr<AbstractOperation<Vesk::Schedule>> op(resizeOperation());
            previewMove(*op);
        }
        update();
        return;
    }
    if (m_dragKind == 0 && !m_readOnly && m_model) {
        const QDateTime t = timeAt(event->pos());
        const ItemPos item = t.isValid() ? itemAt(event->pos(), t) : noItem();
        if (item != noItem()) {
            const QRect &r = item->rect;
            // Each grip takes at most a third of the height, leaving the middle for moving the
            // item: 4 pixels at a height of 12, and 10 at 60.
            const int zone = std::min(r.height() / 3, 10);
            const QPoint p = event->pos();
            bool edge = false;
            if (r.contains(p) && p.y() < r.top() + zone) {
                m_resizingStart = true;
                // The anchor is the edge that stays, so it is the end when the start is dragged
                // and the start otherwise.
                m_anchorTime = item->end();
                edge = true;
            } else if (r.contains(p) && item->dayRects.empty() && p.y() > r.bottom() - zone) {
                m_resizingStart = false;
                m_anchorTime = item->start;
                edge = true;
            } else if (!item->dayRects.empty()
                       && int(item->dayRects.size()) + item->dayIndex < m_daysShown
                       && item->dayRects.back().contains(p) && p.y() > item->dayRects.back().bottom() - zone) {
                // For an item that runs on into later columns, the grip for the end is on the last
                // continuation rectangle, not on the item's first one.
                m_resizingStart = false;
                m_anchorTime = item->start;
                edge = true;
            }
            // With a press already pending, the base class must see the move, so the resize cursor
            // is offered only without one.
            if (edge && m_pressPosition.isNull()) {
                setCursor(Qt::SizeVerCursor);
                return;
            }
        }
        // Needed away from an edge, as a leftover size cursor would make the next press start a
        // resize.
        unsetCursor();
    }
    AbstractScheduleView::mouseMoveEvent(event);
}

void ScheduleColumnView::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_dragKind != 3) {
        AbstractScheduleView::mouseReleaseEvent(event);
        return;
    }
    const bool valid = m_hoverTime.isValid() && !(m_resizingStart && m_anchorTime < m_hoverTime)
        && !(!m_resizingStart && m_hoverTime < m_anchorTime);
    // The schedule is looked up again because it may have gone since the press. The push needs
    // m_targetId and m_resizingStart, so it comes before the reset, which also runs when the drop
    // is not valid.
    if (valid && storedSchedule(m_targetId))
        push(new ArchiveOperationCommand<Vesk::Schedule>(m_targetId, resizeOperation()));
    m_draggedCopy = {};
    if (m_model)
        m_model->clearPreview();
    m_targetId = -1;
    unsetCursor();
    m_showIndicator = false;
    m_indicatorPoint = QPoint();
    m_indicatorLength = 0;
    m_hoverTime = QDateTime();
    m_dragKind = 0;
    m_dragDayOffset = 0;
    m_pressPosition = QPoint();
    event->accept();
    update();
}

void ScheduleColumnView::setViewHeight()
{
    setFixedHeight(m_hourHeight * 24);
}

void ScheduleColumnView::zoom(double factor, int anchorY)
{
    QScrollBar *sb = m_header ? m_header->scrollArea()->verticalScrollBar() : nullptr;
    // With a valid anchor time, this is how far down the viewport that time must end up. Without
    // one it selects an end: negative for the top, positive for the bottom, 0 for the middle.
    double fraction = 0;
    QDateTime anchor;
    const int v = sb ? sb->value() : 0;
    if (sb) {
        if (anchorY == -1) {
            if (!sb->isVisible())
                fraction = 0;
            else if (v == sb->minimum())
                fraction = -1;
            else if (v == sb->maximum())
                fraction = 1;
            else {
                fraction = 0.5;
                anchor = timeAt(QPoint(m_timeAxisWidth + m_columnWidth / 2, v + sb->pageStep() / 2));
            }
        } else {
            // anchorY is relative to the viewport, so adding the scroll value gives the position
            // in the view.
            anchor = timeAt(QPoint(m_timeAxisWidth + m_columnWidth / 2, v + anchorY));
            fraction = sb->pageStep() > 0 ? double(anchorY) / sb->pageStep() : 0;
        }
    }
    m_hourHeight = std::max(1, int(m_hourHeight * factor));
    if (factor < 1) {
        // Zooming out never leaves the day shorter than the viewport. With a fit height of 600,
        // going from 30 to 20 pixels an hour gives 480, so the fitted 25 is used; zoomToFit() does
        // its own layout.
        if (m_hourHeight * 24 < m_fitHeight) {
            zoomToFit(0);
            return;
        }
        m_zoomIn.setEnabled(true);
    } else if (m_hourHeight > int(dpiScaled(200))) {
        m_zoomIn.setEnabled(false);
    }
    if (factor >= 1) {
        m_zoomOut.setEnabled(true);
        m_zoomToFit.setEnabled(true);
    }
    setViewHeight();
    layoutItems();
    if (!sb)
        return;
    if (anchor.isValid()) {
        const int y = int(secondsInColumn(anchor.time()) * m_hourHeight / 3600);
        // The scroll bar's range may still be that of the old height, and setValue() would be
        // clamped to it.
        sb->setMaximum(std::max(sb->maximum(), height() - sb->pageStep()));
        // Scrolled to 400 with the pointer at 200, the time at y = 600 moves to 900 when the hour
        // grows from 60 to 90; the new value 700 keeps it under the pointer.
        sb->setValue(int(y - sb->pageStep() * fraction));
    } else if (fraction < 0) {
        sb->setValue(sb->minimum());
    } else if (fraction > 0) {
        sb->setValue(sb->maximum());
    } else {
        sb->setValue((sb->maximum() - sb->minimum()) / 2);
    }
}

void ScheduleColumnView::zoomToFit(int height)
{
    // 0 keeps the last known height, which the header updates on each resize.
    if (height != 0)
        m_fitHeight = height;
    // Rounded down, so up to 23 pixels can stay free below the last hour.
    m_hourHeight = std::max(1, m_fitHeight / 24);
    m_zoomIn.setEnabled(true);
    m_zoomOut.setEnabled(false);
    m_zoomToFit.setEnabled(false);
    setViewHeight();
    layoutItems();
}

bool ScheduleColumnView::eventFilter(QObject *watched, QEvent *event)
{
    // The header installs this filter on the scroll area's viewport, so wheel positions are
    // viewport coordinates. A wheel turn without Ctrl or Shift passes through and scrolls.
    if (event->type() != QEvent::Wheel)
        return QWidget::eventFilter(watched, event);
    auto *wheel = static_cast<QWheelEvent *>(event);
    const int delta = wheel->angleDelta().y();
    if (wheel->modifiers() & Qt::ControlModifier) {
        const int y = int(wheel->position().y());
        // A common wheel notch of 120 gives a factor of 1.2, and -120 gives its inverse.
        if (delta > 0 && m_zoomIn.isEnabled())
            zoom(delta / 100.0, y);
        else if (delta < 0 && m_zoomOut.isEnabled())
            zoom(-100.0 / delta, y);
        // Accepted even when the zoom limit is reached, so that Ctrl with the wheel does not start
        // to scroll there.
        wheel->accept();
        return true;
    }
    if (wheel->modifiers() & Qt::ShiftModifier) {
        stepDay(delta > 0);
        wheel->accept();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void ScheduleColumnView::resizeEvent(QResizeEvent *event)
{
    // Height changes come from zooming, which lays out the items itself.
    if (event->size().width() != event->oldSize().width()) {
        m_columnWidth = std::max(1, (event->size().width() - m_timeAxisWidth) / std::max(m_daysShown, 1));
        m_margin = m_columnWidth / 20;
        layoutItems();
    }
    QWidget::resizeEvent(event);
}

void ScheduleColumnView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QFontMetrics fm(font());
    const int fh = fm.height();
    const int right = width();
    const bool every = fh * 2 < m_hourHeight;
    const int step = every ? m_hourHeight : 2 * m_hourHeight;
    QTime label(m_dayStart, 0);
    for (int y = m_hourHeight, i = 0; i < 23 && y < m_hourHeight * 24; ++i, y += step) {
        label = label.addSecs(every ? 3600 : 7200);
        // The first line is one hour down even when labels are two hours apart: a day start of 4
        // gives 05:00, 07:00 and so on. QTime wraps past midnight.
        if (!every && i == 0)
            label = label.addSecs(-3600);
        painter.setPen(m_dark);
        painter.drawText(QRect(0, y - fh, m_timeAxisWidth, fh * 2), Qt::AlignCenter,
                         QLocale().toString(label, QStringLiteral("hh:mm")));
        painter.setPen(m_light);
        painter.drawLine(m_timeAxisWidth, y, right, y);
        if (fh * 8 < m_hourHeight) {
            QPen dotted(m_light);
            dotted.setStyle(Qt::DotLine);
            painter.setPen(dotted);
            painter.drawLine(m_timeAxisWidth, y - step / 2, right, y - step / 2);
        }
    }
    painter.setPen(m_light);
    painter.drawLine(m_timeAxisWidth, m_hourHeight * 24 - 1, right, m_hourHeight * 24 - 1);
    if (m_dayStart == 0) {
        painter.drawLine(m_timeAxisWidth, m_hourHeight * 24 - 2, right, m_hourHeight * 24 - 2);
    } else {
        // Midnight inside the columns: with a day start of 4 and 60 pixels an hour it lies at y =
        // 1200. The date beginning there is one later than the column's.
        const int g = (24 - m_dayStart) * m_hourHeight;
        for (int dy : {-2, 0, 1})
            painter.drawLine(m_timeAxisWidth, g + dy, right, g + dy);
        painter.setPen(m_dark);
        for (int i = 0; i < m_daysShown; ++i) {
            const QDate d = baseDate().addDays(i + 1);
            const QString format = d.day() == 1 ? QStringLiteral(" ddd d MMM") : QStringLiteral("ddd d");
            painter.drawText(QRect(m_timeAxisWidth + i * m_columnWidth + 1, g - int(fh * 1.25), m_columnWidth, fh),
                             Qt::AlignCenter, QLocale().toString(d, format));
        }
    }
    paintItems(painter, true);
    // Drawn last so that the items do not cover it.
    paintIndicator(painter);
}

ScheduleColumnHeader::ScheduleColumnHeader(ScheduleColumnView *view, QWidget *parent)
    : QWidget(parent)
    , m_scrollArea(new QScrollArea(this))
    , m_view(view)
{
    // Until this is set, the view lays out and zooms without a header, which is why it checks the
    // pointer.
    view->m_header = this;
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    // Only the calendar's holder: the calendar takes the keys and scrolls to its keyboard place.
    m_scrollArea->setFocusPolicy(Qt::NoFocus);
    QPalette palette = m_scrollArea->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setBrush(group, QPalette::Base, Qt::transparent);
    m_scrollArea->setPalette(palette);
    // The columns behind the view are the header's painting.
    m_scrollArea->viewport()->setAutoFillBackground(false);
    m_scrollArea->setWidget(view);
    // Must follow setWidget(), which turns the automatic background fill on.
    view->setAutoFillBackground(false);
    m_scrollArea->viewport()->installEventFilter(view);
    QScrollBar *sb = m_scrollArea->verticalScrollBar();
    const auto dirty = [this] {
        markDirty();
        update();
    };
    connect(sb, &QScrollBar::rangeChanged, this, dirty);
    connect(sb, &QScrollBar::valueChanged, this, dirty);
}

ScheduleColumnHeader::~ScheduleColumnHeader() = default;

void ScheduleColumnHeader::markDirty()
{
    m_dirty = true;
}

void ScheduleColumnHeader::resizeEvent(QResizeEvent *event)
{
    const int band = m_view->m_bandHeight;
    // The 2 pixels left free at the bottom keep the marks for items further down from being
    // covered by the scroll area.
    m_scrollArea->setGeometry(0, band, width(), std::max(0, height() - band - 2));
    m_view->m_fitHeight = m_scrollArea->height();
    if (m_view->m_hourHeight * 24 < m_scrollArea->height()) {
        m_view->zoomToFit(m_scrollArea->height());
    } else {
        m_view->m_zoomOut.setEnabled(true);
        m_view->m_zoomToFit.setEnabled(true);
    }
    QWidget::resizeEvent(event);
}

void ScheduleColumnHeader::rebuildMarks()
{
    m_marks.clear();
    m_dirty = false;
    ScheduleModel *model = m_view->model();
    if (!model)
        return;
    // Item rectangles are in view coordinates, and the view's y is minus the scroll offset:
    // scrolled by 300, the visible part starts at 300.
    const QRect visible(0, -m_view->y(), m_scrollArea->viewport()->width(), m_scrollArea->viewport()->height());
    const auto mark = [&](const QRect &r, int day, quint8 bit) {
        if (r.isNull() || day < 0 || day > m_view->daysShown())
            return;
        // Only items wholly out of sight are marked, in first when above and in second when below.
        // Each colour has one bit, so several hidden items of one colour share a mark.
        if (r.bottom() < visible.top())
            m_marks[day].first |= bit;
        else if (r.top() > visible.bottom())
            m_marks[day].second |= bit;
    };
    for (const ScheduleModel::Item &item : *model) {
        const int colour = item.colourIndex();
        if (colour < 0 || colour > 3)
            continue;
        const quint8 bit = quint8(1u << colour);
        mark(item.rect, item.dayIndex, bit);
        for (std::size_t k = 0; k < item.dayRects.size(); ++k)
            mark(item.dayRects[k], item.dayIndex + int(k) + 1, bit);
    }
}

void ScheduleColumnHeader::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor light(230, 230, 230);
    const QColor dim(153, 153, 153);
    const QColor dark(77, 77, 77);
    const QColor weekend(242, 242, 242);
    const int A = m_view->m_timeAxisWidth;
    const int W = m_view->m_columnWidth;
    const int H = m_view->m_hourHeight;
    const int T = m_view->m_dayStart;
    const int B = m_view->m_bandHeight;
    const int bottom = std::min(B + H * 24, height());
    painter.setPen(light);
    painter.drawLine(A, B, A, bottom);
    QDate date = m_view->baseDate();
    // Midnight in header coordinates. Once it has scrolled up behind the band, only the later date
    // of each column is in sight, so the labels move on by one day.
    const int m = m_view->y() + (24 - T) * H + B;
    if (m < B)
        date = date.addDays(1);
    const bool midnight = T != 0 && B <= m && m < height();
    const int labelBottom = midnight ? m : bottom;
    for (int i = 0; i < m_view->daysShown(); ++i) {
        // The column divider is at x + 3; x and x + 2 are for the extra lines at a month's start.
        int x = A - 3 + i * W;
        const bool isWeekend = date.dayOfWeek() >= 6;
        if (isWeekend)
            painter.fillRect(QRect(x + 4, B, W, labelBottom - B), weekend);
        painter.setPen(isWeekend ? dim : dark);
        painter.drawText(QRect(x + 4, 0, W, B - 2), Qt::AlignCenter,
                         QLocale().toString(date, date.day() == 1 ? QStringLiteral(" ddd d MMM") : QStringLiteral("ddd d")));
        date = date.addDays(1);
        painter.setPen(light);
        if (midnight) {
            if (date.dayOfWeek() >= 6)
                painter.fillRect(QRect(x + 4, m, W, bottom - m), weekend);
            // For a column starting on the 31st, the part below midnight is the 1st, so the month
            // line runs down its left edge there and up its right edge above midnight.
            if (date.day() == 1) {
                painter.drawLine(x, m, x, bottom);
                painter.drawLine(x + 2, m, x + 2, bottom);
            }
        }
        x += W;
        if (date.day() == 1) {
            painter.drawLine(x, B, x, labelBottom);
            painter.drawLine(x + 2, B, x + 2, labelBottom);
        }
        painter.drawLine(x + 3, B, x + 3, bottom);
    }
    painter.drawLine(0, B - 2, width(), B - 2);
    painter.drawLine(0, B - 1, width(), B - 1);
    QScrollBar *sb = m_scrollArea->verticalScrollBar();
    // Without a scroll bar the whole day is visible and no item needs a mark. Its later appearance
    // changes the range, which sets the dirty flag again.
    if (!sb->isVisible()) {
        m_marks.clear();
        QPen dotted(light);
        dotted.setStyle(Qt::DotLine);
        painter.setPen(dotted);
        painter.drawLine(A, bottom, width(), bottom);
        return;
    }
    if (m_dirty)
        rebuildMarks();
    const int margin = m_view->m_margin;
    for (const auto &[day, sets] : m_marks) {
        for (int which = 0; which < 2; ++which) {
            const quint8 set = which == 0 ? sets.first : sets.second;
            const int count = __builtin_popcount(set);
            if (count == 0)
                continue;
            const int u = W - 2 * margin;
            // The colours share the width inside the margins: 100 pixels with a margin of 5 and
            // two colours gives 45 each. k counts the colours drawn, so absent ones leave no gap.
            const int part = u / count;
            int k = 0;
            for (int colour = 0; colour < 4; ++colour) {
                if (!(set & (1u << colour)))
                    continue;
                QPen pen(AbstractScheduleView::penColour(colour), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
                painter.setPen(pen);
                const int x0 = margin + day * W + A + k * part;
                const int y = which == 0 ? B - 3 : bottom - 1;
                painter.drawLine(x0 + 2, y, x0 + part - 2, y);
                ++k;
            }
        }
    }
}
