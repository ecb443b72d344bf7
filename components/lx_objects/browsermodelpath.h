#pragma once

#include <QByteArray>

class InStream;
class OutStream;

// A path into the browser's model, kept by the browser state.
struct BrowserModelPath
{
    static constexpr quint32 TypeCode = 269;
    static quint32 typeId() { return TypeCode; }

    QByteArray path;

    void load(InStream &in);
    void save(OutStream &out) const;

    // Compares whole little-endian 64-bit words; trailing bytes beyond the last whole word take
    // no part, so paths differing only there are equal.
    friend bool operator<(const BrowserModelPath &a, const BrowserModelPath &b);
};
