/*
 * Stores the object as one settings block between that block's own tags, with no fields before or
 * after it.
 */
#include "lx_objects/daliprojectproperties.h"

quint32 DaliProjectProperties::typeId() const
{
    return TypeCode;
}

DaliProjectProperties *DaliProjectProperties::clone() const
{
    return new DaliProjectProperties(*this);
}

void DaliProjectProperties::load(InStream &in)
{
    readDaliTestSettings(in, testSettings);
}

void DaliProjectProperties::save(OutStream &out)
{
    writeDaliTestSettings(out, testSettings);
}
