/*
 * Streams a pixture group as three plain fields and then the index list, in the same order both
 * ways and for every version.
 */
#include "lx_objects/pixturegroup.h"

#include "lx_objects/recordstreaming.h"

quint32 PixtureGroup::typeId() const
{
    return TypeCode;
}

PixtureGroup *PixtureGroup::clone() const
{
    return new PixtureGroup(*this);
}

void PixtureGroup::load(InStream &in)
{
    in >> groupValue >> name >> groupRef;
    Archive::readElement(in, pixtureIndices);
}

void PixtureGroup::save(OutStream &out)
{
    out << groupValue << name << groupRef;
    Archive::writeElement(out, pixtureIndices);
}
