/*
 * Streams the four patch fields in one order shared by both record types, and tests a range
 * against a channel count.
 */
#include "lx_objects/patchrecord.h"

#include "streams/instream.h"
#include "streams/outstream.h"

void PatchRange::readFields(InStream &in)
{
    in >> target >> patchParam >> start >> count;
}

void PatchRange::save(OutStream &out) const
{
    out << target << patchParam << start << count;
}

bool fitsChannelCount(const PatchRange &range, int channelCount)
{
    // Added as int so two 16-bit values cannot wrap: start 500 with count 12 ends at 512 and fits
    // 512 channels, count 13 does not.
    return int(range.start) + int(range.count) <= channelCount;
}

void GvjPatchRecord::load(InStream &in)
{
    readFields(in);
    // A stored 5 becomes 4; a stored 0 wraps to quint32(-1), the field's default.
    if (in.version() < 72)
        target -= 1;
}
