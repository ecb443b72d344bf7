#pragma once

#include "commands/abstractoperation.h"
#include "model/scheduleoperations.h"

#include <QDate>

namespace Vesk {
class Schedule;
}

// Gives a schedule another start date; a fixed end or until date the new start leaves behind
// moves after it, and comes back with the old start.
class ChangeScheduleStartDateOp : public AbstractOperation<Vesk::Schedule>
{
public:
    explicit ChangeScheduleStartDateOp(const QDate &date);

    QString text() const override;
    void apply(Vesk::Schedule *schedule) override;
    bool mergeWith(const AbstractOperation *other) override;

private:
    VeskOperations::ScheduleDateMove m_dates;
    QDate m_date;
};
