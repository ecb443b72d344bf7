/*
 * Shakes a line edit sideways by moving its left and right margins along a sine wave, driven by a
 * timer for two full turns.
 */
#include "controllers/shakinglineedit.h"

#include <QTimerEvent>

#include <cmath>

namespace {

constexpr int tickMs = 7;
constexpr unsigned stepDegrees = 20;
constexpr unsigned endDegrees = 720;
constexpr double amplitude = 25.0;

} // namespace

void ShakingLineEdit::shake()
{
    // A call during a shake starts the movement over on the running timer.
    m_angle = 0;
    if (m_timerId == 0)
        m_timerId = startTimer(tickMs, Qt::CoarseTimer);
}

void ShakingLineEdit::stopShake()
{
    if (m_timerId == 0)
        return;
    killTimer(m_timerId);
    m_timerId = 0;
    setContentsMargins(0, 0, 0, 0);
}

void ShakingLineEdit::timerEvent(QTimerEvent *event)
{
    if (m_timerId == 0 || event->timerId() != m_timerId) {
        QLineEdit::timerEvent(event);
        return;
    }
    m_angle += stepDegrees;
    if (m_angle >= endDegrees) {
        killTimer(m_timerId);
        m_timerId = 0;
        m_angle = 0;
        setContentsMargins(0, 0, 0, 0);
        return;
    }
    // At 100 degrees the offset is 24, a left margin; at 260 it is -24, a right margin of 24.
    const int offset = static_cast<int>(std::sin(m_angle * M_PI / 180.0) * amplitude);
    setContentsMargins(offset > 0 ? offset : 0, 0, offset < 0 ? -offset : 0, 0);
}
