/*
 * Converts payload values between typed stream forms and plain 32-bit patterns. read and write
 * walk a field list in order; each field names the slot to use and the op that readValue or
 * writeValue turns into a stream width.
 */
#include "lx_objects/payloadfields.h"

#include "streams/instream.h"
#include "streams/outstream.h"

#include <cstring>

namespace Payload {

quint32 readValue(InStream &in, Op op)
{
    switch (op) {
    case Op::U8: {
        quint8 v = 0;
        in >> v;
        return v;
    }
    case Op::U16: {
        quint16 v = 0;
        in >> v;
        return v;
    }
    case Op::I16: {
        qint16 v = 0;
        in >> v;
        // Widened through qint32 to extend the sign: -2 becomes 0xFFFFFFFE, which the qint16 cast
        // in writeValue turns back into -2.
        return quint32(qint32(v));
    }
    case Op::I32: {
        qint32 v = 0;
        in >> v;
        return quint32(v);
    }
    case Op::Bool: {
        bool v = false;
        in >> v;
        return v ? 1 : 0;
    }
    case Op::F32: {
        float v = 0;
        in >> v;
        return fromFloat(v);
    }
    case Op::U32:
        // U32 needs no conversion and is read after the switch.
        break;
    }
    quint32 v = 0;
    in >> v;
    return v;
}

void writeValue(OutStream &out, Op op, quint32 value)
{
    switch (op) {
    case Op::U8: out << quint8(value); break;
    case Op::U16: out << quint16(value); break;
    case Op::I16: out << qint16(value); break;
    case Op::U32: out << value; break;
    case Op::I32: out << qint32(value); break;
    case Op::Bool: out << (value != 0); break;
    case Op::F32: out << toFloat(value); break;
    }
}

float toFloat(quint32 bits)
{
    float value = 0;
    // Copies the bits without numeric conversion, so 1.0f corresponds to 0x3F800000 and not to 1.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

quint32 fromFloat(float value)
{
    quint32 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

void read(InStream &in, const Fields &fields, quint32 *values)
{
    // An absent field consumes nothing from the stream, so the next field still starts at the
    // right position.
    for (const Field &field : fields)
        values[field.slot] = in.version() >= field.from ? readValue(in, field.op) : field.fallback;
}

void write(OutStream &out, const Fields &fields, const quint32 *values)
{
    for (const Field &field : fields)
        writeValue(out, field.op, values[field.slot]);
}

Fields run(Op op, quint8 first, int count)
{
    // A run of 3 from slot 2 covers slots 2, 3 and 4; from and fallback stay 0, so no version gate
    // applies.
    Fields fields;
    for (int i = 0; i < count; ++i)
        fields.push_back({op, quint8(first + i)});
    return fields;
}

} // namespace Payload
