#pragma once

#include "archive/objectbase.h"

#include <vector>

// One timecode bus of a project (registered under "TimecodeBuses" with its own code).
struct TimecodeBus
{
    static constexpr quint32 TypeCode = 117;
    static quint32 typeId() { return TypeCode; }

    bool enabled = false;
    quint16 valueA = 0;
    quint16 valueB = 0;

    void load(InStream &in);
    void save(OutStream &out) const;
};

// The timecode buses of an imported project, misc object 3: at least twelve.
class TimecodeBuses : public Archive::ObjectBase
{
public:
    static constexpr quint32 TypeCode = 104;
    static constexpr size_t MinimumCount = 12;

    TimecodeBuses() : buses(MinimumCount) {}

    void load(InStream &in) override;
    void save(OutStream &out) override;
    quint32 typeId() const override;
    TimecodeBuses *clone() const override;

    std::vector<TimecodeBus> buses;
};
