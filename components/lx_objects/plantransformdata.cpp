/*
 * Streams the saved view of a plan; the signed zoom crosses the stream as an unsigned number.
 */
#include "lx_objects/plantransformdata.h"

#include "streams/instream.h"
#include "streams/outstream.h"

namespace {
constexpr quint16 FirstVersionWithFlag = 32;
} // namespace

void PlanTransformData::load(InStream &stream)
{
    quint32 storedZoom = 0;
    stream >> storedZoom >> position;
    zoom = qint32(storedZoom);
    // Set before the version test, so a stream without the flag leaves it true.
    hasPosition = true;
    if (stream.version() >= FirstVersionWithFlag)
        stream >> hasPosition;
}

void PlanTransformData::save(OutStream &stream)
{
    stream << quint32(zoom) << position << hasPosition;
}
