#pragma once

#include <QtGlobal>

#include <array>

class InStream;
class OutStream;

// A member of a group: eight bytes, byte 0 the kind. Kind 3 names a group by the uint16 in
// bytes 2-3.
struct FixOrGroupKey
{
    static constexpr quint32 TypeCode = 127;
    static constexpr quint8 GroupKind = 3;
    static quint32 typeId() { return TypeCode; }

    std::array<quint8, 8> bytes{};

    static FixOrGroupKey group(quint16 groupId);

    // Stored as one uint64, the little-endian image of the bytes.
    void load(InStream &in);
    void save(OutStream &out) const;

    // Byte 1 high, byte 2 low: the object number of the kinds that name one that way.
    quint16 number() const { return quint16((bytes[1] << 8) | bytes[2]); }

    friend bool operator==(const FixOrGroupKey &a, const FixOrGroupKey &b) { return a.bytes == b.bytes; }
    // Byte by byte, the kind first, so that keys of one kind sort together.
    friend bool operator<(const FixOrGroupKey &a, const FixOrGroupKey &b) { return a.bytes < b.bytes; }
};
