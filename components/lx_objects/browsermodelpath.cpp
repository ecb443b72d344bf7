/*
 * Stores a path as one byte array and orders paths by their 64-bit words, a shorter path coming
 * first when all common words match.
 */
#include "lx_objects/browsermodelpath.h"

#include "streams/instream.h"
#include "streams/outstream.h"

#include <QtEndian>

void BrowserModelPath::load(InStream &in)
{
    in >> path;
}

void BrowserModelPath::save(OutStream &out) const
{
    out << path;
}

bool operator<(const BrowserModelPath &a, const BrowserModelPath &b)
{
    const int wordsA = a.path.size() / 8;
    const int wordsB = b.path.size() / 8;
    const int common = qMin(wordsA, wordsB);
    for (int i = 0; i < common; ++i) {
        // The last byte of a word weighs most, so a word starting 00 01 (256) sorts after one
        // starting 01 00 (1), on every platform.
        const quint64 x = qFromLittleEndian<quint64>(a.path.constData() + 8 * i);
        const quint64 y = qFromLittleEndian<quint64>(b.path.constData() + 8 * i);
        if (x != y)
            return x < y;
    }
    return wordsA < wordsB;
}
