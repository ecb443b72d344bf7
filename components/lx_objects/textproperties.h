#pragma once

#include <QtGlobal>

class InStream;
class OutStream;

// How a text element draws its text. The values stored as one byte but held wider are written
// back as their low byte.
struct TextProperties
{
    static constexpr quint32 TypeCode = 195;
    static quint32 typeId() { return TypeCode; }

    qint32 value1 = -1;
    qint32 value2 = 0; // stored as a byte
    quint8 value3 = 0;
    qint32 value4 = 0; // stored as a byte
    qint32 value5 = 0; // stored as a byte
    quint8 value6 = 0;
    quint8 value7 = 0;
    qint32 value8 = 0;
    qint32 value9 = 0; // stored as a byte
    quint16 value10 = 4;

    // The fields between the tags 195.
    void load(InStream &in);
    void save(OutStream &out) const;
};
