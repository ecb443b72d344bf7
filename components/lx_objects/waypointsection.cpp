/*
 * Streams a waypoint section with its points; load and save go through the two values and then the
 * map in the same order, so they must change together.
 */
#include "lx_objects/waypointsection.h"

#include "streams/instream.h"
#include "streams/outstream.h"
#include "streams/streamcontainers.h"

void WaypointPoint::load(InStream &in)
{
    in >> value1 >> value2;
}

void WaypointPoint::save(OutStream &out) const
{
    out << value1 << value2;
}

void WaypointSection::load(InStream &in)
{
    in >> value1 >> value2;
    Archive::readElement(in, points);
}

void WaypointSection::save(OutStream &out) const
{
    out << value1 << value2;
    Archive::writeElement(out, points);
}
