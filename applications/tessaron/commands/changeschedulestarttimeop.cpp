/*
 * Exchanges both parts of a schedule's start, clock time and astronomical time, with the pair held
 * here, so a further apply reverses the change. The value {ClockTime, 0} marks a clock start and
 * selects the branch in apply.
 */
#include "commands/changeschedulestarttimeop.h"

#include <QCoreApplication>

ChangeScheduleStartTimeOp::ChangeScheduleStartTimeOp(const Vesk::Schedule::AstroTime &start)
    : AbstractOperation(true), m_astro(start)
{
}

ChangeScheduleStartTimeOp::ChangeScheduleStartTimeOp(const QTime &time)
    : AbstractOperation(true), m_time(time), m_astro(clockTime())
{
}

QString ChangeScheduleStartTimeOp::text() const
{
    return QCoreApplication::translate("ScheduleOperations", "Change schedule start");
}

void ChangeScheduleStartTimeOp::apply(Vesk::Schedule *schedule)
{
    // Both old values are read before the setters run, since either branch overwrites both.
    const QTime time = schedule->startTime();
    const Vesk::Schedule::AstroTime astro = schedule->start();
    if (isClockTime(m_astro)) {
        schedule->setStartTime(m_time);
        schedule->setStart(clockTime());
    } else {
        schedule->setStart(m_astro);
        schedule->setStartTime(QTime());
    }
    m_time = time;
    m_astro = astro;
    VeskOperations::moveScheduleDates(*schedule, m_dates);
}

bool ChangeScheduleStartTimeOp::mergeWith(const AbstractOperation *other)
{
    return isMergeableLike(other);
}
