/*
 * Streams an interface document and looks up or changes its font slots. The header record comes
 * first, then the page and page switcher ids mixed with kept settings. Older streams carry an
 * extra list and lack the last flag; saving writes the current form only.
 */
#include "lx_interface/interfaceconfiguration.h"

#include "lx_interface/interfacerenderer.h"
#include "lx_objects/recordstreaming.h"

#include "streams/instream.h"
#include "streams/outstream.h"
#include "streams/streamcontainers.h"

#include <atomic>

namespace {

// Atomic, so objects made on different threads still draw different serials.
std::atomic<quint32> nextSerial{0};

} // namespace

InterfaceConfiguration::InterfaceConfiguration()
    : m_serial(nextSerial++)
{
}

InterfaceConfiguration::InterfaceConfiguration(const InterfaceConfiguration &other) = default;

quint32 InterfaceConfiguration::typeId() const
{
    return TypeCode;
}

InterfaceConfiguration *InterfaceConfiguration::clone() const
{
    return new InterfaceConfiguration(*this);
}

void InterfaceConfiguration::render(InterfaceRenderer &renderer)
{
    renderer.renderConfiguration(*this);
}

quint32 InterfaceConfiguration::fontId(quint8 key) const
{
    const auto found = header.fontIds.find(key);
    return found == header.fontIds.end() ? 0xFFFFFFFF : found->second;
}

void InterfaceConfiguration::setFontId(quint8 key, quint32 id)
{
    // Since emplace leaves a filled slot alone, changing slot 0 from font 5 to font 8 takes two
    // calls: first with 0xFFFFFFFF, then with 8.
    if (id == 0xFFFFFFFF)
        header.fontIds.erase(key);
    else
        header.fontIds.emplace(key, id);
}

void InterfaceConfiguration::load(InStream &in)
{
    Archive::readRecord(in, header);
    in >> setting1 >> setting2;
    // Page ids stay in a vector with their order; page switcher ids go into a set, which holds
    // each id once, sorted.
    Archive::readElement(in, pageIds);
    Archive::readElement(in, pageSwitcherIds);
    in >> setting3;
    if (in.version() < 24) {
        // an obsolete list of three values per entry
        quint16 count = 0;
        in >> count;
        in.checkCount(count);
        // The values are dropped, but must be read so that text1 starts at the right place.
        for (int i = 0; i < count; ++i) {
            quint8 a = 0, c = 0;
            quint32 b = 0;
            in >> a >> b >> c;
        }
    }
    in >> text1;
    setting4 = RecordStreaming::readByteAsInt(in);
    in >> setting5;
    if (in.version() >= 30)
        in >> flag1;
}

void InterfaceConfiguration::save(OutStream &out)
{
    Archive::writeRecord(out, header);
    out << setting1 << setting2;
    Archive::writeElement(out, pageIds);
    Archive::writeElement(out, pageSwitcherIds);
    out << setting3 << text1;
    RecordStreaming::writeIntAsByte(out, setting4);
    out << setting5 << flag1;
}
