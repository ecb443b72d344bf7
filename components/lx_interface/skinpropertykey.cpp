/*
 * Streams a property key as its kind followed by its string.
 */
#include "lx_interface/skinpropertykey.h"

#include "streams/instream.h"
#include "streams/outstream.h"

void SkinPropertyKey::load(InStream &in)
{
    in >> kind >> key;
}

void SkinPropertyKey::save(OutStream &out) const
{
    out << kind << key;
}
