/*
 * Scrolls an area from a 50 ms timer for as long as the cursor stays in an edge band or beyond it.
 * Each tick reads the global cursor position, works out a target value per active direction and
 * moves the scroll bars, then reports the requested movement through scrolled. A direction whose
 * target equals its present value is dropped, and the timer ends with the last one, so start must
 * be called again to resume.
 */
#include "gui_kit/autoscrollcontroller.h"

#include "gui_kit/cursorposition.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QTimerEvent>
#include <algorithm>

namespace {
constexpr int tickInterval = 50;
}

AutoScrollController::AutoScrollController(QAbstractScrollArea *area, QObject *parent)
    : QObject(parent)
    , m_area(area)
{
}

bool AutoScrollController::isInEdgeBand(const QPoint &viewportPos) const
{
    if (!m_enabled || !m_area)
        return false;
    const QRect r = m_area->viewport()->rect();
    // QRect::right() is the last pixel inside, so a viewport 200 wide with bands of 16 has its
    // bands at x below 16 and from 183 on. Points outside the viewport count too.
    return viewportPos.x() < r.left() + m_bandLeft || viewportPos.x() >= r.right() - m_bandRight
        || viewportPos.y() < r.top() + m_bandTop || viewportPos.y() >= r.bottom() - m_bandBottom;
}

void AutoScrollController::start(int directions)
{
    if (!m_enabled)
        return;
    // A running timer is kept, so repeated calls during a drag change the directions without
    // delaying the next tick.
    if (m_timerId == 0)
        m_timerId = startTimer(tickInterval, Qt::CoarseTimer);
    m_directions = directions & Both;
}

void AutoScrollController::stop(int directions)
{
    m_directions &= ~directions;
    if (m_directions == 0)
        killTimer();
}

void AutoScrollController::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_timerId)
        tick();
    else
        QObject::timerEvent(event);
}

int AutoScrollController::step(int distanceOutside) const
{
    if (m_accelerationDistance <= 0)
        return m_baseStep;
    const double share = std::min(1.0, double(distanceOutside) / m_accelerationDistance);
    // With the default values a distance of 0 gives 16, 32 gives 16 + 48 * 0.5 = 40, and 64 or
    // more gives 64.
    return m_baseStep + static_cast<int>((m_maximumStep - m_baseStep) * share);
}

int AutoScrollController::target(int position, int low, int high, int bandLow, int bandHigh, int value) const
{
    // Inside the band but still within the viewport the distance is 0, which gives the base step.
    // The low edge is tested first and wins where the bands overlap.
    if (position < low + bandLow)
        return value - step(std::max(0, low - position));
    if (position >= high - bandHigh)
        return value + step(std::max(0, position - high));
    return value;
}

void AutoScrollController::killTimer()
{
    if (m_timerId != 0)
        QObject::killTimer(m_timerId);
    m_timerId = 0;
}

void AutoScrollController::tick()
{
    // The area may be destroyed while the timer runs; stopping both directions ends the timer.
    if (!m_area) {
        stop(Both);
        return;
    }
    const QPoint p = m_area->viewport()->mapFromGlobal(CursorPosition::instance()->pos());
    const QRect r = m_area->viewport()->rect();
    QScrollBar *horizontal = m_area->horizontalScrollBar();
    QScrollBar *vertical = m_area->verticalScrollBar();
    const int h = horizontal->value();
    const int v = vertical->value();
    const int targetH = (m_directions & Horizontal) ? target(p.x(), r.left(), r.right(), m_bandLeft, m_bandRight, h) : h;
    const int targetV = (m_directions & Vertical) ? target(p.y(), r.top(), r.bottom(), m_bandTop, m_bandBottom, v) : v;
    if (targetH == h) {
        // An inactive direction comes here too, since its target is its own value; clearing its
        // bit again changes nothing.
        m_directions &= ~Horizontal;
        if (!(m_directions & Vertical))
            killTimer();
    } else {
        horizontal->setValue(targetH);
    }
    if (targetV == v) {
        m_directions &= ~Vertical;
        if (m_directions == 0)
            killTimer();
    } else {
        vertical->setValue(targetV);
    }
    if (targetH != h || targetV != v)
        Q_EMIT scrolled(QPoint(targetH - h, targetV - v));
}
