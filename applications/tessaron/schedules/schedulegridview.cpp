/*
 * Lays out, paints and hit-tests a grid of day cells, with a month variant that works out the
 * Monday the grid starts on. A resize sets the cell size and calls layoutItems, which writes each
 * item's rectangle into the model and gathers the links for hidden items. Painting, hit tests and
 * cellTime then read those rectangles, so they are only as fresh as the last layout. The layout
 * and the searches each walk the model once and rely on its items being ordered by day. During a
 * drag, a copy of the dragged item makes cellTime prefer that item's own time of day.
 */
#include "schedules/schedulegridview.h"

#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

QString ScheduleGridView::moreItemsText(int count)
{
    return count == 1 ? tr("1 more item") : tr("%1 more items").arg(count);
}

ScheduleGridView::ScheduleGridView(int weeks, ScheduleViewHost *host, QWidget *parent)
    : AbstractScheduleView(host, parent)
    , m_weeks(weeks)
{
    m_daysShown = weeks * 7;
    m_wantsOverlapLayout = false;
    // Measures these literal characters, not a formatted month, so the width depends on the font
    // alone and not on the language.
    m_dayLabelWidth = QFontMetrics(font()).horizontalAdvance(QStringLiteral(" MMM "));
}

ScheduleGridView::~ScheduleGridView() = default;

int ScheduleGridView::dayIndexAt(const QPoint &p) const
{
    // The size checks come before the divisions below, so a cell size of zero gives -1 and no
    // division by zero. The point (0, 0) counts as no point, as it does in updateIndicator.
    if (p.isNull() || p.y() < m_headerHeight || p.x() < 0 || p.x() >= 7 * m_cellWidth
        || p.y() >= m_headerHeight + m_weeks * m_cellHeight || m_cellWidth <= 0 || m_cellHeight <= 0)
        return -1;
    // With a header of 26 and cells 100 wide and 80 high, the point (250, 200) is in row 174 / 80
    // = 2 and column 2, which is day 16.
    return ((p.y() - m_headerHeight) / m_cellHeight) * 7 + p.x() / m_cellWidth;
}

QPoint ScheduleGridView::cellOrigin(int v) const
{
    return QPoint((v % 7) * m_cellWidth + m_dayLabelWidth, (v / 7) * m_cellHeight + m_headerHeight);
}

// Stacks each day's boxes downwards in one pass; a change of dayIndex ends one day and starts the
// next, so a day's items must be adjacent in the model.
void ScheduleGridView::layoutItems()
{
    m_moreLinks.clear();
    if (m_model) {
        const QFontMetrics fm(font());
        const int lh = fm.height();
        const int ih = int(fm.height() * 2.5);
        const int bw = m_cellWidth - m_gap - m_dayLabelWidth;
        // The link stands below the day's label and items, so it takes the cell's whole width.
        const int linkLeft = m_gap - m_dayLabelWidth;
        const int lw = m_cellWidth - 2 * m_gap;
        // A box is placed only while its bottom stays more than two gaps above the cell's end.
        // With a gap of 7, a cell height of 120 and boxes 40 high the limit is 66: offsets 7 and
        // 54 fit, 101 does not, so two boxes show.
        const int fitLimit = m_cellHeight - 2 * m_gap - ih;
        bool haveDay = false;
        int current = 0;
        int cx = 0;
        int cy = 0;
        int t = 0;
        quint32 n = 0;
        for (const Item &item : *m_model) {
            item.dayRects.clear();
            if (!haveDay || item.dayIndex != current) {
                // The finished day's link must be added here, while cx and cy still describe its
                // cell.
                if (n > 0)
                    m_moreLinks.push_back({n, QRect(cx + linkLeft, cy + m_cellHeight - lh, lw, lh)});
                const int v = item.dayIndex;
                if (v >= 0 && v <= m_daysShown) {
                    cx = (v % 7) * m_cellWidth + m_dayLabelWidth;
                    cy = (v / 7) * m_cellHeight + m_headerHeight;
                } else {
                    cx = 0;
                    cy = 0;
                }
                t = m_gap;
                n = 0;
                current = v;
                haveDay = true;
            }
            // Items before the first shown day get no box and are not counted in a link.
            if (item.dayIndex < 0) {
                item.rect = QRect();
            } else if (t < fitLimit) {
                item.rect = QRect(cx, cy + t, bw, ih);
                t += m_gap + ih;
            } else {
                // A null rectangle marks the item as hidden; cellTime stops its search at the
                // first one in the day.
                item.rect = QRect();
                ++n;
            }
        }
        // No later day follows to add the last day's link, so it is added after the loop.
        if (n > 0)
            m_moreLinks.push_back({n, QRect(cx + linkLeft, cy + m_cellHeight - lh, lw, lh)});
    }
    // Without tracking, moves arrive only while a button is held, and the hand cursor over a link
    // needs them all the time.
    setMouseTracking(!m_moreLinks.empty());
    if (m_moreLinks.empty())
        m_overMoreLink = false;
}

