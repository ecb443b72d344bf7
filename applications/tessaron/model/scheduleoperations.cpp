/*
 * Makes and stores schedules, moves dates that a changed start has left behind, and lists the days
 * on which a schedule recurs. A new schedule needs its playlist set before addSchedule, which
 * records the link only for a playlist it already has. moveScheduleDates works on the start as
 * already changed and expects the same record when that change is undone. scheduleOccurrences
 * first clips the asked window to the series, then walks it in the way that suits the recurrence
 * kind.
 */
#include "model/scheduleoperations.h"

#include "model/schedule.h"
#include "model/showdatabaselayout.h"
#include "model/usagetracking.h"

#include "archive/editing.h"

#include <algorithm>
#include <functional>

namespace VeskOperations {

namespace {

// Walks the candidate dates of one recurrence kind in ascending order: next(date) gives the one
// after date, starting from the first candidate.
using Step = std::function<QDate(const QDate &)>;

// Dates before first are passed over, and the walk ends at end or at an invalid date. next has to
// return a later date, or the loop would not finish.
QList<QDate> collect(QDate date, const Step &next, const QDate &first, const QDate &end,
                     const std::set<QDate> &exceptions)
{
    QList<QDate> dates;
    for (; date.isValid() && date < end; date = next(date)) {
        if (date >= first && !exceptions.count(date))
            dates << date;
    }
    return dates;
}

// Serves the weekday patterns, which have no fixed step: takes is asked about each day of the
// half-open window.
QList<QDate> everyDay(const QDate &first, const QDate &end, const std::set<QDate> &exceptions,
                      const std::function<bool(const QDate &)> &takes)
{
    QList<QDate> dates;
    for (QDate date = first; date < end; date = date.addDays(1)) {
        if (takes(date) && !exceptions.count(date))
            dates << date;
    }
    return dates;
}

// Day d of the month of date, or of a later month when that month is too short for it.
QDate monthDay(int year, int month, int day)
{
    // A month that is too short gives an invalid date, which the caller drops, so day 31 yields
    // nothing in April.
    return QDate(year, month, 1).daysInMonth() >= day ? QDate(year, month, day) : QDate();
}

} // namespace

Archive::ObjectPtr<Vesk::Schedule> newSchedule(const QDateTime &start, quint32 durationSeconds)
{
    Archive::ObjectPtr<Vesk::Schedule> schedule(new Vesk::Schedule);
    schedule->setStartDate(start.date());
    schedule->setStartTime(start.time());
    schedule->setStart({Vesk::Schedule::ClockTime, 0});
    schedule->setEndMode(Vesk::Schedule::Duration);
    schedule->setDurationSeconds(durationSeconds);
    schedule->setFixedEnd(QDateTime());
    return schedule;
}

void addSchedule(const Archive::ObjectPtr<Vesk::Schedule> &schedule, Archive::ObjectId &id)
{
    // addObject fills in the id, and the playlist mark needs it, so the mark comes after the add.
    id = Archive::NoObject;
    Archive::addObject(Vesk::ShowArray::Schedule, id, schedule, 0);
    if (schedule->playlistId() != Archive::NoObject)
        setScheduleUsesPlaylist(qint32(schedule->playlistId()), id, true);
}

// The record decides the direction for each date separately: a saved date is put back and cleared,
// otherwise a date before the new start is saved and moved.
void moveScheduleDates(Vesk::Schedule &schedule, ScheduleDateMove &record)
{
    const QDateTime start = schedule.startDateTime();
    if (schedule.endMode() == Vesk::Schedule::FixedEnd) {
        const QDateTime end = schedule.fixedEnd();
        if (record.savedEnd.isValid()) {
            schedule.setFixedEnd(QDateTime(record.savedEnd, end.time(), Qt::UTC));
            record.savedEnd = QDate();
        } else if (start.isValid() && end.isValid() && end < start) {
            record.savedEnd = end.date();
            // The end keeps its clock time and takes the first day that puts it after the start.
            // With a start on 10 May at 20:00, an end at 22:00 lands on 10 May and one at 06:00 on
            // 11 May; equal times also go to the next day.
            const QDate day = start.time() < end.time() ? start.date() : start.date().addDays(1);
            schedule.setFixedEnd(QDateTime(day, end.time(), Qt::UTC));
        }
    }
    if (schedule.untilDate().isValid()) {
        if (!record.savedUntil.isValid()) {
            // An until date equal to the start date stays as it is, since the until date is itself
            // included.
            if (schedule.untilDate() < schedule.startDate()) {
                record.savedUntil = schedule.untilDate();
                schedule.setUntilDate(schedule.startDate().addDays(1));
            }
        } else {
            schedule.setUntilDate(record.savedUntil);
            record.savedUntil = QDate();
        }
    }
}

QList<QDate> scheduleOccurrences(const Vesk::Schedule &schedule, const QDate &from, const QDate &to)
{
    const Vesk::ScheduleRecurrence &recurrence = schedule.recurrence();
    const QDate start = schedule.startDate();
    if (!recurrence.isValid() || !start.isValid() || !from.isValid() || !to.isValid())
        return {};
    // The walks below use a half-open window, so the inclusive until date gets one day added to
    // become an exclusive end.
    const QDate first = std::max(start, from);
    // An open-ended series runs on to the window's end.
    const QDate end = schedule.untilDate().isValid() ? std::min(to, schedule.untilDate().addDays(1)) : to;
    if (!(first < end))
        return {};
    const std::set<QDate> &exceptions = schedule.exceptionDates();

    switch (recurrence.kind) {
    case Vesk::ScheduleRecurrence::EveryNDays: {
        const qint64 n = recurrence.days();
        // Rounds up to the first whole period at or after first; isValid has already ruled out n =
        // 0. From 1 May with n = 4 and first on 10 May, (9 + 3) / 4 = 3 periods give 13 May.
        const qint64 periods = (start.daysTo(first) + n - 1) / n;
        return collect(start.addDays(periods * n), [n](const QDate &d) { return d.addDays(n); }, first, end,
                       exceptions);
    }
    case Vesk::ScheduleRecurrence::Weekly:
        return everyDay(first, end, exceptions, [&](const QDate &d) {
            return Vesk::ScheduleRecurrence::matchesWeekday(d, recurrence.first);
        });
    case Vesk::ScheduleRecurrence::MonthlyByWeekday:
        return everyDay(first, end, exceptions, [&](const QDate &d) {
            return Vesk::ScheduleRecurrence::matchesMonthlyWeekday(d, recurrence.first, recurrence.second);
        });
    case Vesk::ScheduleRecurrence::MonthlyOnDay: {
        const int day = recurrence.first;
        QList<QDate> dates;
        // Starts at the first of the month, so the day may still fall before first and is checked
        // against both ends of the window.
        for (QDate month(first.year(), first.month(), 1); month < end; month = month.addMonths(1)) {
            const QDate date = monthDay(month.year(), month.month(), day);
            if (date.isValid() && date >= first && date < end && !exceptions.count(date))
                dates << date;
        }
        return dates;
    }
    case Vesk::ScheduleRecurrence::Yearly: {
        // From 29 February only leap years have the day: every fourth year.
        const int years = start.month() == 2 && start.day() == 29 ? 4 : 1;
        QList<QDate> dates;
        // Each date is counted from the start, not from the previous date. For a start on 29
        // February a step of one year would add 28 February in common years.
        for (int k = 0;; k += years) {
            const QDate date = start.addYears(k);
            if (!date.isValid() || date >= end)
                break;
            if (date >= first && !exceptions.count(date))
                dates << date;
        }
        return dates;
    }
    default:
        // A recurrence of kind None passes isValid and ends here without dates.
        return {};
    }
}

} // namespace VeskOperations
