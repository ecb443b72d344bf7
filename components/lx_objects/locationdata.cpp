/*
 * Streams an installation's location as two coordinates, offset, name, two daylight-saving rules
 * and a final switch. Small helpers handle one coordinate or one rule each, so latitude and
 * longitude share a layout, as do the start and end rules. No version is consulted: load has to
 * mirror save field for field.
 */
#include "lx_objects/locationdata.h"

#include "streams/instream.h"
#include "streams/outstream.h"

namespace {

void saveCoord(OutStream &stream, const GeoCoord &coord)
{
    stream << coord.flag << coord.degrees << coord.minutes << coord.seconds;
}

void loadCoord(InStream &stream, GeoCoord &coord)
{
    stream >> coord.flag >> coord.degrees >> coord.minutes >> coord.seconds;
}

// A rule with month 0, meaning no rule, is still written in full, so what follows keeps its place.
void saveRule(OutStream &stream, const DaylightSavingRule &rule)
{
    stream << rule.month << rule.weekday << rule.day << rule.timeReference << rule.minutes;
}

void loadRule(InStream &stream, DaylightSavingRule &rule)
{
    stream >> rule.month >> rule.weekday >> rule.day >> rule.timeReference >> rule.minutes;
}

} // namespace

void LocationData::save(OutStream &stream)
{
    saveCoord(stream, latitude);
    saveCoord(stream, longitude);
    stream << gmtOffset << name;
    saveRule(stream, daylightSavingStart);
    saveRule(stream, daylightSavingEnd);
    // Written after the rules, which are stored whether this is true or false.
    stream << daylightSaving;
}

void LocationData::load(InStream &stream)
{
    loadCoord(stream, latitude);
    loadCoord(stream, longitude);
    stream >> gmtOffset >> name;
    loadRule(stream, daylightSavingStart);
    loadRule(stream, daylightSavingEnd);
    stream >> daylightSaving;
}
