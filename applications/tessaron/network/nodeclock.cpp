/*
 * Runs ticks on a QTimer that startTicks() makes anew; the timer is also the connection's context,
 * so destroying it ends the calls and releases the tick function.
 */
#include "network/nodeclock.h"

#include "utils/timing.h"

#include <QTimer>

NodeClock::NodeClock() = default;

NodeClock::~NodeClock() = default;

uint64_t NodeClock::now() const
{
    return tickCount64();
}

void NodeClock::startTicks(int interval, std::function<void()> tick)
{
    m_timer = std::make_unique<QTimer>();
    m_timer->setTimerType(Qt::CoarseTimer);
    m_timer->setInterval(interval);
    QObject::connect(m_timer.get(), &QTimer::timeout, m_timer.get(), std::move(tick));
    m_timer->start();
}

void NodeClock::stopTicks()
{
    m_timer.reset();
}
