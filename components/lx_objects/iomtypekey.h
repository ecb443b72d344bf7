#pragma once

#include <QtGlobal>

#include <tuple>

class InStream;
class OutStream;

// The key of an IO-module type: an id and an index, ordered as unsigned numbers (-1 last).
struct IoMTypeKey
{
    static constexpr quint32 TypeCode = 331;
    static quint32 typeId() { return TypeCode; }

    qint32 id = -1;
    qint16 index = -1;

    void load(InStream &in);
    void save(OutStream &out) const;

    friend bool operator<(const IoMTypeKey &a, const IoMTypeKey &b)
    {
        return std::make_tuple(quint32(a.id), quint16(a.index)) < std::make_tuple(quint32(b.id), quint16(b.index));
    }
    friend bool operator==(const IoMTypeKey &a, const IoMTypeKey &b) { return a.id == b.id && a.index == b.index; }
};
