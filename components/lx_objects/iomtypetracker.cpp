/*
 * Keeps the map of IO-module types and one bit vector per tracked array, starting with every bit
 * set, and streams both maps in a fixed order.
 */
#include "lx_objects/iomtypetracker.h"

#include "lx_objects/draftellayout.h"
#include "lx_objects/recordstreaming.h"

#include <QUuid>

IoMTypeTracker::IoMTypeTracker()
{
    for (quint32 array : {DraftelArray::Trigger, DraftelArray::Condition, DraftelArray::Action}) {
        bitvector bits(BitCount);
        bits.set();
        arrayBits[array] = bits;
    }
}

quint32 IoMTypeTracker::typeId() const
{
    return TypeCode;
}

IoMTypeTracker *IoMTypeTracker::clone() const
{
    return new IoMTypeTracker(*this);
}

void IoMTypeTracker::load(InStream &in)
{
    Archive::readElement(in, typeValues);
    // Before version 122 another map lies between the two kept ones. It has to be read in full,
    // though its content is discarded, or arrayBits would be read from the wrong position.
    if (in.version() < 122) {
        std::map<QUuid, quint32> dropped;
        Archive::readElement(in, dropped);
    }
    Archive::readElement(in, arrayBits);
}

void IoMTypeTracker::save(OutStream &out)
{
    Archive::writeElement(out, typeValues);
    Archive::writeElement(out, arrayBits);
}
