/*
 * Streams contour values through a field list chosen by the type, which is therefore read and
 * written first; saving must use the same list as loading.
 */
#include "lx_objects/contourparameters.h"

#include "lx_objects/payloadfields.h"

#include "streams/instream.h"
#include "streams/outstream.h"

namespace {

using Payload::Op;

const Payload::Fields &fieldsOf(quint16 type)
{
    static const Payload::Fields plain = {{Op::U16, 0}, {Op::I16, 1}, {Op::U32, 2}, {Op::U16, 3}};
    static const Payload::Fields counted = Payload::run(Op::U16, 0, 4);
    static const Payload::Fields none;
    if (type <= 3 || type == 6)
        return plain;
    if (type <= 5)
        return counted;
    return none;
}

} // namespace

void ContourParameters::load(InStream &in)
{
    in >> type;
    // Slots that the type does not fill stay zero instead of keeping values of an earlier load.
    values = {};
    Payload::read(in, fieldsOf(type), values.data());
    // For these two types a stored 12 from a version before 84 becomes 8; later versions keep it.
    if ((type == 4 || type == 5) && in.version() < 84 && values[2] > 8)
        values[2] = 8;
}

void ContourParameters::save(OutStream &out) const
{
    out << type;
    Payload::write(out, fieldsOf(type), values.data());
}