// Finds the listed items just above and below the point and picks a time between them, or between
// one of them and midnight. An invalid result means the point offers no time.
QDateTime ScheduleGridView::cellTime(const QPoint &p, QPoint *indicator) const
{
    // Over its own old box the dragged item has nowhere new to go.
    if (m_hasDraggedItem && m_draggedItem.rect.contains(p))
        return QDateTime();
    const int m = dayIndexAt(p);
    if (m < 0 || !m_model)
        return QDateTime();
    const Item *previous = nullptr;
    const Item *next = nullptr;
    for (const Item &item : *m_model) {
        if (item.isPreview())
            continue;
        // Relies on the model's order: nothing after a later day or after this day's first hidden
        // item can be a neighbour.
        if (item.dayIndex > m || (item.dayIndex == m && item.rect.isNull()))
            break;
        if (item.dayIndex != m)
            continue;
        // The upper half of a box counts as before the item, the lower half as after it.
        if (p.y() < item.rect.center().y()) {
            next = &item;
            break;
        }
        previous = &item;
    }
    const auto draggedAt = [this](const QDate &date) {
        return QDateTime(date, m_draggedItem.start.time(), Qt::UTC);
    };
    const auto setIndicator = [indicator](const QPoint &point) {
        if (indicator)
            *indicator = point;
    };
    if (previous && next) {
        setIndicator(previous->rect.bottomLeft() + QPoint(0, m_gap / 2 + 1));
        // The middle of the free time is used: 10:00 to 11:00 followed by 13:00 gives 12:00. If
        // the upper item runs on to the next one's start or beyond, its start counts instead:
        // 10:00 to 14:00 followed by 13:00 gives 11:30.
        const QDateTime b = previous->end() < next->start ? previous->end() : previous->start;
        if (m_hasDraggedItem) {
            const QDateTime t = draggedAt(previous->start.date());
            // The dragged item keeps its time of day if that falls in the gap, whose start is
            // included and whose end is not.
            if (!(t < b) && t < next->start)
                return t;
        }
        return b.addSecs(b.secsTo(next->start) / 2);
    }
    if (previous) {
        if (m_hasDraggedItem && m_draggedItem.start.time() > previous->start.time())
            return draggedAt(previous->start.date());
        setIndicator(previous->rect.bottomLeft() + QPoint(0, m_gap));
        const QDateTime c = previous->daySpan != 0 ? previous->start : previous->end();
        const QDateTime midnight(previous->start.date().addDays(1), QTime(0, 0), Qt::UTC);
        // Goes half the way to midnight but at most three hours: after 20:00 that is 22:00, after
        // 12:00 it is 15:00.
        return c.addSecs(std::min<qint64>(10800, c.secsTo(midnight) / 2));
    }
    if (next) {
        if (m_hasDraggedItem && m_draggedItem.start.time() < next->start.time())
            return draggedAt(next->start.date());
        setIndicator(next->rect.topLeft() - QPoint(0, m_gap));
        const qint64 s = next->start.time().msecsSinceStartOfDay() / 1000;
        // The mirror of the case above, at most three hours before the item: 02:00 gives 01:00,
        // and 09:00 gives 06:00.
        return QDateTime(next->start.date(), QTime(0, 0), Qt::UTC).addSecs(std::max(s / 2, s - 10800));
    }
    // Reached when the day has no visible neighbour; the time is then noon, or the dragged item's
    // own time of day.
    setIndicator(cellOrigin(m) + QPoint(0, m_cellHeight / 2));
    const QDate day = m_date.addDays(m);
    return m_hasDraggedItem ? draggedAt(day) : QDateTime(day, QTime(12, 0), Qt::UTC);
}

