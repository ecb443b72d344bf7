/*
 * Converts between instants and the packed local record through the C library's time zone rules.
 */
#include "values/datetime.h"

#include <ctime>

DateTime DateTime::fromTime(qint64 time)
{
    const time_t t = time_t(time);
    struct tm local = {};
    if (!localtime_r(&t, &local))
        return DateTime();
    // The year is kept in one byte: 2024 is stored as 24, while 1999 wraps to 255 and so reads as
    // unset.
    return DateTime(quint8(local.tm_sec), quint8(local.tm_min), quint8(local.tm_hour), quint8(local.tm_wday),
                    quint8(local.tm_mday - 1), quint8(local.tm_mon), quint8(local.tm_year + 1900 - 2000));
}

qint64 DateTime::toTime() const
{
    struct tm local = {};
    local.tm_sec = second;
    local.tm_min = minute;
    local.tm_hour = hour;
    local.tm_mday = dayIndex + 1;
    local.tm_mon = monthIndex;
    local.tm_year = yearOffset + 100;
    local.tm_isdst = -1;
    // mktime() normalises fields that are out of range instead of rejecting them: 31 April becomes
    // 1 May.
    return qint64(mktime(&local));
}
