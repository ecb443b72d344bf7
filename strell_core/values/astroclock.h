#pragma once

#include "values/datetime.h"
#include "values/geocoord.h"

#include <array>

// The astronomical clock: the times of sunrise and sunset and of the civil (6°) and nautical
// (12°) twilights at the installation's position, with a small fixed-point solar model and
// built-in tables, so that every machine gives the same minute.
//
// One instance for the process (instance()), used from the GUI thread only. setLocation() sets
// the position; the getters take a local date and return the event's local date-time, unset when
// the event does not occur that day (polar day or night). Results are cached for the last date
// asked for.
//
// The open location is the clock's one writer: the program sets the position from the
// location's schedule view state when a location opens and when that place changes, and clears
// it when the location closes, so every astronomical time shown is for the open location.
class AstroClock
{
public:
    static constexpr qint32 NoEvent = 0x7FFFFFFF;
    enum Event { Sunrise = 0, Sunset, CivilDawn, CivilDusk, NauticalDawn, NauticalDusk, EventCount };

    static AstroClock &instance();

    AstroClock();

    // Stores the position, clears the cache and computes it for date.
    void setLocation(const GeoCoord &latitude, const GeoCoord &longitude, const DateTime &date);
    // Clears the cache and computes it for date.
    void reset(const DateTime &date);

    // The six events of a calendar day (month and day indices from 0) in seconds after 00:00
    // UTC of that day, in Event order; NoEvent for an event that does not occur. Results may be
    // negative or beyond 86400 far from Greenwich.
    std::array<qint32, EventCount> computeDay(int monthIndex, int dayIndex) const;

    DateTime nauticalDawn(const DateTime &date);
    DateTime civilDawn(const DateTime &date);
    DateTime sunrise(const DateTime &date);
    DateTime sunset(const DateTime &date);
    DateTime civilDusk(const DateTime &date);
    DateTime nauticalDusk(const DateTime &date);

    qint32 cosLatitude() const { return m_cosLatitude; }
    qint32 tanLatitude() const { return m_tanLatitude; }
    qint32 longitude() const { return m_longitude; }

private:
    DateTime event(Event which, const DateTime &date);
    // Recomputes the cache for the local calendar date of date; nothing changes when the C
    // library cannot convert it.
    void recompute(const DateTime &date);
    // Solar noon of a calendar day at the position, in seconds after 00:00 UTC.
    qint64 solarNoonSeconds(int monthIndex, int dayIndex) const;

    qint32 m_cosLatitude = 65536;
    qint32 m_tanLatitude = 0;
    qint32 m_longitude = 0;
    std::array<DateTime, EventCount> m_cache;
};
