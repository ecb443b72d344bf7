/*
 * Reads and writes two lists of 32-bit values one after the other; both methods must keep listA
 * first, or the lists would change places.
 */
#include "lx_objects/colourdatastate.h"

#include "streams/instream.h"
#include "streams/outstream.h"
#include "streams/streamcontainers.h"

quint32 ColourDataState::typeId() const
{
    return TypeCode;
}

ColourDataState *ColourDataState::clone() const
{
    return new ColourDataState(*this);
}

void ColourDataState::load(InStream &in)
{
    Archive::readElement(in, listA);
    Archive::readElement(in, listB);
}

void ColourDataState::save(OutStream &out)
{
    Archive::writeElement(out, listA);
    Archive::writeElement(out, listB);
}
