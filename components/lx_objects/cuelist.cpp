#include "lx_objects/cuelist.h"

#include "streams/instream.h"
#include "streams/outstream.h"
#include "streams/streamcontainers.h"

quint32 Cuelist::typeId() const
{
    return TypeCode;
}

Cuelist *Cuelist::clone() const
{
    return new Cuelist(*this);
}

void Cuelist::load(InStream &in)
{
    Archive::readElement(in, cues);
}

void Cuelist::save(OutStream &out)
{
    Archive::writeElement(out, cues);
}
