#pragma once

#include "values/geocoord.h"

#include <QString>

class InStream;
class OutStream;

// When summer time begins or ends: in month (1-12, 0 for no rule) the first weekday (0 Sunday)
// on or after day, or the last such weekday of the month when day is 0, at minutes after
// midnight. The time reference tells UTC (2) from the local references (1, 0).
struct DaylightSavingRule
{
    quint8 month = 0;
    quint8 weekday = 0;
    quint8 day = 0;
    quint8 timeReference = 0;
    quint16 minutes = 0;

    bool operator==(const DaylightSavingRule &other) const
    {
        return month == other.month && weekday == other.weekday && day == other.day
            && timeReference == other.timeReference && minutes == other.minutes;
    }
    bool operator!=(const DaylightSavingRule &other) const { return !(*this == other); }
};

// Where an installation is: its coordinates, its standard-time offset from UTC in minutes, the
// place's name and its daylight-saving rules. Held by the location's schedule view state and by
// the settings of imported projects, in the same stored form (a record of code 378).
struct LocationData
{
    static constexpr quint32 TypeCode = 378;
    static quint32 typeId() { return TypeCode; }

    GeoCoord latitude;
    GeoCoord longitude;
    qint16 gmtOffset = 0;
    QString name;
    DaylightSavingRule daylightSavingStart;
    DaylightSavingRule daylightSavingEnd;
    bool daylightSaving = false;

    void load(InStream &stream);
    void save(OutStream &stream);

    bool operator==(const LocationData &other) const
    {
        return latitude == other.latitude && longitude == other.longitude && gmtOffset == other.gmtOffset
            && name == other.name && daylightSavingStart == other.daylightSavingStart
            && daylightSavingEnd == other.daylightSavingEnd && daylightSaving == other.daylightSaving;
    }
    bool operator!=(const LocationData &other) const { return !(*this == other); }
};
