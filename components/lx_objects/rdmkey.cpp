/*
 * Streams the identity as two uint16 and one uint8, manufacturer first.
 */
#include "lx_objects/rdmkey.h"

#include "streams/instream.h"
#include "streams/outstream.h"

void RDMKey::load(InStream &in)
{
    in >> rdmManufacturer >> rdmDevice >> rdmPersonality;
}

void RDMKey::save(OutStream &out) const
{
    out << rdmManufacturer << rdmDevice << rdmPersonality;
}
