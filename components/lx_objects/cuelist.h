#pragma once

#include "lx_objects/cue.h"

#include "archive/objectbase.h"

#include <vector>

// The cues of one timeline, array 15 "cuelist", under the timeline's object id.
class Cuelist : public Archive::ObjectBase
{
public:
    static constexpr quint32 TypeCode = 176;

    void load(InStream &in) override;
    void save(OutStream &out) override;
    quint32 typeId() const override;
    Cuelist *clone() const override;

    std::vector<Cue> cues;
};
