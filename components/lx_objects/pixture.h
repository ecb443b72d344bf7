/*
 * Declares the plain value record that fills the slots of a pixture container.
 */
#pragma once

#include <QtGlobal>

class InStream;
class OutStream;

// One placed picture element of a video pixel controller's pixture container.
struct Pixture
{
    static constexpr quint32 TypeCode = 256;
    // Applied on load and on save, so the top 8 bits stay out of the stream: 0x01000002 is written
    // as 2.
    static constexpr quint32 NumberMask = 0x00FFFFFF;
    static quint32 typeId() { return TypeCode; }

    quint32 pixtureNumber = 0; // 24 bits
    quint8 pixtureByte = 255;
    qint32 pixtureValueA = 0;
    qint32 pixtureValueB = 0;
    qint16 pixtureShort = 0;
    qint16 fixtureModelId = -1;

    void load(InStream &in);
    void save(OutStream &out) const;

    // The number is compared unmasked, so two values that save alike can still be unequal.
    friend bool operator==(const Pixture &a, const Pixture &b)
    {
        return a.pixtureNumber == b.pixtureNumber && a.pixtureByte == b.pixtureByte
               && a.pixtureValueA == b.pixtureValueA && a.pixtureValueB == b.pixtureValueB
               && a.pixtureShort == b.pixtureShort && a.fixtureModelId == b.fixtureModelId;
    }
};
