/*
 * Reads entries, flag and text from streams of several versions, consuming fields it does not
 * keep, and writes them back in one layout without version checks.
 */
#include "lx_objects/webinterfaceproperties.h"

#include "streams/instream.h"
#include "streams/outstream.h"

#include <stdexcept>

quint32 WebInterfaceProperties::typeId() const
{
    return TypeCode;
}

WebInterfaceProperties *WebInterfaceProperties::clone() const
{
    return new WebInterfaceProperties(*this);
}

void WebInterfaceProperties::load(InStream &in)
{
    const quint16 v = in.version();
    if (v >= 8) {
        quint8 count = 0;
        in >> count;
        for (int i = 0; i < count; ++i) {
            QString name;
            in >> name;
            // A repeated name reuses its entry, so the later values win and the map can hold fewer
            // than count.
            Entry &entry = entries[name];
            if (v >= 17) {
                in >> entry.data;
            } else {
                QString dropped; // older versions held the content as text, which is not kept
                in >> dropped;
            }
            in >> entry.value;
        }
    }
    if (v >= 21)
        in >> flag;
    in >> text;
    if (v < 70) {
        QByteArray dropped;
        in >> dropped;
    }
}

void WebInterfaceProperties::save(OutStream &out)
{
    // The count is stored in one byte: 256 entries would be written as 0 with their data still
    // following.
    if (entries.size() > 255)
        throw std::runtime_error("Too many web interface entries");
    out << quint8(entries.size());
    for (const auto &[name, entry] : entries)
        out << name << entry.data << entry.value;
    out << flag << text;
}
