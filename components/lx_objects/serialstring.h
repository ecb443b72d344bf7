#pragma once

#include <QtGlobal>

#include <vector>

class InStream;
class OutStream;

// A wildcard of a serial string; carried unchanged.
struct TriggerWildcard
{
    static constexpr quint32 TypeCode = 168;
    static quint32 typeId() { return TypeCode; }

    quint8 w1 = 0;
    quint16 w2 = 0;
    quint16 w3 = 0;
    quint32 w4 = 0; // stored from version 87
    quint16 w5 = 0;

    void load(InStream &in);
    void save(OutStream &out) const;

    friend bool operator==(const TriggerWildcard &a, const TriggerWildcard &b)
    {
        return a.w1 == b.w1 && a.w2 == b.w2 && a.w3 == b.w3 && a.w4 == b.w4 && a.w5 == b.w5;
    }
};

// The bytes a serial trigger sends or waits for, with its wildcards.
struct SerialString
{
    static constexpr quint32 TypeCode = 164;
    static quint32 typeId() { return TypeCode; }

    std::vector<quint8> bytes;
    std::vector<TriggerWildcard> wildcards;

    void load(InStream &in);
    void save(OutStream &out) const;

    friend bool operator==(const SerialString &a, const SerialString &b)
    {
        return a.bytes == b.bytes && a.wildcards == b.wildcards;
    }
};
