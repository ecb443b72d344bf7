/*
 * Streams the key as two bytes, type before number.
 */
#include "lx_objects/rdkey.h"

#include "streams/instream.h"
#include "streams/outstream.h"

void RDKey::load(InStream &in)
{
    in >> type >> number;
}

void RDKey::save(OutStream &out) const
{
    out << type << number;
}
