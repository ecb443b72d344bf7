/*
 * Pairs a theme kind with a property key so that the two together can index a sorted map.
 */
#pragma once

#include <QString>

#include <tuple>

class InStream;
class OutStream;

// A skin property by theme kind and key.
struct SkinPropertyKey
{
    static constexpr quint32 TypeCode = 150;
    static quint32 typeId() { return TypeCode; }

    quint32 kind = 0;
    QString key;

    void load(InStream &in);
    void save(OutStream &out) const;

    // Kind decides first: (1, "radius") sorts before (2, "opacity"), and the strings are compared
    // only within one kind.
    friend bool operator<(const SkinPropertyKey &a, const SkinPropertyKey &b)
    {
        return std::tie(a.kind, a.key) < std::tie(b.kind, b.key);
    }
    friend bool operator==(const SkinPropertyKey &a, const SkinPropertyKey &b)
    {
        return a.kind == b.kind && a.key == b.key;
    }
};
