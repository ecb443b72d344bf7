#pragma once

#include "commands/abstractoperation.h"
#include "model/schedule.h"
#include "model/scheduleoperations.h"

#include <QTime>

// Starts a schedule at a clock time, or at an astronomical time (the clock time then invalid);
// a fixed end or until date the new start leaves behind moves after it, and comes back with the
// old start.
class ChangeScheduleStartTimeOp : public AbstractOperation<Vesk::Schedule>
{
public:
    explicit ChangeScheduleStartTimeOp(const Vesk::Schedule::AstroTime &start);
    explicit ChangeScheduleStartTimeOp(const QTime &time);

    QString text() const override;
    void apply(Vesk::Schedule *schedule) override;
    bool mergeWith(const AbstractOperation *other) override;

protected:
    static bool isClockTime(const Vesk::Schedule::AstroTime &astro) { return astro == clockTime(); }
    static Vesk::Schedule::AstroTime clockTime() { return {Vesk::Schedule::ClockTime, 0}; }

    VeskOperations::ScheduleDateMove m_dates;
    QTime m_time;
    Vesk::Schedule::AstroTime m_astro;
};
