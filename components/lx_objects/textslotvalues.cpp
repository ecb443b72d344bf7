/*
 * Streams a map of slot names to texts through the shared container helpers; clone copies the
 * whole map for the caller to own.
 */
#include "lx_objects/textslotvalues.h"

#include "streams/instream.h"
#include "streams/outstream.h"
#include "streams/streamcontainers.h"

quint32 TextSlotValues::typeId() const
{
    return TypeCode;
}

TextSlotValues *TextSlotValues::clone() const
{
    return new TextSlotValues(*this);
}

void TextSlotValues::load(InStream &in)
{
    Archive::readElement(in, values);
}

void TextSlotValues::save(OutStream &out)
{
    Archive::writeElement(out, values);
}
