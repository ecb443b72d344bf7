/*
 * Keeps one pixmap for each pair of colours and cell size in a process-wide map, and counts the
 * brushes that use it. Constructors acquire a tile, the destructor releases it, and assignment
 * does both. The key is rebuilt from the members each time, so they must not change between
 * acquiring and releasing.
 */
#include "gui_kit/checkerboardbrush.h"

#include <QPainter>
#include <QPixmap>

#include <map>
#include <tuple>

namespace {

// Ordered by the colours' rgba values, then the cell size.
using TileKey = std::tuple<QRgb, QRgb, int>;

struct Tile
{
    QPixmap pixmap;
    int references = 0;
};

std::map<TileKey, Tile> &tiles()
{
    static std::map<TileKey, Tile> cache;
    return cache;
}

TileKey keyOf(const QColor &colour1, const QColor &colour2, int cellSize)
{
    return TileKey(colour1.rgba(), colour2.rgba(), cellSize);
}

QPixmap makeTile(const QColor &colour1, const QColor &colour2, int s)
{
    // No cell, no picture: the null pixmap is still stored and counted like any other tile.
    if (s <= 0)
        return QPixmap();
    QPixmap tile(2 * s, 2 * s);
    tile.fill(colour1);
    QPainter painter(&tile);
    // Replaces the pixels instead of blending, so a translucent second colour does not mix with
    // the first. For s = 10 the tile is 20 by 20, with the second colour at (0, 0) and (10, 10).
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(0, 0, s, s, colour2);
    painter.fillRect(s, s, s, s, colour2);
    return tile;
}

} // namespace

CheckerboardBrush::CheckerboardBrush(int cellSize)
    : CheckerboardBrush(QColor(128, 128, 128), QColor(192, 192, 192), cellSize)
{
}

CheckerboardBrush::CheckerboardBrush(const QColor &colour1, const QColor &colour2, int cellSize)
    : m_colour1(colour1)
    , m_colour2(colour2)
    , m_cellSize(cellSize)
{
    acquireTile();
}

CheckerboardBrush::CheckerboardBrush(const CheckerboardBrush &other)
    : QBrush(other)
    , m_colour1(other.m_colour1)
    , m_colour2(other.m_colour2)
    , m_cellSize(other.m_cellSize)
{
    acquireTile();
}

CheckerboardBrush &CheckerboardBrush::operator=(const CheckerboardBrush &other)
{
    if (this == &other)
        return *this;
    // Has to come before the members change, as it finds the old tile through them. The other
    // brush holds a reference of its own, so a shared tile survives this.
    releaseTile();
    QBrush::operator=(other);
    m_colour1 = other.m_colour1;
    m_colour2 = other.m_colour2;
    m_cellSize = other.m_cellSize;
    acquireTile();
    return *this;
}

CheckerboardBrush::~CheckerboardBrush()
{
    releaseTile();
}

int CheckerboardBrush::tileCount()
{
    return int(tiles().size());
}

void CheckerboardBrush::acquireTile()
{
    const TileKey key = keyOf(m_colour1, m_colour2, m_cellSize);
    auto found = tiles().find(key);
    if (found == tiles().end())
        found = tiles().emplace(key, Tile{makeTile(m_colour1, m_colour2, m_cellSize), 0}).first;
    ++found->second.references;
    setTexture(found->second.pixmap);
}

void CheckerboardBrush::releaseTile()
{
    const auto found = tiles().find(keyOf(m_colour1, m_colour2, m_cellSize));
    if (found == tiles().end())
        return;
    if (--found->second.references == 0)
        tiles().erase(found);
}
