#include "orvik.h"

#include "streams/instream.h"

void Orvik::load(InStream &in)
{
    const quint16 v = in.version();
    name.clear();
    if (v >= 77)
        in >> name;
    in >> position >> size >> rotation >> offset >> maskParamA >> maskParamB;
    if (v <= 149)
        rotation *= 360; // whole degrees then; now 1/360 degree
    for (float &factor : factors)
        in >> factor;
}
