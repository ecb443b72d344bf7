/*
 * Computes the sun's rising, setting and twilight times for a position and keeps the six results
 * of one day in a cache. setLocation() turns the position into 16.16 fixed-point numbers, which
 * must be in place before recompute() runs. recompute() gets the events from computeDay() as
 * seconds from a UTC midnight, finds which midnight is meant and stores local date-times. The
 * getters go through event(), which recomputes when the cached entry does not match the date.
 */
#include "values/astroclock.h"

#include "values/astroclocktables.h"

#include <cmath>
#include <limits>
#include <ctime>

namespace {

// The sine of each depression angle, scaled by 2^32: sunrise and sunset 0.833°, civil 6°,
// nautical 12°.
constexpr qint64 Depressions[3] = {0x3B80000, 0x1AC20000, 0x35390000};
constexpr qint64 NoonMinutes = 0x2D00000; // 720 minutes, 16.16

// Degrees, minutes and seconds become 16.16 degrees: 52° 30' is 52 * 65536 + 32768 = 3440640. The
// flag makes the value negative.
qint32 fixedFromDms(const GeoCoord &coord)
{
    const qint32 value = (qint32(coord.seconds) * 65536) / 3600 + (qint32(coord.minutes) * 65536) / 60
        + qint32(coord.degrees) * 65536;
    return coord.flag ? -value : value;
}

// Truncates toward zero; a latitude at a pole makes the tangent too large for 16.16.
qint32 toFixed(float value)
{
    const float scaled = value * 65536.0f;
    // Converting an out-of-range float to an integer is undefined, so the value is clamped first.
    // The negated comparison also catches NaN, which gives the minimum.
    if (!(scaled > -2147483648.0f))
        return std::numeric_limits<qint32>::min();
    if (!(scaled < 2147483648.0f))
        return std::numeric_limits<qint32>::max();
    return qint32(scaled);
}

// Rounds 16.16 minutes to the nearest whole minute, then gives seconds: 660.5 minutes become 661,
// or 39660 seconds.
qint64 roundedMinutesInSeconds(qint64 fixedMinutes)
{
    return ((fixedMinutes + 0x8000) >> 16) * 60;
}

} // namespace

AstroClock &AstroClock::instance()
{
    static AstroClock clock;
    return clock;
}

AstroClock::AstroClock() = default;

void AstroClock::setLocation(const GeoCoord &latitude, const GeoCoord &longitude, const DateTime &date)
{
    float degrees = float(latitude.degrees) + float(latitude.minutes) / 60.0f + float(latitude.seconds) / 3600.0f;
    if (latitude.flag)
        degrees = -degrees;
    const float radians = degrees * 0.017453292f;
    m_cosLatitude = toFixed(std::cos(radians));
    m_tanLatitude = toFixed(std::tan(radians));
    m_longitude = fixedFromDms(longitude);
    reset(date);
}

void AstroClock::reset(const DateTime &date)
{
    // Cleared first because recompute() returns early on a date it cannot convert, and events of
    // the old position would otherwise remain.
    m_cache.fill(DateTime());
    recompute(date);
}

std::array<qint32, AstroClock::EventCount> AstroClock::computeDay(int monthIndex, int dayIndex) const
{
    std::array<qint32, EventCount> results;
    results.fill(NoEvent);
    if (monthIndex < 0 || monthIndex > 11 || dayIndex < 0 || dayIndex > 30)
        return results;
    const qint32 *sun = AstroTables::sunTable[monthIndex][dayIndex];
    // The product of two 16.16 numbers has 32 fraction bits; adding 0x8000 and shifting by 16
    // rounds it back to 16.16.
    const qint64 c = (qint64(m_cosLatitude) * sun[1] + 0x8000) >> 16;
    const qint64 t = -((qint64(m_tanLatitude) * sun[2] + 0x8000) >> 16);
    // At the poles the model has no answer: no event.
    if (c == 0)
        return results;
    // The sun moves 1° in 4 minutes, and positive longitudes lie east: at 15° noon is 720 - 60 =
    // 660 minutes, 11:00 UTC, before the equation of time is taken off. solarNoonSeconds() repeats
    // this formula, and the two must stay alike.
    const qint64 noon = NoonMinutes - 4 * qint64(m_longitude) - sun[0];
    const qint32 *arcCos = AstroTables::arcCosTable;
    for (int pair = 0; pair < 3; ++pair) {
        // The cosine of the hour angle at which the sun reaches this depression. Dividing a value
        // scaled by 2^32 by the 16.16 number c gives 16.16 again.
        const qint64 x = t - Depressions[pair] / c;
        const qint64 a = x + 0x10000;
        // A cosine outside -1 to 1 means the sun does not reach this depression that day, so the
        // pair stays NoEvent.
        if (a < 0 || a > 0x20000)
            continue;
        // Maps the cosine to a table position with a 16-bit fraction for interpolation. A cosine
        // of 0 gives a = 0x10000 and entry 511, which is 90°, so the events lie 360 minutes either
        // side of noon. A cosine of 1 gives the last entry, 1022, which has no successor to read.
        const qint64 k = a * 511;
        const qint64 i = k >> 16;
        const qint64 f = k & 0xFFFF;
        const qint64 next = i + 1 < AstroTables::ArcCosEntries ? arcCos[i + 1] : arcCos[i];
        const qint64 hourAngle = arcCos[i] + (((next - arcCos[i]) * f + 0x8000) >> 16);
        const qint64 minutes = 4 * hourAngle;
        // The order of Depressions must match the Event pairs: a morning event at the even index,
        // its evening event at the odd one.
        results[size_t(2 * pair)] = qint32(roundedMinutesInSeconds(noon - minutes));
        results[size_t(2 * pair + 1)] = qint32(roundedMinutesInSeconds(noon + minutes));
    }
    return results;
}

