#pragma once

#include <QtGlobal>

// One geographic coordinate as the astronomical clock takes it: a hemisphere flag (non-zero is
// south for a latitude, west for a longitude), degrees, minutes and seconds.
struct GeoCoord
{
    quint8 flag = 255;
    quint8 degrees = 0;
    quint8 minutes = 0;
    quint8 seconds = 0;

    bool operator==(const GeoCoord &other) const
    {
        return flag == other.flag && degrees == other.degrees && minutes == other.minutes && seconds == other.seconds;
    }
    bool operator!=(const GeoCoord &other) const { return !(*this == other); }
};
