/*
 * Reads an old region placement in stored order, leaving the name empty before version 77.
 */
#include "lx_objects/orvik.h"

#include "lx_objects/recordstreaming.h"

void Orvik::load(InStream &in)
{
    const quint16 v = in.version();
    name.clear();
    if (v >= 77)
        in >> name;
    in >> position >> size >> rotation >> offset >> maskParamA >> maskParamB;
    // Streams up to version 149 hold degrees; later values are kept as read.
    if (v <= 149)
        rotation = RecordStreaming::rotationFromDegrees(rotation);
    for (float &factor : factors)
        in >> factor;
}