qint64 AstroClock::solarNoonSeconds(int monthIndex, int dayIndex) const
{
    const qint32 *sun = AstroTables::sunTable[monthIndex][dayIndex];
    return roundedMinutesInSeconds(NoonMinutes - 4 * qint64(m_longitude) - sun[0]);
}

void AstroClock::recompute(const DateTime &date)
{
    const qint64 time = date.toTime();
    if (time == -1)
        return;
    const time_t t = time_t(time);
    struct tm local = {};
    if (!localtime_r(&t, &local))
        return;
    const std::array<qint32, EventCount> results = computeDay(local.tm_mon, local.tm_mday - 1);
    // The results count from 00:00 UTC of some day: take the UTC day whose solar noon lies
    // nearest to 12:00 of the local date, so that zones far from their longitude's time (UTC+13
    // east or west of the date line) get the events of the date asked for.
    struct tm localNoon = local;
    localNoon.tm_hour = 12;
    localNoon.tm_min = 0;
    localNoon.tm_sec = 0;
    // Lets the C library decide daylight saving for noon itself, which can differ from the state
    // at the time passed in.
    localNoon.tm_isdst = -1;
    const qint64 noonInstant = qint64(mktime(&localNoon));
    if (noonInstant == -1)
        return;
    // Adding half a day makes the rounding down below choose the nearest day. For UTC+13 at 175°
    // west, local noon is 3600 seconds before the date's UTC midnight and solar noon is 85200
    // seconds into a UTC day; the sum is -45600 from that midnight, so the previous UTC day is
    // taken.
    const qint64 offset = noonInstant - solarNoonSeconds(local.tm_mon, local.tm_mday - 1) + 43200;
    // Division truncates toward zero, so instants before 1970 need their own branch to round down:
    // an offset of -1 gives day -1, not day 0.
    const qint64 dayStart = (offset >= 0 ? offset / 86400 : -((-offset + 86399) / 86400)) * 86400;
    for (int i = 0; i < EventCount; ++i)
        m_cache[size_t(i)] = results[size_t(i)] == NoEvent ? DateTime() : DateTime::fromTime(dayStart + results[size_t(i)]);
}

DateTime AstroClock::event(Event which, const DateTime &date)
{
    const DateTime &cached = m_cache[size_t(which)];
    // The year counts too: the same day of another year is another day.
    const bool sameDay = cached.isValid() && cached.dayIndex == date.dayIndex && cached.monthIndex == date.monthIndex
        && cached.yearOffset == date.yearOffset;
    // An unset entry does not count as a match, so a day without this event is computed again on
    // each call.
    if (!sameDay)
        recompute(date);
    return m_cache[size_t(which)];
}

// One recomputation fills the entries for all six getters, so asking for several events of one
// date usually costs a single pass.
DateTime AstroClock::nauticalDawn(const DateTime &date)
{
    return event(NauticalDawn, date);
}

DateTime AstroClock::civilDawn(const DateTime &date)
{
    return event(CivilDawn, date);
}

DateTime AstroClock::sunrise(const DateTime &date)
{
    return event(Sunrise, date);
}

DateTime AstroClock::sunset(const DateTime &date)
{
    return event(Sunset, date);
}

DateTime AstroClock::civilDusk(const DateTime &date)
{
    return event(CivilDusk, date);
}

DateTime AstroClock::nauticalDusk(const DateTime &date)
{
    return event(NauticalDusk, date);
}
