#pragma once

// Timeline elements in the layouts of older format versions, for the tests of the records that
// embed them.

#include "fixorgroupkey.h"
#include "timelineel.h"

#include "streams/outstream.h"
#include "streams/streamcontainers.h"

#include <array>
#include <functional>
#include <vector>

namespace OldElements {

using Bytes = std::array<quint8, 8>;
using PayloadWriter = std::function<void(OutStream &)>;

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
    const auto writeColours = [&] {
        out.writeOpeningTag(Archive::StreamCode::Vector, true);
        out << quint32(colours.size());
        for (const RGBData &c : colours)
            out << c.r << c.g << c.b << c.a << c.temperature << c.mask;
        out.writeClosingTag(Archive::StreamCode::Vector);
    };
    out.writeOpeningTag(TimelineEl::TypeCode, true);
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
    if (v > 61)
        out << quint32(0xFFFFFFFF);
    if (v >= 100) {
        out << kind;
        writeColours();
    }
    if (payload)
        payload(out);
    out.writeClosingTag(TimelineEl::TypeCode);
}

} // namespace OldElements
