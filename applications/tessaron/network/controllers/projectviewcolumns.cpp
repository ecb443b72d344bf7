/*
 * Maps four columns to keys 1 to 4 and converts between pixels and points.
 */
#include "network/controllers/projectviewcolumns.h"

#include <QtGlobal>

#include <array>

namespace {
// Position gives the key: column 4 has key 3, so reordering changes keys.
constexpr std::array<int, 4> rememberedColumns = {0, 2, 4, 5};
}

int ProjectViewColumns::keyOfColumn(int column)
{
    for (size_t i = 0; i < rememberedColumns.size(); ++i) {
        if (rememberedColumns[i] == column)
            return int(i) + 1;
    }
    return 0;
}

int ProjectViewColumns::columnOfKey(int key)
{
    if (key < 1 || key > int(rememberedColumns.size()))
        return -1;
    return rememberedColumns[size_t(key - 1)];
}

int ProjectViewColumns::pointsFromPixels(int pixels, int dpi)
{
    // Fractions are cut: 101 pixels at 96 dpi give 75 points, which convert back to 100.
    return dpi > 0 ? int(qint64(pixels) * 72 / dpi) : pixels;
}

int ProjectViewColumns::pixelsFromPoints(int points, int dpi)
{
    return int(qint64(points) * dpi / 72);
}
