/*
 * Streams the text values in one fixed order with no version checks, so load and save must change
 * together.
 */
#include "lx_objects/textproperties.h"

#include "lx_objects/recordstreaming.h"

#include "streams/instream.h"
#include "streams/outstream.h"

using RecordStreaming::readByteAsInt;
using RecordStreaming::writeIntAsByte;

void TextProperties::load(InStream &in)
{
    // The stream holds value1 unsigned: the default -1 travels as 0xFFFFFFFF and the cast brings
    // it back.
    quint32 first = 0;
    in >> first;
    value1 = qint32(first);
    value2 = readByteAsInt(in);
    in >> value3;
    value4 = readByteAsInt(in);
    value5 = readByteAsInt(in);
    in >> value6 >> value7 >> value8;
    value9 = readByteAsInt(in);
    in >> value10;
}

void TextProperties::save(OutStream &out) const
{
    out << quint32(value1);
    writeIntAsByte(out, value2);
    out << value3;
    writeIntAsByte(out, value4);
    writeIntAsByte(out, value5);
    out << value6 << value7 << value8;
    writeIntAsByte(out, value9);
    out << value10;
}
