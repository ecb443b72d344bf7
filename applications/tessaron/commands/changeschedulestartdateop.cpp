/*
 * Exchanges the schedule's start date with m_date, so that applying again brings the old one back,
 * with m_dates carrying what the dependent dates need for that. These are moved last, once the new
 * start is set.
 */
#include "commands/changeschedulestartdateop.h"

#include "model/schedule.h"

#include <QCoreApplication>

ChangeScheduleStartDateOp::ChangeScheduleStartDateOp(const QDate &date) : AbstractOperation(true), m_date(date) {}

QString ChangeScheduleStartDateOp::text() const
{
    return QCoreApplication::translate("ScheduleOperations", "Change schedule start date");
}

void ChangeScheduleStartDateOp::apply(Vesk::Schedule *schedule)
{
    const QDate old = schedule->startDate();
    schedule->setStartDate(m_date);
    m_date = old;
    VeskOperations::moveScheduleDates(*schedule, m_dates);
}

bool ChangeScheduleStartDateOp::mergeWith(const AbstractOperation *other)
{
    return isMergeableLike(other);
}
