/*
 * Streams a look and its parts, and packs times into 16-bit codes. Look's load leaves out members
 * that the stream's version does not hold, while save writes every member, so the reading order
 * must stay that of save.
 */
#include "lx_objects/look.h"

#include "streams/instream.h"
#include "streams/outstream.h"
#include "streams/streamcontainers.h"

void LookSequence::load(InStream &in)
{
    Archive::readElement(in, steps);
}

void LookSequence::save(OutStream &out) const
{
    Archive::writeElement(out, steps);
}

void LookFragment::load(InStream &in)
{
    in >> value1 >> value2;
    Archive::readRecord(in, el);
}

void LookFragment::save(OutStream &out) const
{
    out << value1 << value2;
    Archive::writeRecord(out, el);
}

// Each limit keeps the quotient clear of the marker bits: 90109 gives 8191, hence 0x3FFF, and
// 90110 starts the next range at 0x4000. Division truncates, so 9000 to 9009 all become 0x2051.
quint16 Look::packCode(qint32 t)
{
    if (t < 8192)
        return quint16(t);
    if (t < 90110)
        return quint16(((t - 8190) / 10) | 0x2000);
    if (t < 1728490)
        return quint16(((t - 90090) / 100) | 0x4000);
    if (t < 34496090)
        return quint16(((t - 1728090) / 1000) | 0x8000);
    return 0xFFFF;
}

void Look::load(InStream &in)
{
    const quint16 v = in.version();
    Archive::readElement(in, elements);
    in >> packedCode >> lookValue2 >> lookValue3;
    // Older streams lack these two, so a fresh look keeps its default of 1 for both.
    if (v > 183)
        in >> lookValue4 >> lookValue5;
    // Versions 120 to 124 have no key maps although 112 to 119 do, so one lower bound would not be
    // enough.
    if ((v >= 112 && v <= 119) || v > 124)
        Archive::readElement(in, keyMaps);
    Archive::readElement(in, sequences);
    if (v > 61)
        Archive::readElement(in, lookFragments);
}

void Look::save(OutStream &out) const
{
    Archive::writeElement(out, elements);
    out << packedCode << lookValue2 << lookValue3 << lookValue4 << lookValue5;
    Archive::writeElement(out, keyMaps);
    Archive::writeElement(out, sequences);
    Archive::writeElement(out, lookFragments);
}
