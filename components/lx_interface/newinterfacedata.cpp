/*
 * Reads and writes the template for new interfaces as nested records: the template holds pages,
 * and a page holds its navigation buttons. Each load() mirrors its save() field by field, so a
 * field added or moved in one has to change in the other.
 */
#include "lx_interface/newinterfacedata.h"

#include "lx_objects/recordstreaming.h"

#include "streams/instream.h"
#include "streams/outstream.h"
#include "streams/streamcontainers.h"

using RecordStreaming::readByteAsInt;
using RecordStreaming::writeIntAsByte;

void NavigationButtonData::load(InStream &in)
{
    // The member is a qint32 but one byte is stored, so a value that does not fit a byte does not
    // survive saving.
    kind = readByteAsInt(in);
    in >> value;
}

void NavigationButtonData::save(OutStream &out) const
{
    writeIntAsByte(out, kind);
    out << value;
}

void NewInterfacePageData::load(InStream &in)
{
    in >> name >> setting1 >> data1 >> setting2 >> flag1 >> text1 >> backgroundGradient >> setting3;
    // The byte-sized settings interrupt the chain of >> because that operator would read a qint32
    // at its full width.
    setting4 = readByteAsInt(in);
    in >> data2 >> text2;
    setting5 = readByteAsInt(in);
    setting6 = readByteAsInt(in);
    in >> setting7 >> setting8;
    Archive::readElement(in, controlIds);
    Archive::readElement(in, navigation);
}

void NewInterfacePageData::save(OutStream &out) const
{
    out << name << setting1 << data1 << setting2 << flag1 << text1 << backgroundGradient << setting3;
    writeIntAsByte(out, setting4);
    out << data2 << text2;
    writeIntAsByte(out, setting5);
    writeIntAsByte(out, setting6);
    out << setting7 << setting8;
    Archive::writeElement(out, controlIds);
    Archive::writeElement(out, navigation);
}

void NewInterfaceData::load(InStream &in)
{
    in >> name;
    orientation = readByteAsInt(in);
    in >> text1 >> text2 >> text3;
    Archive::readElement(in, pages);
    Archive::readElement(in, switcherIds);
}

void NewInterfaceData::save(OutStream &out) const
{
    out << name;
    writeIntAsByte(out, orientation);
    out << text1 << text2 << text3;
    Archive::writeElement(out, pages);
    Archive::writeElement(out, switcherIds);
}
