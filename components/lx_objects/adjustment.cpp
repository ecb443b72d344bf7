/*
 * Reads and writes a placed, rotated region with its mask and four factors in a fixed field order.
 * Loading picks older layouts by the stream's version and converts them, while saving writes a
 * single layout.
 */
#include "lx_objects/adjustment.h"

#include "lx_objects/contenttarget.h"

#include "streams/instream.h"
#include "streams/outstream.h"

quint32 Adjustment::typeId() const
{
    return TypeCode;
}

Adjustment *Adjustment::clone() const
{
    return new Adjustment(*this);
}

void Adjustment::load(InStream &in)
{
    const quint16 v = in.version();
    in >> number >> name >> controllerId >> position >> size >> rotation >> offset;
    // The conversion needs the size, which has been read just before.
    if (v < 175)
        offset = pointFromStoredCentre(offset, size);
    // Starts from a default mask, which is what an old record with both parameters zero keeps;
    // with 3 and 0 a mask is built for the size instead.
    mask = OutputMask();
    if (v < 174) {
        // Two mask parameters without an image then; either set means a full mask.
        quint32 a = 0, b = 0;
        in >> a >> b;
        if ((a != 0 || b != 0) && !mask.reset(size, quint8(a), quint8(b)))
            in.throwReadError();
    } else {
        readOwnedOutputMask(in, mask, size);
    }
    for (float &factor : factors)
        in >> factor;
}

void Adjustment::save(OutStream &out)
{
    out << number << name << controllerId << position << size << rotation << offset;
    writeOwnedOutputMask(out, mask, size);
    for (float factor : factors)
        out << factor;
}
