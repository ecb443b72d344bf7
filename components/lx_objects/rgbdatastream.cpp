/*
 * Streams a colour as six bytes; only the reader depends on the version.
 */
#include "lx_objects/rgbdatastream.h"

#include "streams/instream.h"
#include "streams/outstream.h"

void readRGBData(InStream &in, RGBData &colour)
{
    quint8 mask = 0;
    in >> colour.r >> colour.g >> colour.b >> colour.a >> colour.temperature >> mask;
    // A 2 in a version 102 stream gives an empty mask, while version 103 keeps it as 2.
    if (in.version() < 103)
        mask = mask == 1 ? RGBData::AllComponents : 0;
    colour.mask = mask;
}

void writeRGBData(OutStream &out, const RGBData &colour)
{
    out << colour.r << colour.g << colour.b << colour.a << colour.temperature << colour.mask;
}
