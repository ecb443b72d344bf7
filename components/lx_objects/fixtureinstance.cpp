/*
 * Streams ten untagged fields in one fixed order. Load and save must list them alike, since a
 * swapped pair would be read back into the wrong members.
 */
#include "lx_objects/fixtureinstance.h"

#include "streams/instream.h"
#include "streams/outstream.h"

quint32 FixtureInstance::typeId() const
{
    return TypeCode;
}

FixtureInstance *FixtureInstance::clone() const
{
    return new FixtureInstance(*this);
}

void FixtureInstance::load(InStream &in)
{
    in >> value1 >> value2 >> point1 >> value3 >> value4 >> value5 >> value6 >> flag1 >> value7 >> text1;
}

void FixtureInstance::save(OutStream &out)
{
    out << value1 << value2 << point1 << value3 << value4 << value5 << value6 << flag1 << value7 << text1;
}
