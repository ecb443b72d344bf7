#pragma once

#include "commands/abstractoperation.h"
#include "model/schedulerecurrence.h"

#include <QDate>

namespace Vesk {
class Schedule;
}

// Gives a schedule another recurrence. With the default until date, a schedule that did not
// repeat gets an until date a span after its first start that suits the recurrence.
class ChangeScheduleRecurrenceOp : public AbstractOperation<Vesk::Schedule>
{
public:
    ChangeScheduleRecurrenceOp(const Vesk::ScheduleRecurrence &recurrence, bool defaultUntil);
    // Sets the until date too: a recurrence the user had set before comes back with its own.
    ChangeScheduleRecurrenceOp(const Vesk::ScheduleRecurrence &recurrence, const QDate &until);

    QString text() const override;
    // Refuses the recurrence the schedule has; otherwise chooses the default until date.
    bool canApply(const Vesk::Schedule *schedule) const override;
    void apply(Vesk::Schedule *schedule) override;

private:
    bool m_defaultUntil;
    QDate m_givenUntil;
    Vesk::ScheduleRecurrence m_recurrence;
    // Chosen by canApply, which the pushing rule asks once before the push.
    mutable QDate m_until;
};
