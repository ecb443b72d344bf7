#pragma once

#include <QtGlobal>

#include <vector>

class InStream;
class OutStream;

// Typed payloads of imported records (trigger events, conditions and actions, remote devices)
// are lists of numbered values p1, p2 ... whose stream widths depend on the record's type. The
// records keep the values as 32-bit patterns (signed values sign-extended) and describe each
// type's stream form as a list of fields, so a type is one table row.
namespace Payload {

// F32 keeps the float's bit pattern.
enum class Op : quint8 { U8, U16, I16, U32, I32, Bool, F32 };

struct Field
{
    Op op;
    quint8 slot;            // the value's index: p1 is slot 0
    quint16 from = 0;       // present from this version on
    quint32 fallback = 0;   // the value when absent
};

using Fields = std::vector<Field>;

quint32 readValue(InStream &in, Op op);
float toFloat(quint32 bits);
quint32 fromFloat(float value);
void writeValue(OutStream &out, Op op, quint32 value);

// Reads the fields in order into values (which must hold every slot named); a field absent at
// the stream's version gets its fallback.
void read(InStream &in, const Fields &fields, quint32 *values);
// Writes every field, the gated ones included.
void write(OutStream &out, const Fields &fields, const quint32 *values);

// Fields of one op in consecutive slots from first, all present.
Fields run(Op op, quint8 first, int count);

} // namespace Payload
