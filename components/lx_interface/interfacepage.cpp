/*
 * Streams interface pages and their navigation buttons, and passes a page to its renderer. Loading
 * follows the stream's version, while saving writes just the newest layout.
 */
#include "lx_interface/interfacepage.h"

#include "lx_interface/interfacerenderer.h"
#include "lx_objects/recordstreaming.h"

#include "streams/instream.h"
#include "streams/outstream.h"
#include "streams/streamcontainers.h"

using RecordStreaming::readByteAsInt;
using RecordStreaming::writeIntAsByte;

void NavigationButtons::load(InStream &in)
{
    // Each setting takes one byte in the stream, ahead of the button bytes.
    setting1 = readByteAsInt(in);
    setting2 = readByteAsInt(in);
    Archive::readElement(in, buttons);
}

void NavigationButtons::save(OutStream &out) const
{
    writeIntAsByte(out, setting1);
    writeIntAsByte(out, setting2);
    Archive::writeElement(out, buttons);
}

quint32 InterfacePage::typeId() const
{
    return TypeCode;
}

InterfacePage *InterfacePage::clone() const
{
    return new InterfacePage(*this);
}

void InterfacePage::render(InterfaceRenderer &renderer)
{
    renderer.renderPage(*this);
}

void InterfacePage::load(InStream &in)
{
    // The version decides which fields exist. Version 2 has no number, so the member keeps its
    // value, and has the dropped integer; version 40 has both; version 41 has the number alone.
    const quint16 v = in.version();
    in >> name;
    if (v > 2)
        in >> number;
    if (v < 41) {
        // Read and thrown away, since skipping it would shift every later field.
        qint32 dropped = 0;
        in >> dropped;
    }
    in >> setting1 >> text1 >> backgroundGradient >> setting2 >> setting3;
    setting4 = readByteAsInt(in);
    Archive::readElement(in, controlIds);
    in >> setting5 >> setting6 >> text2;
    Archive::readRecord(in, navigationButtons);
}

void InterfacePage::save(OutStream &out)
{
    // Without a version test here, the number is written and the dropped integer is not, which is
    // the layout load() expects from version 41 on.
    out << name << number << setting1 << text1 << backgroundGradient << setting2 << setting3;
    writeIntAsByte(out, setting4);
    Archive::writeElement(out, controlIds);
    out << setting5 << setting6 << text2;
    Archive::writeRecord(out, navigationButtons);
}
