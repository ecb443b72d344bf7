#pragma once

#include "lx_objects/timelineel.h"

// One element placed on a timeline, with the slot id it has in its timeline (not stored).
struct TimelineFragment
{
    static constexpr quint32 TypeCode = 196;
    static quint32 typeId() { return TypeCode; }

    quint16 id = 0;
    qint32 value1 = 0x7FFFFFFF;
    qint32 value2 = 0x7FFFFFFF;
    qint32 value3 = 0x7FFFFFFF;
    qint32 value4 = 0x7FFFFFFF;
    TimelineEl el;
    qint32 frameArray = -1; // stored as uint32; -1 none
    quint32 value5 = 30;

    // The fields between the tags 196.
    void load(InStream &in);
    void save(OutStream &out) const;

    bool less(const TimelineFragment &other) const { return id < other.id; }
};
