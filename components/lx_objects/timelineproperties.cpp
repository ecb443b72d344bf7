/*
 * Streams the two small timeline records field by field; load and save share one fixed order with
 * no version checks.
 */
#include "lx_objects/timelineproperties.h"

#include "streams/instream.h"
#include "streams/outstream.h"

void TimelineProperties::load(InStream &in)
{
    quint32 first = 0;
    in >> first >> value2 >> value3;
    // The unsigned 0xFFFFFFFF comes back as -1, the default.
    value1 = qint32(first);
}

void TimelineProperties::save(OutStream &out) const
{
    out << quint32(value1) << value2 << value3;
}

void TimelineOptions::load(InStream &in)
{
    in >> value1 >> value2 >> value3 >> value4 >> value5 >> flag >> value6 >> value7;
}

void TimelineOptions::save(OutStream &out) const
{
    out << value1 << value2 << value3 << value4 << value5 << flag << value6 << value7;
}
