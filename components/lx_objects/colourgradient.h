#pragma once

#include "values/rgbdata.h"

#include <map>

class InStream;
class OutStream;

// A colour gradient of imported timeline payloads and curves: stops under a key, each with its
// index, colour and an extra value, and the reverse map from index to key.
class ColourGradient
{
public:
    static constexpr quint32 TypeCode = 185;
    static quint32 typeId() { return TypeCode; }

    struct Stop
    {
        qint32 stopIndex = 0;
        RGBData stopColour;
        qint16 stopExtra = 0;
    };

    // The fields; the caller handles the tags 185.
    void load(InStream &in);
    void save(OutStream &out) const;

    // Adds the stop or replaces the one under the key.
    void setStop(quint16 key, const Stop &stop);

    const std::map<quint16, Stop> &stops() const { return m_stops; }
    const std::map<qint32, quint16> &keysByIndex() const { return m_keysByIndex; }

    // Colours worked out from the stops; emptied whenever the stops are loaded.
    std::map<qint32, RGBData> cache;

private:
    std::map<quint16, Stop> m_stops;
    std::map<qint32, quint16> m_keysByIndex;
};
