/*
 * Builds, checks, compares, matches and stores recurrences, with the kind deciding which parameter
 * bytes count. Bytes the kind does not use are ignored by the comparison and left out of the
 * stream. save and load must therefore branch on the kind in the same way, and a new kind needs a
 * case in both as well as in isValid and the comparison.
 */
#include "model/schedulerecurrence.h"

#include "streams/instream.h"
#include "streams/outstream.h"

namespace Vesk {

ScheduleRecurrence ScheduleRecurrence::everyNDays(quint16 n)
{
    // setDays splits n over both bytes: 300 becomes first = 44 and second = 1.
    ScheduleRecurrence r;
    r.kind = EveryNDays;
    r.setDays(n);
    return r;
}

ScheduleRecurrence ScheduleRecurrence::weekly(quint8 weekdayMask)
{
    return ScheduleRecurrence{Weekly, weekdayMask, 0};
}

ScheduleRecurrence ScheduleRecurrence::monthlyByWeekday(quint8 weekdayMask, quint8 weekFlags)
{
    return ScheduleRecurrence{MonthlyByWeekday, weekdayMask, weekFlags};
}

ScheduleRecurrence ScheduleRecurrence::monthlyOnDay(quint8 day)
{
    return ScheduleRecurrence{MonthlyOnDay, day, 0};
}

ScheduleRecurrence ScheduleRecurrence::yearly()
{
    return ScheduleRecurrence{Yearly, 0, 0};
}

// Checks only that the needed parameters are not zero, not that they are in range.
bool ScheduleRecurrence::isValid() const
{
    switch (kind) {
    case EveryNDays:
        return days() != 0;
    case Weekly:
    case MonthlyOnDay:
        return first != 0;
    case MonthlyByWeekday:
        return first != 0 && second != 0;
    default:
        return true;
    }
}

bool ScheduleRecurrence::operator!=(const ScheduleRecurrence &other) const
{
    if (kind != other.kind)
        return true;
    switch (kind) {
    case EveryNDays:
        return days() != other.days();
    case Weekly:
    case MonthlyOnDay:
        return first != other.first;
    case MonthlyByWeekday:
        return first != other.first || second != other.second;
    default:
        return false;
    }
}

// Other kinds keep their parameters; the returned kind tells the caller whether the value was
// taken.
quint8 ScheduleRecurrence::setDay(quint8 value)
{
    if (kind == Weekly || kind == MonthlyByWeekday)
        first = value;
    return kind;
}

bool ScheduleRecurrence::matchesWeekday(const QDate &date, quint8 mask)
{
    if (!date.isValid())
        return false;
    // Qt counts Monday as 1, so Wednesday tests bit 2.
    return (mask >> (date.dayOfWeek() - 1)) & 1;
}

bool ScheduleRecurrence::matchesMonthlyWeekday(const QDate &date, quint8 mask, quint8 weekFlags)
{
    if (!matchesWeekday(date, mask))
        return false;
    const int day = date.day();
    // The last-week flag can overlap the fourth: in a 30-day month day 24 satisfies both, while
    // day 29 satisfies only the last.
    return ((weekFlags & 0x01) && day < 8) || ((weekFlags & 0x02) && day >= 8 && day <= 14)
        || ((weekFlags & 0x04) && day >= 15 && day <= 21) || ((weekFlags & 0x08) && day >= 22 && day <= 28)
        || ((weekFlags & 0x10) && date.daysInMonth() - day <= 6);
}

void ScheduleRecurrence::save(OutStream &stream)
{
    stream << kind;
    switch (kind) {
    case EveryNDays:
        stream << days();
        break;
    case MonthlyByWeekday:
        stream << first << second;
        break;
    case Weekly:
    case MonthlyOnDay:
        stream << first;
        break;
    default:
        break;
    }
}

void ScheduleRecurrence::load(InStream &stream)
{
    // Clears both bytes because the stream holds only those the kind uses; old values would
    // otherwise survive.
    first = 0;
    second = 0;
    stream >> kind;
    switch (kind) {
    case EveryNDays: {
        quint16 n = 0;
        stream >> n;
        setDays(n);
        break;
    }
    case MonthlyByWeekday:
        stream >> first >> second;
        break;
    case Weekly:
    case MonthlyOnDay:
        stream >> first;
        break;
    default:
        break;
    }
}

} // namespace Vesk
