/*
 * Adds or removes one exception date and flips its own direction on apply, so that the inherited
 * unapply, which calls apply again, does the opposite.
 */
#include "commands/changescheduleexceptionop.h"

#include "model/schedule.h"

#include <QCoreApplication>

ChangeScheduleExceptionOp::ChangeScheduleExceptionOp(const QDate &date, bool add) : m_add(add), m_date(date) {}

QString ChangeScheduleExceptionOp::text() const
{
    return QCoreApplication::translate("ScheduleOperations", "%1 a schedule exception")
        .arg(m_add ? QCoreApplication::translate("ScheduleOperations", "Add")
                   : QCoreApplication::translate("ScheduleOperations", "Remove"));
}

bool ChangeScheduleExceptionOp::canApply(const Vesk::Schedule *schedule) const
{
    // True when the date's presence is the opposite of what is wanted: adding needs it absent,
    // removing needs it present.
    return m_date.isValid() && (schedule->exceptionDates().count(m_date) != 0) != m_add;
}

void ChangeScheduleExceptionOp::apply(Vesk::Schedule *schedule)
{
    std::set<QDate> dates = schedule->exceptionDates();
    if (m_add)
        dates.insert(m_date);
    else
        dates.erase(m_date);
    schedule->setExceptionDates(dates);
    // apply does not test presence itself, so canApply must have agreed first; otherwise adding an
    // existing date would make undo erase it.
    m_add = !m_add;
}