QRect ScheduleGridView::dayArea(const QDate &date) const
{
    // An invalid date becomes -1 and so a null rectangle. The range is checked in 64 bits before
    // the value is narrowed to int.
    const qint64 m = m_date.isValid() && date.isValid() ? m_date.daysTo(date) : -1;
    if (m < 0 || m >= qint64(m_weeks) * 7)
        return QRect();
    return QRect(cellOrigin(int(m)), QSize(m_cellWidth, m_cellHeight));
}

QDateTime ScheduleGridView::timeAt(const QPoint &point) const
{
    return cellTime(point, nullptr);
}

void ScheduleGridView::updateIndicator(const QPoint &point)
{
    QPoint indicator;
    const QDateTime t = point.isNull() ? QDateTime() : cellTime(point, &indicator);
    if (t.isValid()) {
        m_hoverTime = t;
        // cellTime's point starts at the boxes, right of the day label; moving it back lets a line
        // of one cell width start at the cell's left edge.
        m_indicatorPoint = indicator - QPoint(m_dayLabelWidth, 0);
        m_indicatorLength = m_cellWidth;
    } else {
        m_indicatorPoint = QPoint();
        m_indicatorLength = 0;
        m_hoverTime = QDateTime();
    }
}

AbstractScheduleView::ItemPos ScheduleGridView::itemAt(const QPoint &point, const QDateTime &time) const
{
    if (!m_model || !time.isValid())
        return noItem();
    const qint64 c = m_date.daysTo(time.date());
    ItemPos found = noItem();
    // Only the date of the given time matters, not its hour. The loop ends at the first later day,
    // and if several boxes contain the point the last one wins.
    for (auto it = m_model->begin(); it != m_model->end() && it->dayIndex <= c; ++it) {
        if (it->dayIndex == c && !it->isPreview() && it->rect.contains(point))
            found = it;
    }
    return found;
}

// The copy keeps the box from the last layout, which cellTime compares with the pointer.
void ScheduleGridView::setDraggedItem(const QPoint &, const Item &item)
{
    m_draggedItem = item;
    m_hasDraggedItem = true;
}

void ScheduleGridView::clearDraggedItem()
{
    m_hasDraggedItem = false;
    m_draggedItem = Item();
}

void ScheduleGridView::mouseMoveEvent(QMouseEvent *event)
{
    // Links react only while m_dragKind is 0; over one, the base class does not get the move.
    if (m_dragKind == 0) {
        for (const MoreLink &link : m_moreLinks) {
            if (link.rect.contains(event->pos())) {
                setCursor(Qt::PointingHandCursor);
                m_overMoreLink = true;
                return;
            }
        }
    }
    m_overMoreLink = false;
    unsetCursor();
    AbstractScheduleView::mouseMoveEvent(event);
}

void ScheduleGridView::mouseReleaseEvent(QMouseEvent *event)
{
    // Relies on the flag set by the last move, so a release over a link is consumed here and does
    // not reach the base class.
    if (event->button() == Qt::LeftButton && m_overMoreLink) {
        m_overMoreLink = false;
        m_pressPosition = QPoint();
        const int day = dayIndexAt(event->pos());
        if (m_host && day >= 0) {
            const QDate date = m_date.addDays(day);
            m_host->setViewMode(0);
            m_host->showDate(date);
        }
        return;
    }
    AbstractScheduleView::mouseReleaseEvent(event);
}

void ScheduleGridView::wheelEvent(QWheelEvent *event)
{
    const bool back = event->angleDelta().y() > 0;
    // Without a current month the grid moves by one week and keeps its weekday columns; with one,
    // stepPage moves by a whole page.
    if (m_currentMonth == -1)
        setDate(m_date.addDays(back ? -7 : 7));
    else
        stepPage(!back);
    event->accept();
}

void ScheduleGridView::resizeEvent(QResizeEvent *event)
{
    // The minimum of 1 keeps the divisors in dayIndexAt above zero in a tiny window. m_weeks
    // divides here, so it must not be zero.
    m_cellHeight = std::max(1, (height() - m_headerHeight) / m_weeks);
    m_cellWidth = std::max(1, width() / 7);
    // Must follow the new sizes, since the boxes and links are computed from them.
    layoutItems();
    QWidget::resizeEvent(event);
}

