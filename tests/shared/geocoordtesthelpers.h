#pragma once

// A coordinate as the geography tables hold it: the hemisphere flag, then degrees, minutes and
// seconds.

#include "values/geocoord.h"

inline GeoCoord coord(quint8 flag, quint8 degrees, quint8 minutes, quint8 seconds = 0)
{
    return GeoCoord{flag, degrees, minutes, seconds};
}
