/*
 * Toggles a schedule between the two kinds of start, with m_astro giving the direction: equal to
 * clockTime() it goes to clock time, otherwise to astronomical time.
 */
#include "commands/changeschedulestarttypeop.h"

#include <QCoreApplication>

QString ChangeScheduleStartTypeOp::text() const
{
    return isClockTime(m_astro) ? QCoreApplication::translate("ScheduleOperations", "Switch schedule start to time")
                                : QCoreApplication::translate("ScheduleOperations", "Switch schedule start to astro");
}

void ChangeScheduleStartTypeOp::apply(Vesk::Schedule *schedule)
{
    if (isClockTime(m_astro)) {
        m_astro = schedule->start();
        schedule->setStartTime(m_time);
        schedule->setStart(clockTime());
        m_time = QTime();
    } else {
        m_time = schedule->startTime();
        schedule->setStart(m_astro);
        schedule->setStartTime(QTime());
        // Set after m_astro has gone to the schedule; the marker sends the next apply back to
        // m_time.
        m_astro = clockTime();
    }
    VeskOperations::moveScheduleDates(*schedule, m_dates);
}
