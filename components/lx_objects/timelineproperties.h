#pragma once

#include <QtGlobal>

class InStream;
class OutStream;

// The properties of a timeline; carried through.
struct TimelineProperties
{
    static constexpr quint32 TypeCode = 102;
    static quint32 typeId() { return TypeCode; }

    qint32 value1 = -1; // stored as uint32
    qint32 value2 = 0;
    quint16 value3 = 5;

    void load(InStream &in);
    void save(OutStream &out) const;
};

// The options of a timeline; carried through.
struct TimelineOptions
{
    static constexpr quint32 TypeCode = 175;
    static quint32 typeId() { return TypeCode; }

    quint32 value1 = 0;
    qint16 value2 = 0;
    qint32 value3 = 200;
    quint16 value4 = 0;
    quint16 value5 = 2;
    bool flag = false;
    quint32 value6 = 0;
    qint32 value7 = 0;

    void load(InStream &in);
    void save(OutStream &out) const;
};
