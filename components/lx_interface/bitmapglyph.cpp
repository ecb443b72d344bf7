/*
 * Streams one glyph as its width and settings, then the grey levels, then the mask; load and save
 * must keep this same order.
 */
#include "lx_interface/bitmapglyph.h"

#include "streams/instream.h"
#include "streams/outstream.h"
#include "streams/streamcontainers.h"

void BitmapGlyph::load(InStream &in)
{
    in >> width >> setting1 >> setting2 >> setting3;
    Archive::readElement(in, levels);
    in.readBitvector(mask);
}

void BitmapGlyph::save(OutStream &out) const
{
    out << width << setting1 << setting2 << setting3;
    Archive::writeElement(out, levels);
    out.writeBitvector(mask);
}
