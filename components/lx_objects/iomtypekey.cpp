/*
 * Streams an IO-module type key as two unsigned numbers, id before index, the reverse of
 * IoMTriggerData; the default -1 is stored with every bit set and comes back as -1.
 */
#include "lx_objects/iomtypekey.h"

#include "streams/instream.h"
#include "streams/outstream.h"

void IoMTypeKey::load(InStream &in)
{
    quint32 storedId = 0;
    quint16 storedIndex = 0;
    in >> storedId >> storedIndex;
    id = qint32(storedId);
    index = qint16(storedIndex);
}

void IoMTypeKey::save(OutStream &out) const
{
    out << quint32(id) << quint16(index);
}
