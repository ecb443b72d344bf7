#pragma once

#include <QtGlobal>

#include <tuple>

class InStream;
class OutStream;

// A range of channels patched on a universe. PatchRecord (in a fixture element) names the
// universe in target; GvjPatchRecord (in a universe's own set) carries target unchanged. Both
// share the layout and the order: target and start as unsigned, patchParam as signed, count.
struct PatchRange
{
    quint32 target = quint32(-1);
    quint32 patchParam = 256;
    quint16 start = 0;
    quint16 count = 1;

    // The fields between the record's tags.
    void readFields(InStream &in);
    void save(OutStream &out) const;

    friend bool operator<(const PatchRange &a, const PatchRange &b)
    {
        return std::make_tuple(a.target, a.start, qint32(a.patchParam), a.count)
               < std::make_tuple(b.target, b.start, qint32(b.patchParam), b.count);
    }
    friend bool operator==(const PatchRange &a, const PatchRange &b)
    {
        return !(a < b) && !(b < a);
    }
};

// Whether the range ends within channelCount channels.
bool fitsChannelCount(const PatchRange &range, int channelCount);

struct PatchRecord : PatchRange
{
    static constexpr quint32 TypeCode = 129;
    static quint32 typeId() { return TypeCode; }
    void load(InStream &in) { readFields(in); }
};

struct GvjPatchRecord : PatchRange
{
    static constexpr quint32 TypeCode = 252;
    static quint32 typeId() { return TypeCode; }
    // Streams below version 72 hold target one higher.
    void load(InStream &in);
};
