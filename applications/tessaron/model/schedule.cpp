/*
 * Works out in UTC when a schedule starts and ends, for its first run and for a repeat on a given
 * date, and streams its settings. A start is either a clock time or an astronomical event with an
 * offset; the end mode decides how the end follows from it. An invalid QDateTime means that no
 * time could be found. save() and load() carry only the fields the chosen modes use, so their
 * branches must match.
 */
#include "model/schedule.h"

#include "model/scheduletimes.h"

#include "streams/instream.h"
#include "streams/outstream.h"
#include "streams/streamcontainers.h"

namespace Vesk {

namespace {

constexpr qint64 AutomaticEndSeconds = 1800;
// Events move by about a day per day: a few days always find one after any time.
constexpr qint32 MaximumSearchDays = 8;

QDateTime at(const QDate &date, const QTime &time)
{
    return QDateTime(date, time, Qt::UTC);
}

} // namespace

Schedule::Schedule() = default;
Schedule::~Schedule() = default;

quint32 Schedule::typeId() const
{
    return TypeCode;
}

Schedule *Schedule::clone() const
{
    return new Schedule(*this);
}

void Schedule::setRecurrence(const ScheduleRecurrence &recurrence)
{
    // A repeating schedule needs a last date: starting on 1 May, it gets 2 May. An until date
    // already set is kept, and the start date should be set before this call.
    if (recurrence.kind != ScheduleRecurrence::None && !m_untilDate.isValid())
        m_untilDate = m_startDate.addDays(1);
    m_recurrence = recurrence;
}

// Takes the first event later than notBefore on the given date, trying up to eight days. With
// notBefore 22:00, an event at 20:30 that day is skipped and the next day's is taken. The offset
// is added after this test, so it is the event itself that is compared. An invalid event time ends
// the search at once.
QDateTime Schedule::astroDateTime(const AstroTime &astro, const QDate &date, const QTime &notBefore, qint32 days)
{
    for (qint32 k = days; k < days + MaximumSearchDays; ++k) {
        const QDateTime t = astroEventTime(astro.event, date.addDays(k));
        if (!t.isValid())
            return QDateTime();
        if (notBefore.isValid() && t <= at(date, notBefore))
            continue;
        return t.addSecs(qint64(astro.offsetMinutes) * 60);
    }
    return QDateTime();
}

QDateTime Schedule::startDateTime() const
{
    if (m_start.event == ClockTime)
        return at(m_startDate, m_startTime);
    return astroDateTime(m_start, m_startDate, QTime(), 0);
}

// The result is either later than the start or invalid; a zero duration or a fixed end before the
// start gives the latter.
QDateTime Schedule::endDateTime() const
{
    const QDateTime start = startDateTime();
    QDateTime end;
    switch (m_endMode) {
    case Duration:
        end = start.addSecs(m_duration);
        break;
    case FixedEnd:
        end = m_fixedEnd;
        break;
    case AstronomicalEnd:
        // Searches from the computed start rather than m_startDate, because the offset may have
        // moved the start to another day.
        end = astroDateTime(m_end, start.date(), start.time(), 0);
        break;
    case Automatic:
        end = start.addSecs(AutomaticEndSeconds);
        break;
    default:
        return QDateTime();
    }
    return start.isValid() && end.isValid() && start < end ? end : QDateTime();
}

std::pair<QDateTime, QDateTime> Schedule::occurrenceOn(const QDate &date, const QDateTime &firstStart,
                                                       const QDateTime &firstEnd) const
{
    const QDateTime start =
        m_start.event == ClockTime ? at(date, firstStart.time()) : astroDateTime(m_start, date, QTime(), 0);
    QDateTime end;
    // A clock start without an astronomical end, or a fixed duration, repeats the first run's
    // length: 22:00 to 01:00 is 10800 seconds on each date. An astronomical end is searched anew
    // after this start. Otherwise the start is astronomical, and the first end moves by whole
    // days: a 23:00 end on 1 May becomes 23:00 on 4 May for a run three days later.
    if ((m_start.event == ClockTime && m_endMode != AstronomicalEnd) || m_endMode == Duration)
        end = start.addSecs(firstStart.secsTo(firstEnd));
    else if (m_endMode == AstronomicalEnd)
        end = astroDateTime(m_end, start.date(), start.time(), 0);
    else
        end = firstEnd.addDays(firstStart.date().daysTo(date));
    // Unlike endDateTime(), this does not test that the end is valid and after the start; that is
    // left to the caller.
    return {start, end};
}

void Schedule::save(OutStream &stream)
{
    stream << m_startDate;
    const bool astronomical = m_start.event != ClockTime;
    // The flag goes first so that load() knows which form of start follows.
    stream << astronomical;
    if (astronomical)
        stream << m_start.event << m_start.offsetMinutes;
    else
        stream << m_startTime;
    stream << m_endMode;
    switch (m_endMode) {
    case Duration:
        stream << m_duration;
        break;
    case FixedEnd:
        stream << m_fixedEnd;
        break;
    case AstronomicalEnd:
        stream << m_end.event << m_end.offsetMinutes;
        break;
    default:
        break;
    }
    Archive::writeRecord(stream, m_recurrence);
    // A schedule that does not repeat writes neither field, so its until date comes back invalid.
    if (m_recurrence.kind != ScheduleRecurrence::None) {
        stream << m_untilDate;
        Archive::writeElement(stream, m_exceptionDates);
    }
    stream << m_playlistId;
}

void Schedule::load(InStream &stream)
{
    bool astronomical = false;
    stream >> m_startDate >> astronomical;
    // The stream holds only one form of start, so both are reset; a leftover event would make
    // startDateTime() ignore the clock time just read.
    m_start = AstroTime();
    m_startTime = QTime();
    if (astronomical)
        stream >> m_start.event >> m_start.offsetMinutes;
    else
        stream >> m_startTime;
    stream >> m_endMode;
    switch (m_endMode) {
    case Duration:
        stream >> m_duration;
        break;
    case FixedEnd:
        stream >> m_fixedEnd;
        break;
    case AstronomicalEnd:
        stream >> m_end.event >> m_end.offsetMinutes;
        break;
    default:
        break;
    }
    Archive::readRecord(stream, m_recurrence);
    // Cleared beforehand because a schedule that does not repeat has nothing in the stream to
    // overwrite them.
    m_untilDate = QDate();
    m_exceptionDates.clear();
    if (m_recurrence.kind != ScheduleRecurrence::None) {
        stream >> m_untilDate;
        Archive::readElement(stream, m_exceptionDates);
    }
    stream >> m_playlistId;
}

} // namespace Vesk
