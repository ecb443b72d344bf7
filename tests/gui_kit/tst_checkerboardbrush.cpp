/*
 * Checks a brush that paints a two-colour checkerboard from a texture tile, and the sharing of
 * that tile between brushes with equal colours and cell size. The shared state is the set of live
 * tiles, seen through the static tileCount(). Tests create, copy, assign and destroy brushes, then
 * compare the count and the pixmap cache keys, where equal keys mean the same pixmap. The count
 * must be back at zero after each test, so no brush may outlive the function that made it.
 */
#include "gui_kit/checkerboardbrush.h"

#include <QPainter>
#include <QtTest>

#include <memory>

class tst_CheckerboardBrush : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void tile();
    void sameKeySharesOneTile();
    void exchangedColoursMakeAnotherTile();
    void copiesKeepTheTile();
    void assignmentMovesTheReference();
    void paintsFromThePaintersOrigin();
};

void tst_CheckerboardBrush::cleanup()
{
    // Qt Test calls this after each test function, when its local brushes are already destroyed,
    // so a count above zero means a reference was never given back.
    QCOMPARE(CheckerboardBrush::tileCount(), 0);
}

void tst_CheckerboardBrush::tile()
{
    const CheckerboardBrush brush(10);
    QCOMPARE(brush.style(), Qt::TexturePattern);
    const QImage tile = brush.texture().toImage();
    QCOMPARE(tile.size(), QSize(20, 20));
    // Light grey at top left and bottom right, dark grey at the other two.
    QCOMPARE(tile.pixel(0, 0), qRgb(192, 192, 192));
    // 9 and 10 lie on either side of the cell border, so these samples catch a border that is off
    // by one pixel.
    QCOMPARE(tile.pixel(9, 9), qRgb(192, 192, 192));
    QCOMPARE(tile.pixel(10, 10), qRgb(192, 192, 192));
    QCOMPARE(tile.pixel(19, 19), qRgb(192, 192, 192));
    QCOMPARE(tile.pixel(10, 9), qRgb(128, 128, 128));
    QCOMPARE(tile.pixel(19, 0), qRgb(128, 128, 128));
    QCOMPARE(tile.pixel(0, 19), qRgb(128, 128, 128));
    QCOMPARE(brush.colour1(), QColor(128, 128, 128));
    QCOMPARE(brush.colour2(), QColor(192, 192, 192));
    QCOMPARE(brush.cellSize(), 10);
}

void tst_CheckerboardBrush::sameKeySharesOneTile()
{
    auto first = std::make_unique<CheckerboardBrush>(Qt::red, Qt::blue, 4);
    auto second = std::make_unique<CheckerboardBrush>(Qt::red, Qt::blue, 4);
    QCOMPARE(CheckerboardBrush::tileCount(), 1);
    QCOMPARE(first->texture().cacheKey(), second->texture().cacheKey());
    first.reset();
    QCOMPARE(CheckerboardBrush::tileCount(), 1);
    // Made after the first brush is gone, so it must find the tile that the second one still
    // holds.
    const CheckerboardBrush third(Qt::red, Qt::blue, 4);
    QCOMPARE(third.texture().cacheKey(), second->texture().cacheKey());
    second.reset();
    QCOMPARE(CheckerboardBrush::tileCount(), 1);
}

void tst_CheckerboardBrush::exchangedColoursMakeAnotherTile()
{
    const CheckerboardBrush first(Qt::red, Qt::blue, 4);
    {
        const CheckerboardBrush exchanged(Qt::blue, Qt::red, 4);
        const CheckerboardBrush larger(Qt::red, Qt::blue, 5);
        QCOMPARE(CheckerboardBrush::tileCount(), 3);
        QVERIFY(first.texture().cacheKey() != exchanged.texture().cacheKey());
        // The second colour goes to the top left: for (blue, red) that is red.
        QCOMPARE(exchanged.texture().toImage().pixel(0, 0), qRgb(255, 0, 0));
        QCOMPARE(first.texture().toImage().pixel(0, 0), qRgb(0, 0, 255));
        QCOMPARE(larger.texture().width(), 10);
    }
    QCOMPARE(CheckerboardBrush::tileCount(), 1);
}

// A copy holds its own reference: the tile outlives the brush it was copied from.
void tst_CheckerboardBrush::copiesKeepTheTile()
{
    auto original = std::make_unique<CheckerboardBrush>(10);
    const CheckerboardBrush copy(*original);
    original.reset();
    QCOMPARE(CheckerboardBrush::tileCount(), 1);
    const CheckerboardBrush again(10);
    QCOMPARE(again.texture().cacheKey(), copy.texture().cacheKey());
}

void tst_CheckerboardBrush::assignmentMovesTheReference()
{
    CheckerboardBrush brush(Qt::red, Qt::blue, 3);
    {
        const CheckerboardBrush other(10);
        brush = other;
        // The red-blue tile had only this brush.
        QCOMPARE(CheckerboardBrush::tileCount(), 1);
        const CheckerboardBrush &same = brush;
        brush = same;
        QCOMPARE(CheckerboardBrush::tileCount(), 1);
    }
    // The other brush has left its scope, so the tile now lives only through this one, and a
    // self-assignment that lost the reference would show here.
    QCOMPARE(CheckerboardBrush::tileCount(), 1);
    QCOMPARE(brush.cellSize(), 10);
    QCOMPARE(brush.texture().width(), 20);
}

void tst_CheckerboardBrush::paintsFromThePaintersOrigin()
{
    QImage image(40, 40, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(image.rect(), CheckerboardBrush(10));
    painter.end();
    QCOMPARE(image.pixel(5, 5), qRgb(192, 192, 192));
    QCOMPARE(image.pixel(15, 5), qRgb(128, 128, 128));
    // The tile is 20 wide, so x = 25 repeats x = 5.
    QCOMPARE(image.pixel(25, 5), qRgb(192, 192, 192));
    QCOMPARE(image.pixel(35, 35), qRgb(192, 192, 192));
    QCOMPARE(image.pixel(35, 25), qRgb(128, 128, 128));
}

QTEST_MAIN(tst_CheckerboardBrush)
#include "tst_checkerboardbrush.moc"
