#pragma once

#include "lx_objects/lkel.h"
#include "lx_objects/lookkeymap.h"
#include "lx_objects/timelineel.h"

#include <map>
#include <vector>

// A sequence of a look: lists of numbers under unsigned keys.
struct LookSequence
{
    static constexpr quint32 TypeCode = 172;
    static quint32 typeId() { return TypeCode; }

    std::map<quint32, std::vector<quint32>> steps;

    void load(InStream &in);
    void save(OutStream &out) const;
};

// A timeline element placed in a look, with two carried values.
struct LookFragment
{
    static constexpr quint32 TypeCode = 251;
    static quint32 typeId() { return TypeCode; }

    qint32 value1 = 0;
    qint32 value2 = 0;
    TimelineEl el;

    void load(InStream &in);
    void save(OutStream &out) const;
};

// A static look of a scene or a cue: look elements, five packed or carried values, per-key
// selections, sequences and placed timeline elements.
struct Look
{
    static constexpr quint32 TypeCode = 173;
    static quint32 typeId() { return TypeCode; }
    static constexpr qint32 SceneCode = 200;

    // A time in a 16-bit code: exact below 8192, then in steps of 10, 100 and 1000 marked by
    // the top bits; 0xFFFF beyond.
    static quint16 packCode(qint32 t);

    std::vector<Lkel> elements;
    quint16 packedCode = 0xFFFF;
    quint16 lookValue2 = 0;
    quint16 lookValue3 = 0;
    quint16 lookValue4 = 1;
    quint16 lookValue5 = 1;
    std::map<quint32, LookKeyMap> keyMaps;
    std::vector<LookSequence> sequences;
    std::vector<LookFragment> lookFragments;

    void setPackedCode(qint32 t) { packedCode = packCode(t); }
    void appendFragment(const LookFragment &fragment) { lookFragments.push_back(fragment); }

    void load(InStream &in);
    void save(OutStream &out) const;
};
