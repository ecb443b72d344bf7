#pragma once

#include "commands/abstractoperation.h"
#include "model/schedule.h"

#include <QDateTime>

// Ends a schedule after a duration, at a fixed date-time, at an astronomical time or
// automatically, keeping the end it replaces for the way back. A duration of 0 is the
// automatic end.
class ChangeScheduleEndTypeOp : public AbstractOperation<Vesk::Schedule>
{
public:
    // The automatic end.
    ChangeScheduleEndTypeOp();
    explicit ChangeScheduleEndTypeOp(const Vesk::Schedule::AstroTime &end);
    explicit ChangeScheduleEndTypeOp(const QDateTime &end);
    explicit ChangeScheduleEndTypeOp(quint32 durationSeconds);

    QString text() const override;
    void apply(Vesk::Schedule *schedule) override;
    bool mergeWith(const AbstractOperation *other) override;

    // The automatic end still fills the duration place.
    static constexpr quint32 AutomaticSeconds = 1800;

private:
    quint32 m_duration = 0;
    QDateTime m_end;
    Vesk::Schedule::AstroTime m_astro;
};
