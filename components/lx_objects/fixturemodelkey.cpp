/*
 * Converts the packed 32-bit key to and from its stored parts. Reading accepts two layouts, chosen
 * by stream version, with or without tags around them; writing uses one.
 */
#include "lx_objects/fixturemodelkey.h"

#include "streams/instream.h"
#include "streams/outstream.h"

void readFixtureModelKey(InStream &in, FixtureModelKey &key)
{
    if (in.version() >= 266) {
        quint16 a = 0, b = 0, c = 0;
        in >> a >> b >> c;
        // With parts 0, 12 and 8 the value is 12 * 32768 + 8 * 33554432 = 268828672.
        key.value = (quint32(a) & 0x7FFF) | (quint32(b) & 0x3FF) << 15 | quint32(c) << 25;
        return;
    }
    // Two words: the custom number, then manufacturer (high ten bits) and model (low six).
    quint16 a = 0, w = 0;
    in >> a >> w;
    // A second word of 776 is 12 * 64 + 8, so manufacturer 12 and model 8.
    key.value = (quint32(a) & 0x7FFF) | ((quint32(w) >> 6) & 0x3FF) << 15 | (quint32(w) & 0x3F) << 25;
}

void writeFixtureModelKey(OutStream &out, const FixtureModelKey &key)
{
    out << quint16(key.keyPartA()) << quint16(key.keyPartB()) << quint16(key.keyPartC());
}

void readEmbeddedFixtureModelKey(InStream &in, FixtureModelKey &key)
{
    // The tags came before the wider body: versions 264 and 265 have tags around the two-word
    // form.
    if (in.version() < 264) {
        readFixtureModelKey(in, key);
        return;
    }
    in.readOpeningTag(FixtureModelKey::TypeCode);
    readFixtureModelKey(in, key);
    in.readClosingTag(FixtureModelKey::TypeCode);
}

void writeEmbeddedFixtureModelKey(OutStream &out, const FixtureModelKey &key)
{
    out.writeOpeningTag(FixtureModelKey::TypeCode, true);
    writeFixtureModelKey(out, key);
    out.writeClosingTag(FixtureModelKey::TypeCode);
}
