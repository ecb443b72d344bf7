#pragma once

#include <QtGlobal>

class InStream;
class OutStream;

// The timeline view's saved transform of one timeline; carried unchanged.
struct TimelineTransformData
{
    static constexpr quint32 TypeCode = 192;
    static quint32 typeId() { return TypeCode; }

    qint32 value1 = 0x7FFFFFFF;
    qint32 value2 = 0x7FFFFFFF;

    void load(InStream &in);
    void save(OutStream &out) const;

    bool operator==(const TimelineTransformData &o) const { return value1 == o.value1 && value2 == o.value2; }
};
