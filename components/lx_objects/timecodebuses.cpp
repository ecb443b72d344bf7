/*
 * Streams a project's timecode buses as a list of small records and keeps a minimum number of them
 * in memory.
 */
#include "lx_objects/timecodebuses.h"

#include "streams/instream.h"
#include "streams/outstream.h"
#include "streams/streamcontainers.h"

void TimecodeBus::load(InStream &in)
{
    in >> enabled >> valueA >> valueB;
}

void TimecodeBus::save(OutStream &out) const
{
    out << enabled << valueA << valueB;
}

quint32 TimecodeBuses::typeId() const
{
    return TypeCode;
}

TimecodeBuses *TimecodeBuses::clone() const
{
    return new TimecodeBuses(*this);
}

void TimecodeBuses::load(InStream &in)
{
    Archive::readElement(in, buses);
    // A stored list of 5 gains 7 default buses; a longer one keeps its length.
    if (buses.size() < MinimumCount)
        buses.resize(MinimumCount);
}

void TimecodeBuses::save(OutStream &out)
{
    Archive::writeElement(out, buses);
}
