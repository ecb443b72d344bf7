#include "commands/movescheduleop.h"

#include "model/scheduleoperations.h"

#include <QCoreApplication>
#include <QDateTime>

#include <limits>

namespace {

const Vesk::Schedule::AstroTime ClockTimeForm{Vesk::Schedule::ClockTime, 0};

} // namespace

MoveScheduleOp::MoveScheduleOp(const QDateTime &start, bool moveEnd)
    : m_moveEnd(moveEnd), m_date(start.date()), m_time(start.time())
{
}

MoveScheduleOp::~MoveScheduleOp() = default;

QString MoveScheduleOp::text() const
{
    return QCoreApplication::translate("ScheduleOperations", "Move Schedule");
}

bool MoveScheduleOp::canApply(const Vesk::Schedule *schedule) const
{
    m_endOp.reset();
    const QDateTime start = schedule->startDateTime();
    const QDateTime end = schedule->endDateTime();
    // An end that cannot be worked out stays as it is rather than turning automatic.
    if (!start.isValid() || !end.isValid())
        return true;
    if (m_moveEnd) {
        const quint8 mode = schedule->endMode();
        if (mode == Vesk::Schedule::FixedEnd || (mode == Vesk::Schedule::AstronomicalEnd && m_time.isValid())) {
            const qint64 seconds = start.secsTo(end);
            if (seconds > 0 && seconds <= qint64(std::numeric_limits<quint32>::max()))
                m_endOp.reset(new ChangeScheduleEndTypeOp(quint32(seconds)));
        }
    } else if (schedule->endMode() == Vesk::Schedule::Duration) {
        m_endOp.reset(new ChangeScheduleEndTypeOp(end));
    }
    return true;
}

void MoveScheduleOp::apply(Vesk::Schedule *schedule)
{
    if (m_endOp)
        m_endOp->apply(schedule);

    const QDate date = schedule->startDate();
    schedule->setStartDate(m_date);
    m_date = date;

    // The drop time stays held while an astronomical start is; the way back needs it again.
    const QTime time = schedule->startTime();
    if (schedule->start() != ClockTimeForm) {
        m_astro = schedule->start();
        schedule->setStart(ClockTimeForm);
        schedule->setStartTime(m_time);
    } else if (m_astro != ClockTimeForm) {
        schedule->setStart(m_astro);
        schedule->setStartTime(QTime());
        m_astro = ClockTimeForm;
        m_time = time;
    } else {
        schedule->setStartTime(m_time);
        m_time = time;
    }

    // A fixed end the start passed is kept for the way back, unless the end operation owns the
    // end: it swaps the whole end, and a kept date would then land on its other value.
    VeskOperations::ScheduleDateMove dates{m_endOp ? QDate() : m_savedEnd, m_until};
    VeskOperations::moveScheduleDates(*schedule, dates);
    m_savedEnd = dates.savedEnd;
    m_until = dates.savedUntil;
}
