/*
 * Reads and writes a bitmap font as a map of glyphs followed by three numbers. Streams up to
 * version 136 hold one strip of grey-level bytes shared by 224 characters instead; loading cuts it
 * into one glyph per character, so both forms end in the same map. Saving writes only the map
 * form.
 */
#include "lx_interface/bitmapfont.h"

#include "streams/instream.h"
#include "streams/outstream.h"
#include "streams/streamcontainers.h"

#include <array>

namespace {

constexpr quint32 StripHeaderCode = 205;
constexpr int StripCodes = 224;
constexpr quint16 FirstStripCode = 32;

struct StripEntry
{
    qint32 x = 0;
    qint32 width = 0;
    std::array<qint32, 3> settings{};
};

} // namespace

void BitmapFont::load(InStream &in)
{
    if (in.version() <= 136) {
        loadStrip(in);
        return;
    }
    Archive::readElement(in, glyphs);
    in >> setting2 >> height >> setting1;
}

void BitmapFont::save(OutStream &out) const
{
    Archive::writeElement(out, glyphs);
    out << setting2 << height << setting1;
}

void BitmapFont::loadStrip(InStream &in)
{
    in.readOpeningTag(StripHeaderCode);
    qint32 stripHeight = 0, stripSetting = 0;
    in >> stripHeight >> stripSetting;
    std::array<StripEntry, StripCodes> entries;
    for (StripEntry &entry : entries)
        in >> entry.x >> entry.width >> entry.settings[0] >> entry.settings[1] >> entry.settings[2];
    in.readClosingTag(StripHeaderCode);
    std::vector<quint8> pixels;
    Archive::readElement(in, pixels);
    qint32 dropped1 = 0, dropped2 = 0;
    in >> dropped1 >> dropped2 >> setting1;
    height = stripHeight;
    setting2 = stripSetting;

    // Every glyph's columns must lie inside the strip; one that reaches past it is damage.
    if (stripHeight < 0)
        in.throwReadError();
    glyphs.clear();
    for (int i = 0; i < StripCodes; ++i) {
        const StripEntry &entry = entries[size_t(i)];
        if (entry.x < 0 || entry.width < 0)
            in.throwReadError();
        // Pixels lie column by column, so a column offset times the height is a byte offset. With
        // height 16, x 10 and width 8 the glyph takes 128 bytes from byte 160. Widening to 64 bits
        // before multiplying keeps the products and their sum from overflowing.
        const quint64 count = quint64(stripHeight) * quint64(entry.width);
        const quint64 start = quint64(stripHeight) * quint64(entry.x);
        if (start + count > pixels.size())
            in.throwReadError();
        BitmapGlyph glyph;
        glyph.width = entry.width;
        glyph.setting1 = entry.settings[0];
        glyph.setting2 = entry.settings[1];
        glyph.setting3 = entry.settings[2];
        glyph.mask = bitvector(count);
        // A zero pixel adds no level, so pixels 0, 90, 0, 255 set bits 1 and 3 and store 90, 255.
        for (quint64 j = 0; j < count; ++j) {
            const quint8 level = pixels[size_t(start + j)];
            if (level == 0)
                continue;
            glyph.mask.set(size_t(j));
            glyph.levels.push_back(level);
        }
        glyphs[quint16(FirstStripCode + i)] = glyph;
    }
}
