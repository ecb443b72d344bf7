#pragma once

#include "commands/abstractoperation.h"
#include "commands/changescheduleendtypeop.h"
#include "model/schedule.h"

#include <QDate>
#include <QTime>

#include <memory>

class QDateTime;

// Moves a schedule's start to a dropped date-time as a clock-time start. Dragging the whole
// event (move-end) keeps its length as a duration; dragging only the start edge keeps its end
// where it is as a fixed end. The way back restores an astronomical start.
class MoveScheduleOp : public AbstractOperation<Vesk::Schedule>
{
public:
    MoveScheduleOp(const QDateTime &start, bool moveEnd);
    ~MoveScheduleOp() override;

    QString text() const override;
    // Always true; prepares the change of the end that the move needs.
    bool canApply(const Vesk::Schedule *schedule) const override;
    void apply(Vesk::Schedule *schedule) override;

private:
    bool m_moveEnd;
    QDate m_date;
    QTime m_time;
    QDate m_until;
    QDate m_savedEnd;
    Vesk::Schedule::AstroTime m_astro;
    // Made by canApply, which the pushing rule asks once before the push.
    mutable std::unique_ptr<ChangeScheduleEndTypeOp> m_endOp;
};
