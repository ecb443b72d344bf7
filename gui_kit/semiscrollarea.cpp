/*
 * Lays one child widget out inside the viewport of a scroll area and moves it along one axis as
 * the scroll bar changes. Resizes of the area, layout requests from the widget, setWidget and
 * setFillViewport go through layOut, which sizes the widget and then has updateScrollBar derive
 * the bar's range from that size. The bar's value is the record of the scroll position, and
 * placeWidget turns it into the widget's offset. An event filter on the widget reports its own
 * resizes and feeds drags to the auto-scroll timer, which moves the bar.
 */
#include "gui_kit/semiscrollarea.h"

#include <QDragMoveEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

SemiScrollArea::SemiScrollArea(Qt::Orientation orientation, QWidget *parent)
    : QAbstractScrollArea(parent), m_orientation(orientation)
{
    const bool vertical = orientation == Qt::Vertical;
    setHorizontalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

QScrollBar *SemiScrollArea::bar() const
{
    return m_orientation == Qt::Vertical ? verticalScrollBar() : horizontalScrollBar();
}

void SemiScrollArea::setWidget(QWidget *widget)
{
    if (widget == m_widget)
        return;
    delete m_widget;
    m_widget = widget;
    if (!m_widget)
        return;
    m_widget->setParent(viewport());
    m_widget->move(0, 0);
    // The event filter is not installed yet, so this resize does not come back through it; layOut
    // updates the bar itself.
    layOut();
    m_widget->installEventFilter(this);
    // setParent hides a widget, so it has to be shown again.
    m_widget->show();
}

void SemiScrollArea::setFillViewport(bool fill)
{
    m_fillViewport = fill;
    layOut();
}

void SemiScrollArea::layOut()
{
    if (!m_widget)
        return;
    const QSize view = viewport()->size();
    // Respects the widget's size limits and height-for-width, but only the scrolled direction uses
    // the result; across it the viewport's size is taken as it is.
    const QSize s = QLayout::closestAcceptableSize(m_widget, view);
    if (m_orientation == Qt::Vertical)
        m_widget->resize(view.width(), std::max(s.height(), m_fillViewport ? view.height() : 0));
    else
        m_widget->resize(std::max(s.width(), m_fillViewport ? view.width() : 0), view.height());
    updateScrollBar();
}

void SemiScrollArea::updateScrollBar()
{
    if (!m_widget)
        return;
    const bool vertical = m_orientation == Qt::Vertical;
    const int extent = vertical ? viewport()->height() : viewport()->width();
    const int content = vertical ? m_widget->height() : m_widget->width();
    QScrollBar *scrollBar = bar();
    const int value = scrollBar->value();
    // Content that shrinks while scrolled leaves a gap past its end. The range is then kept wide
    // enough for the present value, so the view does not jump: with extent 100, content 150 and
    // value 80 the gap is 30 and the maximum is max(150, 180) - 100 = 80, not the usual 50.
    m_contentShort = value + extent - content > 0;
    scrollBar->setRange(0, std::max(content, extent + value) - extent);
    scrollBar->setSingleStep(std::max(extent / 10, 1));
    scrollBar->setPageStep(extent);
    placeWidget();
}

void SemiScrollArea::placeWidget()
{
    if (!m_widget)
        return;
    const int offset = -std::max(bar()->value(), 0);
    m_widget->move(m_orientation == Qt::Vertical ? QPoint(0, offset) : QPoint(offset, 0));
}

void SemiScrollArea::scrollContentsBy(int, int)
{
    placeWidget();
    // Scrolling back closes the gap, and the maximum follows the value down: in the same example
    // it is 60 at value 60, then 50 at value 40, where the flag clears.
    if (m_contentShort)
        updateScrollBar();
}

void SemiScrollArea::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    layOut();
}

bool SemiScrollArea::viewportEvent(QEvent *event)
{
    // A widget's updateGeometry posts its request to the parent, which is the viewport and not
    // this area.
    if (event->type() == QEvent::LayoutRequest && m_widget)
        layOut();
    return QAbstractScrollArea::viewportEvent(event);
}

void SemiScrollArea::wheelEvent(QWheelEvent *event)
{
    if (m_wheelEnabled)
        QAbstractScrollArea::wheelEvent(event);
}

QSize SemiScrollArea::minimumSizeHint() const
{
    const int e = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this)
                  + 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    if (!m_widget)
        return QSize(e + 50, 100);
    if (m_orientation == Qt::Vertical)
        return QSize(e + m_widget->minimumSizeHint().width(), 100);
    return QSize(100, e + m_widget->minimumSizeHint().height());
}

bool SemiScrollArea::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_widget) {
        switch (event->type()) {
        case QEvent::MouseButtonRelease:
        case QEvent::DragLeave:
        case QEvent::Drop:
            stopAutoScroll();
            break;
        case QEvent::MouseMove: {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            // With mouse tracking on, moves also arrive without a button held; those are no drag.
            if (mouse->buttons() != Qt::NoButton)
                checkAutoScroll(mouse->pos());
            break;
        }
        case QEvent::DragMove:
            checkAutoScroll(static_cast<QDragMoveEvent *>(event)->pos());
            break;
        case QEvent::Resize:
            updateScrollBar();
            break;
        default:
            break;
        }
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

void SemiScrollArea::checkAutoScroll(const QPoint &widgetPoint)
{
    if (!m_autoScroll || !m_widget)
        return;
    // The widget's own coordinates shift as it scrolls, while the margins lie at the viewport's
    // ends.
    const QPoint point = m_widget->mapTo(viewport(), widgetPoint);
    const bool vertical = m_orientation == Qt::Vertical;
    const int along = vertical ? point.y() : point.x();
    const int extent = vertical ? viewport()->height() : viewport()->width();
    // With a margin of 16 and an extent of 200, 15 scrolls back, 185 scrolls forward, and 16 to
    // 184 stop the timer.
    if (along < m_autoScrollMargin) {
        m_scrollForward = false;
    } else if (along > extent - m_autoScrollMargin) {
        m_scrollForward = true;
    } else {
        stopAutoScroll();
        return;
    }
    // The timer goes on scrolling while the pointer rests in the margin. A running one is kept, so
    // further moves change the direction without putting off the next step.
    if (m_timerId == -1)
        m_timerId = startTimer(100, Qt::CoarseTimer);
}

void SemiScrollArea::stopAutoScroll()
{
    if (m_timerId == -1)
        return;
    killTimer(m_timerId);
    m_timerId = -1;
}

void SemiScrollArea::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timerId) {
        QAbstractScrollArea::timerEvent(event);
        return;
    }
    QScrollBar *scrollBar = bar();
    if (m_scrollForward) {
        scrollBar->setValue(std::min(scrollBar->value() + m_autoScrollStep, scrollBar->maximum()));
        if (scrollBar->value() >= scrollBar->maximum())
            stopAutoScroll();
    } else {
        scrollBar->setValue(std::max(scrollBar->value() - m_autoScrollStep, scrollBar->minimum()));
        if (scrollBar->value() <= scrollBar->minimum())
            stopAutoScroll();
    }
}
