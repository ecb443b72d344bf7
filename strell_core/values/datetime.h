#pragma once

#include <QtGlobal>

// The packed local date-time record stored by the archive streams (type code 35):
// seven bytes in this order, each 255 when unset except the weekday, which is then 7.
class DateTime
{
public:
    static constexpr quint32 typeId() { return 35; }
    static constexpr quint8 Unset = 255;
    static constexpr quint8 UnsetWeekday = 7;

    // The unset record.
    constexpr DateTime() = default;
    constexpr DateTime(quint8 second, quint8 minute, quint8 hour, quint8 weekday, quint8 dayIndex,
                       quint8 monthIndex, quint8 yearOffset)
        : second(second), minute(minute), hour(hour), weekday(weekday), dayIndex(dayIndex),
          monthIndex(monthIndex), yearOffset(yearOffset)
    {
    }

    // The local broken-down time of an instant (seconds since 1970, UTC); unset when the
    // conversion fails.
    static DateTime fromTime(qint64 time);
    // The instant of the local date and time in the record, the daylight-saving state left to
    // the system; the weekday is ignored. -1 when the C library cannot convert it.
    qint64 toTime() const;

    bool isValid() const
    {
        return second != Unset && minute != Unset && hour != Unset && weekday != UnsetWeekday
            && dayIndex != Unset && monthIndex != Unset && yearOffset != Unset;
    }

    friend bool operator==(const DateTime &a, const DateTime &b)
    {
        return a.second == b.second && a.minute == b.minute && a.hour == b.hour && a.weekday == b.weekday
            && a.dayIndex == b.dayIndex && a.monthIndex == b.monthIndex && a.yearOffset == b.yearOffset;
    }
    friend bool operator!=(const DateTime &a, const DateTime &b) { return !(a == b); }

    quint8 second = Unset;
    quint8 minute = Unset;
    quint8 hour = Unset;
    quint8 weekday = UnsetWeekday; // 0 = Sunday
    quint8 dayIndex = Unset;       // day of the month - 1
    quint8 monthIndex = Unset;     // month - 1
    quint8 yearOffset = Unset;     // year - 2000, modulo 256
};
