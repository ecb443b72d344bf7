#pragma once

#include "lx_objects/cuemacro.h"
#include "lx_objects/look.h"

#include <vector>

// A cue of a cue list: a look, its macros and a carried value.
struct Cue
{
    static constexpr quint32 TypeCode = 174;
    static quint32 typeId() { return TypeCode; }

    Cue() { look.setPackedCode(Look::SceneCode); }

    Look look;
    std::vector<CueMacro> macros;
    qint32 cueValue = 0x7FFFFFFF;

    void load(InStream &in);
    void save(OutStream &out) const;
};
