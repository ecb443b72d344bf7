#pragma once

#include <QtGlobal>

#include <array>

class InStream;
class OutStream;

// A look element: fifteen stored fields of which several keep only their low bits. Field 9's
// form depends on `variant`: three values for variants 4, 9 and 10, a value and four bytes for
// variant 6, otherwise a leading byte and three values.
struct Lkel
{
    static constexpr quint32 TypeCode = 171;
    static quint32 typeId() { return TypeCode; }

    quint16 field1 = 0;
    quint8 field2 = 0;
    quint16 field3 = 0;   // 12 bits
    quint8 variant = 0;   // 4 bits
    quint16 packedValue = 0;
    quint8 field6 = 0;    // 4 bits
    quint8 field7 = 0;    // 5 bits
    quint8 field8 = 0;    // 5 bits
    // Field 9 by variant: [0] the leading byte (other variants) or the first value, then the rest.
    std::array<quint16, 5> field9{};
    quint8 field10 = 0;   // 3 bits
    quint8 field11 = 0;   // 3 bits
    quint8 field12 = 0;   // 4 bits
    quint8 field13 = 0;   // 4 bits
    quint16 field14 = 0;
    quint16 lastValue = 0;

    // Read as a level: the fixture element it sets, the function (low 8 bits of the function
    // code) and the code kind (bits 8 to 11), and the word of level flags that fields 5 to 8
    // make up.
    quint32 elementId() const { return field1; }
    quint8 functionId() const { return field2; }
    quint8 codeKind() const { return quint8(field3 & 0x0F); }
    quint32 levelFlags() const;
    void setLevelFlags(quint32 flags);

    void load(InStream &in);
    void save(OutStream &out) const;

private:
    void convertOldForms(quint16 version);
};
