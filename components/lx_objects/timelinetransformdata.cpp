/*
 * Streams the two numbers of a transform in a fixed order, without version checks.
 */
#include "lx_objects/timelinetransformdata.h"

#include "streams/instream.h"
#include "streams/outstream.h"

void TimelineTransformData::load(InStream &in)
{
    in >> value1 >> value2;
}

void TimelineTransformData::save(OutStream &out) const
{
    out << value1 << value2;
}
