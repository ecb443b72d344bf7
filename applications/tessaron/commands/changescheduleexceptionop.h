#pragma once

#include "commands/abstractoperation.h"

#include <QDate>

namespace Vesk {
class Schedule;
}

// Adds a date to a schedule's exception dates or removes one. Adding a date that is already
// there, or removing one that is not, is refused, so that undo never takes away a date the
// user had.
class ChangeScheduleExceptionOp : public AbstractOperation<Vesk::Schedule>
{
public:
    ChangeScheduleExceptionOp(const QDate &date, bool add);

    QString text() const override;
    bool canApply(const Vesk::Schedule *schedule) const override;
    void apply(Vesk::Schedule *schedule) override;

private:
    bool m_add;
    QDate m_date;
};
