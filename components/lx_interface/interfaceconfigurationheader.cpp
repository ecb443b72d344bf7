/*
 * Streams the head of an interface document and derives the panel size from its orientation. Font
 * slots have had three stream forms, and all of them load into the same map; saving writes the
 * newest.
 */
#include "lx_interface/interfaceconfigurationheader.h"

#include "lx_objects/recordstreaming.h"

#include "streams/instream.h"
#include "streams/outstream.h"

#include <stdexcept>

QSize InterfaceConfigurationHeader::sizeFor(qint32 orientation)
{
    return orientation == Landscape ? QSize(480, 272) : QSize(272, 480);
}

void InterfaceConfigurationHeader::load(InStream &in)
{
    const quint16 v = in.version();
    in >> name;
    orientation = RecordStreaming::readByteAsInt(in);
    size = sizeFor(orientation);
    // Emplace keeps existing entries, so slots from an earlier load would otherwise win over the
    // stream's.
    fontIds.clear();
    // Up to version 101 a text is read and dropped; versions 102 to 119 hold one id, which goes to
    // slot 0; later ones hold a counted list.
    if (v <= 101) {
        QString dropped;
        in >> dropped;
    } else if (v <= 119) {
        quint32 id = 0;
        in >> id;
        if (id != 0xFFFFFFFF)
            fontIds[0] = id;
    } else {
        quint8 count = 0;
        in >> count;
        for (int i = 0; i < count; ++i) {
            quint8 key = 0;
            quint32 id = 0;
            in >> key >> id;
            fontIds.emplace(key, id); // a repeated key keeps its first id
        }
    }
}

void InterfaceConfigurationHeader::save(OutStream &out) const
{
    // The count is one byte; more could not be read back.
    if (fontIds.size() > 255)
        throw std::runtime_error("Too many interface font slots");
    out << name;
    RecordStreaming::writeIntAsByte(out, orientation);
    out << quint8(fontIds.size());
    for (const auto &[key, id] : fontIds)
        out << key << id;
}
