/*
 * Packs each bit set into whole bytes, lowest bit first, and unpacks it the same way. The fields
 * follow one another without tags or lengths, so read and write must keep the same order, and
 * changing the size of a set changes the stored form.
 */
#include "lx_objects/datetimemask.h"

#include "streams/instream.h"
#include "streams/outstream.h"

#include <QByteArray>

namespace {

template <size_t N>
void readField(InStream &in, std::bitset<N> &bits)
{
    // Rounds up to whole bytes: 60 bits take 8, 7 take 1 and 100 take 13. Spare high bits are
    // ignored on reading.
    constexpr int length = int((N + 7) / 8);
    QByteArray bytes(length, '\0');
    if (in.readRaw(bytes.data(), length) != length)
        in.throwReadError();
    bits.reset();
    for (size_t i = 0; i < N; ++i)
        bits[i] = (quint8(bytes[int(i / 8)]) >> (i % 8)) & 1u;
}

template <size_t N>
void writeField(OutStream &out, const std::bitset<N> &bits)
{
    constexpr int length = int((N + 7) / 8);
    QByteArray bytes(length, '\0');
    for (size_t i = 0; i < N; ++i) {
        if (bits[i])
            bytes[int(i / 8)] = char(quint8(bytes[int(i / 8)]) | (1u << (i % 8)));
    }
    out.writeRaw(bytes.constData(), length);
}

} // namespace

void DateTimeMask::read(InStream &in)
{
    readField(in, seconds);
    readField(in, minutes);
    readField(in, hours);
    readField(in, weekdays);
    readField(in, days);
    readField(in, months);
    readField(in, years);
}

void DateTimeMask::write(OutStream &out) const
{
    writeField(out, seconds);
    writeField(out, minutes);
    writeField(out, hours);
    writeField(out, weekdays);
    writeField(out, days);
    writeField(out, months);
    writeField(out, years);
}
