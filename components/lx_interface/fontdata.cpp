/*
 * Streams a named bitmap font: its own fields first, then the bitmap as a nested record.
 */
#include "lx_interface/fontdata.h"

#include "streams/instream.h"
#include "streams/outstream.h"
#include "streams/streamcontainers.h"

quint32 FontData::typeId() const
{
    return TypeCode;
}

FontData *FontData::clone() const
{
    return new FontData(*this);
}

void FontData::load(InStream &in)
{
    in >> name >> setting1 >> text1 >> setting2 >> setting3;
    // Streams before version 137 lack this field; the reset keeps an earlier value from surviving
    // a reload.
    setting4 = 1;
    if (in.version() >= 137)
        in >> setting4;
    Archive::readRecord(in, bitmap);
}

void FontData::save(OutStream &out)
{
    out << name << setting1 << text1 << setting2 << setting3 << setting4;
    Archive::writeRecord(out, bitmap);
}
