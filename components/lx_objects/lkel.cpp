/*
 * Reads and writes a look element field by field; numbers of odd bit widths occupy whole bytes or
 * words and are masked to their width. load needs variant before field 9, because variant picks
 * that field's form, and calls convertOldForms last, since that step also needs lastValue. save
 * writes the newest form, field13 included. levelFlags and setLevelFlags pack fields 5 to 8 into
 * one number and take it apart again.
 */
#include "lx_objects/lkel.h"

#include "streams/instream.h"
#include "streams/outstream.h"

namespace {

enum class Form { ThreeValues, ValueAndBytes, ByteAndValues };

// Shared by load and save so that both choose the same layout for a variant; unlisted variants, 11
// among them, fall to ByteAndValues.
Form formOf(quint8 variant)
{
    if (variant == 4 || variant == 9 || variant == 10)
        return Form::ThreeValues;
    if (variant == 6)
        return Form::ValueAndBytes;
    return Form::ByteAndValues;
}

// Consumes a whole T and keeps its low bits: with 12 bits the mask is 0x0FFF, so a stored 0xF123
// yields 0x123.
template <typename T>
T readBits(InStream &in, int bits)
{
    T value = 0;
    in >> value;
    return T(value & ((1u << bits) - 1));
}

constexpr quint16 Bits12 = 0x0FFF;

} // namespace

void Lkel::load(InStream &in)
{
    in >> field1 >> field2;
    field3 = readBits<quint16>(in, 12);
    variant = readBits<quint8>(in, 4);
    in >> packedValue;
    field6 = readBits<quint8>(in, 4);
    field7 = readBits<quint8>(in, 5);
    field8 = readBits<quint8>(in, 5);
    // The forms fill three, five or four entries; clearing first leaves the unused ones 0.
    field9 = {};
    switch (formOf(variant)) {
    case Form::ThreeValues:
        field9[0] = readBits<quint16>(in, 12);
        in >> field9[1] >> field9[2];
        break;
    case Form::ValueAndBytes:
        field9[0] = readBits<quint16>(in, 12);
        for (int i = 1; i < 5; ++i)
            field9[size_t(i)] = readBits<quint8>(in, 8);
        break;
    case Form::ByteAndValues:
        field9[0] = readBits<quint8>(in, 8);
        for (int i = 1; i < 4; ++i)
            field9[size_t(i)] = readBits<quint16>(in, 12);
        break;
    }
    field10 = readBits<quint8>(in, 3);
    field11 = readBits<quint8>(in, 3);
    field12 = readBits<quint8>(in, 4);
    // Where field13 is not stored, convertOldForms supplies it for variant 6.
    if (in.version() >= 57 && in.version() != 62)
        field13 = readBits<quint8>(in, 4);
    in >> field14 >> lastValue;
    convertOldForms(in.version());
}

void Lkel::convertOldForms(quint16 version)
{
    // Older variant 6 elements pack four fields into packedValue. For 0x5A93, field12 becomes 3,
    // field11 1, field8 21 and field13 5; packedValue is overwritten with 255 after the last of
    // them is extracted.
    if ((version < 57 || version == 62) && variant == 6) {
        field12 = packedValue & 0x0F;
        field11 = (packedValue >> 4) & 0x07;
        field8 = (packedValue >> 7) & 0x1F;
        field13 = (packedValue >> 12) & 0x0F;
        packedValue = 255;
    }
    // In older variant 11 elements the leading byte and lastValue are exchanged. The new leading
    // entry is capped at 255 because save writes it as one byte: 40 and 300 become 255 and 40.
    if ((version <= 145 || version == 150) && variant == 11) {
        const quint16 oldFirst = field9[0];
        field9[0] = lastValue < 256 ? lastValue : 255;
        lastValue = oldFirst;
    }
}

void Lkel::save(OutStream &out) const
{
    out << field1 << field2 << quint16(field3 & Bits12) << quint8(variant & 0x0F) << packedValue
        << quint8(field6 & 0x0F) << quint8(field7 & 0x1F) << quint8(field8 & 0x1F);
    // The masked variant is used because that is what load will see: a variant of 20 is stored as
    // 4 and must be written as three values.
    switch (formOf(variant & 0x0F)) {
    case Form::ThreeValues:
        out << quint16(field9[0] & Bits12) << field9[1] << field9[2];
        break;
    case Form::ValueAndBytes:
        out << quint16(field9[0] & Bits12);
        for (int i = 1; i < 5; ++i)
            out << quint8(field9[size_t(i)]);
        break;
    case Form::ByteAndValues:
        out << quint8(field9[0]);
        for (int i = 1; i < 4; ++i)
            out << quint16(field9[size_t(i)] & Bits12);
        break;
    }
    out << quint8(field10 & 0x07) << quint8(field11 & 0x07) << quint8(field12 & 0x0F) << quint8(field13 & 0x0F)
        << field14 << lastValue;
}

// Uses bits 0 to 29; the top two stay 0. For packedValue 1, field6 2, field7 3 and field8 4 the
// result is 0x08320001.
quint32 Lkel::levelFlags() const
{
    return quint32(packedValue) | quint32(field6 & 0x0F) << 16 | quint32(field7 & 0x1F) << 20
           | quint32(field8 & 0x1F) << 25;
}

// Inverse of levelFlags; bits 30 and 31 of the argument are ignored.
void Lkel::setLevelFlags(quint32 flags)
{
    packedValue = quint16(flags);
    field6 = quint8((flags >> 16) & 0x0F);
    field7 = quint8((flags >> 20) & 0x1F);
    field8 = quint8((flags >> 25) & 0x1F);
}
