#pragma once

#include "lx_interface/bitmapglyph.h"

#include <map>

class InStream;
class OutStream;

// The glyphs of a bitmap font by character code, all height pixel rows high.
struct BitmapFont
{
    static constexpr quint32 TypeCode = 204;
    static quint32 typeId() { return TypeCode; }

    qint32 setting1 = 0;
    qint32 height = 0;
    qint32 setting2 = 0;
    qint32 setting3 = -3; // never stored
    std::map<quint16, BitmapGlyph> glyphs;

    // Streams before version 137 hold one pixel strip for codes 32-255, converted to glyphs here.
    void load(InStream &in);
    void save(OutStream &out) const;

private:
    void loadStrip(InStream &in);
};
