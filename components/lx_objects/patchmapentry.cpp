/*
 * Streams a patch map entry as its kind, narrowed to one byte, then its 16-bit value; load and
 * save must agree on this order.
 */
#include "lx_objects/patchmapentry.h"

#include "lx_objects/recordstreaming.h"

void PatchMapEntry::load(InStream &in)
{
    entryKind = RecordStreaming::readByteAsInt(in);
    in >> entryValue;
}

void PatchMapEntry::save(OutStream &out) const
{
    RecordStreaming::writeIntAsByte(out, entryKind);
    out << entryValue;
}
