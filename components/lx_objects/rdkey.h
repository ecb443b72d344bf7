#pragma once

#include <QtGlobal>

#include <tuple>

class InStream;
class OutStream;

// The key of a remote device: its device type (101-109; 255 none) and its number.
struct RDKey
{
    static constexpr quint32 TypeCode = 162;
    static constexpr quint8 NoType = 255;
    static quint32 typeId() { return TypeCode; }

    quint8 type = NoType;
    quint8 number = 0;

    void load(InStream &in);
    void save(OutStream &out) const;

    friend bool operator==(const RDKey &a, const RDKey &b) { return a.type == b.type && a.number == b.number; }
    friend bool operator<(const RDKey &a, const RDKey &b)
    {
        return std::tie(a.type, a.number) < std::tie(b.type, b.number);
    }
};
