#pragma once

#include <QtGlobal>

#include <array>
#include <map>

class InStream;
class OutStream;

// The DALI settings of a DALI fixture, carried unchanged.
struct DaliFixtureProperties
{
    static constexpr quint32 TypeCode = 199;
    static constexpr int MaxKeyedBytes = 255;

    qint32 daliNumber = -1;
    std::map<qint32, quint8> daliKeyedBytes;
    std::array<quint8, 7> daliBytes{{0, 254, 1, 255, 0, 7, 0}};
    bool daliFlag = false;

    // The fields between the tags 199.
    void load(InStream &in);
    // The stored count is one byte: a map beyond 255 entries throws std::runtime_error.
    void save(OutStream &out) const;

    friend bool operator==(const DaliFixtureProperties &a, const DaliFixtureProperties &b)
    {
        return a.daliNumber == b.daliNumber && a.daliKeyedBytes == b.daliKeyedBytes && a.daliBytes == b.daliBytes
               && a.daliFlag == b.daliFlag;
    }
};
