/*
 * Switches how a schedule ends and takes the replaced end into the same three members, so a second
 * apply brings it back. At most one of duration, astronomical time and fixed end is set; with none
 * set the operation stands for the automatic end.
 */
#include "commands/changescheduleendtypeop.h"

#include <QCoreApplication>

namespace {

bool isClockTime(const Vesk::Schedule::AstroTime &astro)
{
    return astro == Vesk::Schedule::AstroTime{Vesk::Schedule::ClockTime, 0};
}

} // namespace

ChangeScheduleEndTypeOp::ChangeScheduleEndTypeOp() : AbstractOperation(true) {}

ChangeScheduleEndTypeOp::ChangeScheduleEndTypeOp(const Vesk::Schedule::AstroTime &end)
    : AbstractOperation(true), m_astro(end)
{
}

ChangeScheduleEndTypeOp::ChangeScheduleEndTypeOp(const QDateTime &end) : AbstractOperation(true), m_end(end) {}

ChangeScheduleEndTypeOp::ChangeScheduleEndTypeOp(quint32 durationSeconds)
    : AbstractOperation(true), m_duration(durationSeconds)
{
}

QString ChangeScheduleEndTypeOp::text() const
{
    // Describes the end currently held, which is the new one before apply and the replaced one
    // after it.
    if (!isClockTime(m_astro))
        return QCoreApplication::translate("ScheduleOperations", "Switch schedule end to astro");
    if (m_end.isValid())
        return QCoreApplication::translate("ScheduleOperations", "Switch schedule end to time");
    if (m_duration != 0)
        return QCoreApplication::translate("ScheduleOperations", "Switch schedule end to duration");
    return QCoreApplication::translate("ScheduleOperations", "Switch schedule end to auto");
}

void ChangeScheduleEndTypeOp::apply(Vesk::Schedule *schedule)
{
    using S = Vesk::Schedule;
    // The new end is copied out first, because the members are cleared and refilled with the
    // schedule's present end. With 3600 seconds stored and a fixed end to set, m_duration becomes
    // 3600 and m_end empty; the next apply then restores the 3600 seconds and holds the fixed end.
    const quint32 duration = m_duration;
    const S::AstroTime astro = m_astro;
    const QDateTime end = m_end;

    m_duration = 0;
    m_end = QDateTime();
    m_astro = S::AstroTime();
    switch (schedule->endMode()) {
    case S::Duration:
        m_duration = schedule->durationSeconds();
        break;
    case S::FixedEnd:
        m_end = schedule->fixedEnd();
        break;
    case S::AstronomicalEnd:
        m_astro = schedule->end();
        break;
    // An automatic end leaves the three members empty, which the chain below reads as automatic on
    // the way back. This needs a default AstroTime to equal ClockTime with 0.
    default:
        break;
    }

    if (duration != 0) {
        schedule->setEndMode(S::Duration);
        schedule->setDurationSeconds(duration);
        schedule->setFixedEnd(QDateTime());
    } else if (!isClockTime(astro)) {
        schedule->setEndMode(S::AstronomicalEnd);
        schedule->setEnd(astro);
        schedule->setFixedEnd(QDateTime());
    } else if (!end.isNull()) {
        schedule->setEndMode(S::FixedEnd);
        schedule->setFixedEnd(end);
    } else {
        schedule->setEndMode(S::Automatic);
        schedule->setFixedEnd(QDateTime());
        schedule->setDurationSeconds(AutomaticSeconds);
    }
}

bool ChangeScheduleEndTypeOp::mergeWith(const AbstractOperation *other)
{
    // Nothing is taken from other, so this operation keeps the end it replaced itself and undo
    // skips the intermediate ones.
    return isMergeableLike(other);
}
