/*
 * Reads and writes the fields of one pixture; a field that the stream's version lacks keeps the
 * value it had before the load.
 */
#include "lx_objects/pixture.h"

#include "streams/instream.h"
#include "streams/outstream.h"

void Pixture::load(InStream &in)
{
    const quint16 v = in.version();
    if (v >= 68) {
        quint32 number = 0;
        in >> number;
        pixtureNumber = number & NumberMask;
    }
    if (v >= 198) {
        quint16 byte = 0;
        in >> byte;
        // The stream spends 16 bits on this, of which the low 8 are kept: 511 loads as 255.
        pixtureByte = quint8(byte);
    }
    quint16 shortValue = 0, modelId = 0;
    in >> pixtureValueA >> pixtureValueB >> shortValue >> modelId;
    pixtureShort = qint16(shortValue);
    fixtureModelId = qint16(modelId);
}

void Pixture::save(OutStream &out) const
{
    out << (pixtureNumber & NumberMask) << quint16(pixtureByte) << pixtureValueA << pixtureValueB
        << quint16(pixtureShort) << quint16(fixtureModelId);
}
