/*
 * Writes nested records from the outside in: writeTimeline() calls writeFragment() for each
 * fragment, and that wraps writeOldElement() between its own leading and trailing fields. The
 * version decides which fields are present and, for elements, also their order. The timeline's own
 * tags are left to the caller, while fragments and elements write theirs.
 */
#pragma once

// Timeline elements, fragments and timelines in the layouts of older format versions, for the
// tests of the records that embed them.

#include "lx_objects/fixorgroupkey.h"
#include "lx_objects/timelineel.h"
#include "lx_objects/timelinefragment.h"
#include "lx_objects/timelineproperties.h"

#include "oldstreams.h"

#include "streams/outstream.h"
#include "streams/streamcontainers.h"

#include <QString>

#include <array>
#include <functional>
#include <vector>

namespace OldElements {

using Bytes = std::array<quint8, 8>;
using PayloadWriter = std::function<void(OutStream &)>;

// Packs the key with bytes[0] as the lowest byte, since the loop shifts that one in last. For
// example {4, 0, 7, 0, 0, 0, 0, 0} becomes 0x070004.
inline quint64 keyWord(const Bytes &bytes)
{
    quint64 word = 0;
    for (int i = 7; i >= 0; --i)
        word = (word << 8) | bytes[size_t(i)];
    return word;
}

// An element in the layout of the version, with five neutral parameters and no composition.
inline void writeOldElement(OutStream &out, quint16 v, quint32 kind, const std::vector<Bytes> &targets,
                     const std::vector<RGBData> &colours, const PayloadWriter &payload)
{
    // Kept as a lambda because the colour vector has two possible places, depending on the
    // version.
    const auto writeColours = [&] {
        out.writeOpeningTag(Archive::StreamCode::Vector, true);
        out << quint32(colours.size());
        for (const RGBData &c : colours)
            out << c.r << c.g << c.b << c.a << c.temperature << c.mask;
        out.writeClosingTag(Archive::StreamCode::Vector);
    };
    out.writeOpeningTag(TimelineEl::TypeCode, true);
    // Below version 100 the kind comes first and the colours follow the parameters directly. From
    // 100 on the two stand together after the composition word.
    if (v < 100)
        out << kind;
    out.writeOpeningTag(Archive::StreamCode::Set, true);
    out << quint32(targets.size());
    for (const Bytes &key : targets) {
        out.writeOpeningTag(FixOrGroupKey::TypeCode, false);
        out << keyWord(key);
        out.writeClosingTag(FixOrGroupKey::TypeCode);
    }
    out.writeClosingTag(Archive::StreamCode::Set);
    out << quint32(0) << quint32(0) << quint32(0) << quint32(1) << quint32(1);
    if (v < 100)
        writeColours();
    // The composition reference exists from version 62 on, and this value stands for none.
    if (v > 61)
        out << quint32(0xFFFFFFFF);
    if (v >= 100) {
        out << kind;
        writeColours();
    }
    // An empty function is allowed and writes no payload.
    if (payload)
        payload(out);
    out.writeClosingTag(TimelineEl::TypeCode);
}

// A fragment of an old timeline: an element of the kind on the targets (kind 100 with its one
// payload word), no colours.
struct OldFragment
{
    qint32 value1 = 0;
    quint32 kind = 13;
    std::vector<Bytes> targets;
    // Written as an unsigned word, so -1 goes out as 0xFFFFFFFF.
    qint32 frameArray = -1;
};

inline void writeFragment(OutStream &out, const OldFragment &f)
{
    out.writeOpeningTag(TimelineFragment::TypeCode, true);
    out << f.value1 << qint32(2) << qint32(3) << qint32(4);
    const OldElements::PayloadWriter payload = [&](OutStream &o) {
        // A kind with a payload of its own needs a branch here. Without one the element's closing
        // tag would come where the reader expects the payload.
        if (f.kind == 100)
            o << quint32(0);
    };
    OldElements::writeOldElement(out, out.version(), f.kind, f.targets, {}, payload);
    out << quint32(f.frameArray) << quint32(30);
    out.writeClosingTag(TimelineFragment::TypeCode);
}

// A timeline in the layout of the stream's version; numbers are written from 27 on.
inline void writeTimeline(OutStream &out, const std::vector<OldFragment> &fragments,
                          const std::vector<std::pair<qint32, quint32>> &pairs = {},
                          const std::vector<quint32> &numbers = {})
{
    // The version comes from the stream, so the fields always match what its reader is told.
    const quint16 v = out.version();
    out << QStringLiteral("Show") << quint16(4);
    if (v > 10)
        out << quint32(99);
    Archive::writeRecord(out, TimelineProperties());
    Archive::writeRecord(out, TimelineOptions());
    out << true;
    out << quint32(fragments.size());
    for (const OldFragment &f : fragments)
        writeFragment(out, f);
    out << quint32(pairs.size());
    for (const auto &[first, second] : pairs)
        out << first << second;
    // One entry, 5 to "five", is written at every version, so callers can count on it.
    out << quint32(1) << quint32(5) << QStringLiteral("five");
    if (v > 119) {
        out << quint32(0);
        OldStreams::writeEmptyContainer(out, Archive::StreamCode::Map);
    }
    // A map of one entry, 1 to 2, that exists only below version 39.
    if (v < 39) {
        out.writeOpeningTag(Archive::StreamCode::Map, true);
        out << quint32(1) << quint16(1) << quint32(2);
        out.writeClosingTag(Archive::StreamCode::Map);
    }
    // Below version 27 the numbers argument is silently left out, so a test passing numbers there
    // gets none back.
    if (v >= 27) {
        out.writeOpeningTag(Archive::StreamCode::Vector, true);
        out << quint32(numbers.size());
        for (quint32 n : numbers)
            out << n;
        out.writeClosingTag(Archive::StreamCode::Vector);
    }
}

} // namespace OldElements
