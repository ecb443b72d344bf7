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

    friend bool operator==(const FixOrGroupKey &a, const FixOrGroupKey &b) { return a.bytes == b.bytes; }
};
