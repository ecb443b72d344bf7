/*
 * Streams a scene as its name followed by the map of levels, in the same order both ways.
 */
#include "lx_objects/daliscene.h"

#include "lx_objects/recordstreaming.h"

quint32 DaliScene::typeId() const
{
    return TypeCode;
}

DaliScene *DaliScene::clone() const
{
    return new DaliScene(*this);
}

void DaliScene::load(InStream &in)
{
    in >> name;
    Archive::readElement(in, levels);
}

void DaliScene::save(OutStream &out)
{
    out << name;
    Archive::writeElement(out, levels);
}
