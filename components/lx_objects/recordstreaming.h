#pragma once

#include "streams/instream.h"
#include "streams/outstream.h"
#include "streams/streamcontainers.h"

// Small reading steps that the imported records share.
namespace RecordStreaming {

// The id of the object being loaded (context slot 0); 0 when the reader set none.
inline quint32 loadingObjectId(const InStream &in)
{
    return in.contextValue(0).toUInt();
}

// A stored uint32 count, checked against what the rest of the stream can hold.
inline quint32 readCount(InStream &in)
{
    quint32 count = 0;
    in >> count;
    in.checkCount(count);
    return count;
}

// A stored count that must also stay within limit; more is damage.
inline quint32 readBoundedCount(InStream &in, quint32 limit)
{
    const quint32 count = readCount(in);
    if (count > limit)
        in.throwReadError();
    return count;
}

// Values that are held in a wider signed field but stored as one unsigned byte.
inline qint32 readByteAsInt(InStream &in)
{
    quint8 value = 0;
    in >> value;
    return value;
}

inline void writeIntAsByte(OutStream &out, qint32 value)
{
    out << quint8(value);
}

// Rotations of old streams in whole degrees, in the 1/360 degree of today. A damaged value
// wraps in 32 bits instead of overflowing.
inline qint32 rotationFromDegrees(qint32 degrees)
{
    return qint32(quint32(degrees) * 360u);
}

} // namespace RecordStreaming
