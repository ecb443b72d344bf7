#pragma once

#include <QtGlobal>

class InStream;
class OutStream;

// One entry of a fixture's (or fixture type's) patch map; carried unchanged.
struct PatchMapEntry
{
    static constexpr quint32 TypeCode = 124;
    static quint32 typeId() { return TypeCode; }

    qint32 entryKind = 256; // stored as one byte
    quint16 entryValue = 0xFFFF;

    void load(InStream &in);
    void save(OutStream &out) const;

    friend bool operator==(const PatchMapEntry &a, const PatchMapEntry &b)
    {
        return a.entryKind == b.entryKind && a.entryValue == b.entryValue;
    }
};
