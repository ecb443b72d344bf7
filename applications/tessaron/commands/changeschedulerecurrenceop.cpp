/*
 * Exchanges a schedule's recurrence, and where one was chosen its until date, with the values held
 * in the operation. canApply has to run before apply, because it fills m_until from the given date
 * or from a span after the start date. While m_until is invalid, apply leaves the schedule's until
 * date alone.
 */
#include "commands/changeschedulerecurrenceop.h"

#include "model/schedule.h"

#include <QCoreApplication>

namespace {

QDate defaultUntil(const QDate &start, quint8 kind)
{
    using R = Vesk::ScheduleRecurrence;
    switch (kind) {
    case R::EveryNDays:
        return start.addDays(7);
    // A weekly schedule starting on 10 March runs until 10 April; addMonths falls back to the last
    // day of a shorter month, so 31 January gives the end of February.
    case R::Weekly:
        return start.addMonths(1);
    case R::MonthlyByWeekday:
    case R::MonthlyOnDay:
        return start.addMonths(6);
    case R::Yearly:
        return start.addYears(5);
    default:
        return start;
    }
}

} // namespace

ChangeScheduleRecurrenceOp::ChangeScheduleRecurrenceOp(const Vesk::ScheduleRecurrence &recurrence, bool defaultUntil)
    : m_defaultUntil(defaultUntil), m_recurrence(recurrence)
{
}

ChangeScheduleRecurrenceOp::ChangeScheduleRecurrenceOp(const Vesk::ScheduleRecurrence &recurrence, const QDate &until)
    : m_defaultUntil(false), m_givenUntil(until), m_recurrence(recurrence)
{
}

QString ChangeScheduleRecurrenceOp::text() const
{
    return QCoreApplication::translate("ScheduleOperations", "Change schedule recurrence");
}

bool ChangeScheduleRecurrenceOp::canApply(const Vesk::Schedule *schedule) const
{
    if (m_givenUntil.isValid()) {
        if (schedule->recurrence() == m_recurrence && schedule->untilDate() == m_givenUntil)
            return false;
        // A valid m_until is kept, because after an apply it holds the schedule's former date.
        if (!m_until.isValid())
            m_until = m_givenUntil;
        return true;
    }
    if (schedule->recurrence() == m_recurrence)
        return false;
    // A schedule that already repeats keeps its until date.
    if (m_defaultUntil && schedule->recurrence().kind == Vesk::ScheduleRecurrence::None)
        m_until = defaultUntil(schedule->startDate(), m_recurrence.kind);
    return true;
}

void ChangeScheduleRecurrenceOp::apply(Vesk::Schedule *schedule)
{
    if (m_until.isValid()) {
        const QDate until = schedule->untilDate();
        schedule->setUntilDate(m_until);
        m_until = until;
    }
    const Vesk::ScheduleRecurrence old = schedule->recurrence();
    schedule->setRecurrence(m_recurrence);
    m_recurrence = old;
}