void ScheduleGridView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor weekend(242, 242, 242);
    for (int i = 0; i < 7; ++i) {
        const QDate d = m_date.addDays(i);
        const int x = i * m_cellWidth;
        const bool isWeekend = d.dayOfWeek() >= 6;
        // Filled first, so that the lines, labels and boxes are drawn over it.
        if (isWeekend)
            painter.fillRect(QRect(x + 1, m_headerHeight, m_cellWidth, height() - 2), weekend);
        painter.setPen(isWeekend ? m_dim : m_dark);
        painter.drawText(QRect(x + 1, 0, m_cellWidth, m_headerHeight - 2), Qt::AlignCenter,
                         QLocale().toString(d, QStringLiteral("ddd")));
        if (i > 0) {
            painter.setPen(m_light);
            painter.drawLine(x, m_headerHeight, x, height());
        }
    }
    painter.setPen(m_light);
    painter.drawLine(0, m_headerHeight - 2, width(), m_headerHeight - 2);
    painter.drawLine(0, m_headerHeight - 1, width(), m_headerHeight - 1);
    const QDate today = QDate::currentDate();
    for (int row = 0; row < m_weeks; ++row) {
        const int y = m_headerHeight + row * m_cellHeight;
        for (int col = 0; col < 7; ++col) {
            const QDate d = m_date.addDays(row * 7 + col);
            const int x = col * m_cellWidth;
            // Draws a stepped border between two months: down the left of the first, along the top
            // from there to the right edge, and under the earlier days of the same row.
            if (d.day() == 1) {
                painter.setPen(m_light);
                painter.drawLine(x - 3, y, x - 3, y + m_cellHeight);
                painter.drawLine(x - 1, y, x - 1, y + m_cellHeight);
                painter.drawLine(x - 3, y - 1, width(), y - 1);
                painter.drawLine(0, y + m_cellHeight - 1, x, y + m_cellHeight - 1);
            }
            QColor colour;
            // The order decides: today wins over the weekend, and a weekend day is dim even in the
            // current month.
            if (d == today)
                colour = QColor(0, 128, 255);
            else if (d.dayOfWeek() >= 6)
                colour = m_dim;
            else if (m_currentMonth == -1 || d.month() == m_currentMonth)
                colour = m_dark;
            else
                colour = m_dim;
            painter.setPen(colour);
            painter.drawText(QRect(x + 1, y + 1, m_dayLabelWidth, m_cellHeight - 2), Qt::AlignTop,
                             QLocale().toString(d, d.day() == 1 ? QStringLiteral(" MMM\n d") : QStringLiteral(" d")));
        }
        painter.setPen(m_light);
        painter.drawLine(0, y + m_cellHeight, width(), y + m_cellHeight);
    }
    paintItems(painter, false);
    paintIndicator(painter);
    painter.setPen(m_dark);
    const QFontMetrics fm = painter.fontMetrics();
    for (const MoreLink &link : m_moreLinks) {
        const QString text = fm.elidedText(moreItemsText(link.count), Qt::ElideRight, link.rect.width());
        painter.drawText(link.rect, Qt::AlignRight | Qt::AlignBottom, text);
    }
}

ScheduleMonthView::ScheduleMonthView(ScheduleViewHost *host, QWidget *parent)
    : ScheduleGridView(6, host, parent)
{
}

ScheduleMonthView::~ScheduleMonthView() = default;

void ScheduleMonthView::setDate(const QDate &date)
{
    m_chosenDate = date;
    m_currentMonth = date.month();
    m_monthDate = QDate(date.year(), date.month(), 1);
    // dayOfWeek is 1 for Monday, so a first on a Wednesday (3) goes back two days and a first on a
    // Monday stays.
    ScheduleGridView::setDate(m_monthDate.addDays(1 - m_monthDate.dayOfWeek()));
}

QString ScheduleMonthView::title() const
{
    // Uses the first of the month, because the grid's own first day often lies in the month
    // before.
    return QLocale().toString(m_monthDate, QStringLiteral("MMMM yyyy"));
}

void ScheduleMonthView::stepPage(bool forward)
{
    // Stepping from the first never lands on a day the target month lacks, as stepping from a 31st
    // could.
    setDate(m_monthDate.addMonths(forward ? 1 : -1));
}

void ScheduleMonthView::stepDay(bool forward)
{
    // A step by day also moves a whole month here.
    stepPage(forward);
}
