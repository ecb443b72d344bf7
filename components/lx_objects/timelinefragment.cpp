/*
 * Streams one fragment: four numbers, the embedded element record, then the frame array and
 * value5, in the same order both ways.
 */
#include "lx_objects/timelinefragment.h"

#include "streams/instream.h"
#include "streams/outstream.h"
#include "streams/streamcontainers.h"

void TimelineFragment::load(InStream &in)
{
    in >> value1 >> value2;
    // Before version 201 a negative value1 becomes 0; later versions keep it.
    if (in.version() < 201 && value1 < 0)
        value1 = 0;
    in >> value3 >> value4;
    Archive::readRecord(in, el);
    quint32 frame = 0;
    in >> frame >> value5;
    frameArray = qint32(frame);
}

void TimelineFragment::save(OutStream &out) const
{
    out << value1 << value2 << value3 << value4;
    Archive::writeRecord(out, el);
    out << quint32(frameArray) << value5;
}
