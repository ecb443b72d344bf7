#pragma once

#include <QtGlobal>

#include <array>

class InStream;
class OutStream;

// The contour of a timeline element's effect: a type and up to four values whose widths the type
// chooses. Types 7 and above carry no values.
struct ContourParameters
{
    static constexpr quint32 TypeCode = 194;
    static quint32 typeId() { return TypeCode; }

    quint16 type = 0;
    std::array<quint32, 4> values{}; // bit patterns of the stored widths

    // The fields between the tags 194.
    void load(InStream &in);
    void save(OutStream &out) const;
};
