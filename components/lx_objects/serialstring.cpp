/*
 * Streams serial strings as their bytes followed by their wildcards.
 */
#include "lx_objects/serialstring.h"

#include "lx_objects/recordstreaming.h"

void TriggerWildcard::load(InStream &in)
{
    in >> w1 >> w2 >> w3;
    // Streams below version 87 lack this field, so it is reset rather than left from an earlier
    // load.
    w4 = 0;
    if (in.version() >= 87)
        in >> w4;
    in >> w5;
}

void TriggerWildcard::save(OutStream &out) const
{
    out << w1 << w2 << w3 << w4 << w5;
}

void SerialString::load(InStream &in)
{
    Archive::readElement(in, bytes);
    Archive::readElement(in, wildcards);
}

void SerialString::save(OutStream &out) const
{
    Archive::writeElement(out, bytes);
    Archive::writeElement(out, wildcards);
}
