/*
 * Works out when a sun event happens on a date, in the wall-clock time of the location. With a
 * schedule view state, the astronomical clock's seconds for the day are shifted by the location's
 * offset and, between its two daylight-saving transitions, by one more hour. Without one, the
 * astronomical clock's own event functions answer. Nothing is cached here, so changed location
 * data counts from the next call.
 */
#include "model/scheduletimes.h"

#include "lx_objects/locationdata.h"
#include "model/scheduleviewstate.h"
#include "model/showdatabaselayout.h"

#include "archive/databases.h"
#include "archive/objectaccess.h"
#include "values/astroclock.h"

namespace Vesk {

namespace {

// Values of a rule's timeReference; with a value other than these two the rule's minutes are used
// unchanged.
constexpr quint8 UtcReference = 2;
constexpr quint8 LocalStandardReference = 1;

QDateTime atMidnight(const QDate &date)
{
    return QDateTime(date, QTime(0, 0), Qt::UTC);
}

// Nothing to read before a location exists.
Archive::ObjectPtr<ScheduleViewState> scheduleViewState()
{
    if (!Archive::findArray(ShowArray::UserInterfaceState, 0))
        return Archive::ObjectPtr<ScheduleViewState>();
    return Archive::findObject(ShowArray::UserInterfaceState, FixedObject::ScheduleViewState, 0);
}

} // namespace

// A rule with a day means the first matching weekday on or after it; day 0 means the last matching
// weekday of the month. For Sunday (0 here, 7 in Qt) and day 0, March 2025 steps back from Monday
// 31 to 30 March.
QDateTime dstTransition(const DaylightSavingRule &rule, qint32 year, qint32 gmtOffsetMinutes, bool endRule)
{
    const int weekday = rule.weekday == 0 ? 7 : rule.weekday;
    QDate date;
    if (rule.day != 0) {
        date = QDate(year, rule.month, rule.day);
        for (int step = 0; step < 7 && date.isValid() && date.dayOfWeek() != weekday; ++step)
            date = date.addDays(1);
        // Seven steps meet every real weekday, so this holds only for a weekday out of range; the
        // walk is then undone.
        if (date.isValid() && date.dayOfWeek() != weekday)
            date = QDate(year, rule.month, rule.day);
    } else {
        const QDate first(year, rule.month, 1);
        if (first.isValid()) {
            date = QDate(year, rule.month, first.daysInMonth());
            for (int step = 0; step < 7 && date.dayOfWeek() != weekday; ++step)
                date = date.addDays(-1);
            if (date.dayOfWeek() != weekday)
                date = QDate(year, rule.month, first.daysInMonth());
        }
    }
    if (!date.isValid())
        return QDateTime();
    qint64 minutes = rule.minutes;
    // At the end rule clocks still run an hour ahead, so UTC minutes get that hour too: 60 minutes
    // at offset 60 become 02:00 for the start and 03:00 for the end.
    if (rule.timeReference == UtcReference)
        minutes += gmtOffsetMinutes + (endRule ? 60 : 0);
    else if (rule.timeReference == LocalStandardReference && endRule)
        minutes -= 60;
    return atMidnight(date).addSecs(minutes * 60);
}

QDateTime astroClockEventTime(quint8 event, const QDate &date)
{
    if (!date.isValid())
        return QDateTime();
    // The clock counts days and months from 0, years from 2000 and Sunday as 0, so 15 March 2025
    // goes in as 14, 2, 25 with weekday 6. The return below reverses this.
    const DateTime noon(0, 0, 12, quint8(date.dayOfWeek() % 7), quint8(date.day() - 1), quint8(date.month() - 1),
                        quint8(date.year() - 2000));
    AstroClock &clock = AstroClock::instance();
    DateTime result;
    switch (event) {
    case 0: result = clock.nauticalDawn(noon); break;
    case 1: result = clock.civilDawn(noon); break;
    case 2: result = clock.sunrise(noon); break;
    case 3: result = clock.sunset(noon); break;
    case 4: result = clock.civilDusk(noon); break;
    case 5: result = clock.nauticalDusk(noon); break;
    default: break;
    }
    if (!result.isValid())
        return QDateTime();
    return QDateTime(QDate(result.yearOffset + 2000, result.monthIndex + 1, result.dayIndex + 1),
                     QTime(result.hour, result.minute, result.second), Qt::UTC);
}

QDateTime astroEventTime(quint8 event, const QDate &date)
{
    const Archive::ObjectPtr<ScheduleViewState> state = scheduleViewState();
    if (!state.isValid())
        return astroClockEventTime(event, date);
    if (!date.isValid() || event >= AstroClock::EventCount)
        return QDateTime();
    // The sun table entry of the following day.
    const QDate next = date.addDays(1);
    // Only this lookup uses the following day; the result and the daylight-saving rules stay with
    // date.
    const auto times = AstroClock::instance().computeDay(next.month() - 1, next.day() - 1);
    // Maps the schedule's event numbers to the clock's own enumerators, so the two orders need not
    // agree.
    static constexpr AstroClock::Event order[] = {AstroClock::NauticalDawn, AstroClock::CivilDawn, AstroClock::Sunrise,
                                                  AstroClock::Sunset,       AstroClock::CivilDusk, AstroClock::NauticalDusk};
    const qint32 seconds = times[size_t(order[event])];
    if (seconds == AstroClock::NoEvent)
        return QDateTime();
    const LocationData &location = state->locationData();
    QDateTime result = atMidnight(date).addSecs(qint64(seconds) + qint64(location.gmtOffset) * 60);
    if (location.daylightSaving && location.daylightSavingStart.month != 0 && location.daylightSavingEnd.month != 0) {
        const QDateTime start = dstTransition(location.daylightSavingStart, date.year(), location.gmtOffset, false);
        const QDateTime end = dstTransition(location.daylightSavingEnd, date.year(), location.gmtOffset, true);
        if (start.isValid() && end.isValid()) {
            // When the start falls later in the year than the end, summer time spans the new year,
            // so January counts through result <= end. The test uses result before the hour is
            // added.
            const bool summer = start < end ? (start < result && result < end) : (result <= end || result >= start);
            if (summer)
                result = result.addSecs(3600);
        }
    }
    return result;
}

} // namespace Vesk
