/*
 * Keeps gradient stops by key with a second map from stop index to key, and stores the stops in
 * key order. The second map is not saved: load passes each stop through setStop, which fills both.
 */
#include "lx_objects/colourgradient.h"

#include "lx_objects/rgbdatastream.h"

#include "streams/instream.h"
#include "streams/outstream.h"

void ColourGradient::setStop(quint16 key, const Stop &stop)
{
    m_stops[key] = stop;
    // When two keys share an index, the stop set last owns the entry.
    m_keysByIndex[stop.stopIndex] = key;
}

void ColourGradient::load(InStream &in)
{
    quint16 count = 0;
    in >> count;
    in.checkCount(count);
    for (int i = 0; i < count; ++i) {
        quint16 key = 0, index = 0, extra = 0;
        Stop stop;
        in >> key >> index;
        readRGBData(in, stop.stopColour);
        in >> extra;
        stop.stopIndex = index;
        stop.stopExtra = qint16(extra);
        setStop(key, stop);
    }
    cache.clear();
}

void ColourGradient::save(OutStream &out) const
{
    out << quint16(m_stops.size());
    for (const auto &[key, stop] : m_stops) {
        // The index is saved in 16 bits, so it must lie between 0 and 65535 to come back
        // unchanged.
        out << key << quint16(stop.stopIndex);
        writeRGBData(out, stop.stopColour);
        out << quint16(stop.stopExtra);
    }
}
