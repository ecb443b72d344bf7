#pragma once

#include "utils/bitvector.h"

#include <QtGlobal>

#include <vector>

class InStream;
class OutStream;

// One character of a bitmap font: a sparse grey-level bitmap. Bit n of the mask is set for each
// pixel that is not transparent; levels holds their grey levels in bit order.
struct BitmapGlyph
{
    static constexpr quint32 TypeCode = 335;
    static quint32 typeId() { return TypeCode; }

    qint32 width = 0;
    qint32 setting1 = 0;
    qint32 setting2 = 0;
    qint32 setting3 = 0;
    std::vector<quint8> levels;
    bitvector mask = bitvector(0);

    void load(InStream &in);
    void save(OutStream &out) const;

    bool operator==(const BitmapGlyph &o) const
    {
        return width == o.width && setting1 == o.setting1 && setting2 == o.setting2 && setting3 == o.setting3
            && levels == o.levels && mask == o.mask;
    }
};
