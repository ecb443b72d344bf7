/*
 * Streams an interface font, with its slot between the first setting and the uuid.
 */
#include "lx_interface/interfacefont.h"

#include "lx_objects/recordstreaming.h"

#include "streams/instream.h"
#include "streams/outstream.h"

quint32 InterfaceFont::typeId() const
{
    return TypeCode;
}

InterfaceFont *InterfaceFont::clone() const
{
    return new InterfaceFont(*this);
}

void InterfaceFont::load(InStream &in)
{
    in >> name >> setting1;
    // Streams before version 120 hold no slot; the reset gives them slot 0 even when a used object
    // is loaded again.
    slot = 0;
    if (in.version() >= 120)
        slot = RecordStreaming::readByteAsInt(in);
    in >> uuid >> text1;
}

void InterfaceFont::save(OutStream &out)
{
    out << name << setting1;
    RecordStreaming::writeIntAsByte(out, slot);
    out << uuid << text1;
}
