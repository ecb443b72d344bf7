#pragma once

#include <QtGlobal>

class InStream;
class OutStream;

// The output kind of a universe and its kind-specific address. Kinds met: 1, 4, 16, 32 (video
// output), 64, 128 and 256; 65535 is a key that was never set.
struct UniverseKey
{
    static constexpr quint32 TypeCode = 190;
    static constexpr qint32 Unset = 65535;

    qint32 kind = Unset;
    qint32 number = 0;
    qint16 subNumber = 0;

    friend bool operator==(const UniverseKey &a, const UniverseKey &b)
    {
        return a.kind == b.kind && a.number == b.number && a.subNumber == b.subNumber;
    }
};

// The key's fields; the caller writes the tags.
void readUniverseKey(InStream &in, UniverseKey &key);
void writeUniverseKey(OutStream &out, const UniverseKey &key);

// 1536 channels for kind 256, 512 for every other kind.
int channelCount(const UniverseKey &key);
