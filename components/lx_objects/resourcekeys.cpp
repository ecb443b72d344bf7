/*
 * Streams the key texts behind a leading word, which load must consume for the map to start at the
 * right place.
 */
#include "lx_objects/resourcekeys.h"

#include "lx_objects/recordstreaming.h"

quint32 ResourceKeys::typeId() const
{
    return TypeCode;
}

ResourceKeys *ResourceKeys::clone() const
{
    return new ResourceKeys(*this);
}

void ResourceKeys::load(InStream &in)
{
    quint32 unused = 0;
    in >> unused;
    Archive::readElement(in, keys);
}

void ResourceKeys::save(OutStream &out)
{
    out << quint32(0);
    Archive::writeElement(out, keys);
}
