/*
 * Paints a panorama item into a small image and compares single pixels with the colours it should
 * have. Each test makes its own graphics scene, has place() add a new panorama with one content
 * instance and an item filled from it, then renders the scene and reads body, solid outline or
 * dotted outline at fixed points. Those points follow from the item lying at (20, 20), 40 x 30
 * large, in a 100 x 80 scene. init() and cleanup() open and close the fixture around each test
 * function and each of its data rows.
 */
#include "panorama/panoramaitem.h"
#include "panoramafixture.h"

#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QtTest>

using namespace Vesk;

namespace {

// Not Qt::darkGray, which the dotted outline is drawn in.
constexpr QRgb Ground = 0xff3070b0u;

// The scene drawn at zoom into an image over a blue ground.
QImage render(QGraphicsScene &scene, int zoom)
{
    // The scene rectangle is fixed, so zoom alone sets the image size. At zoom 4 the image is 400
    // x 320 and the scene point (20, 35) lands on pixel (80, 140).
    const QRectF source(0, 0, 100, 80);
    QImage image(int(source.width()) * zoom, int(source.height()) * zoom, QImage::Format_ARGB32);
    image.fill(Ground);
    QPainter painter(&image);
    scene.render(&painter, QRectF(image.rect()), source);
    return image;
}

// A fill over a transparent ground: the item's colour as painted, alpha included.
QRgb bodyPixel(QGraphicsScene &scene)
{
    QImage image(100, 80, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    scene.render(&painter, QRectF(image.rect()), QRectF(0, 0, 100, 80));
    painter.end();
    // (30, 30) is ten units in from the item's left and top edges, so the outline does not touch
    // it.
    return image.pixel(30, 30);
}

// How many pixels of colour lie side by side across the item's left edge in the row y.
int runAcrossLeftEdge(const QImage &image, int y, int edgeX, QRgb colour)
{
    int best = 0;
    int run = 0;
    for (int x = std::max(0, edgeX - 8); x < std::min(image.width(), edgeX + 8); ++x) {
        // A pixel of another colour sets the run back to 0, so best ends as the longest unbroken
        // run. With edgeX 80 the columns 72 to 87 are looked at, fewer where the image ends
        // sooner.
        run = image.pixel(x, y) == colour ? run + 1 : 0;
        best = std::max(best, run);
    }
    return best;
}

} // namespace

class tst_PanoramaItem : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { m_show.open(); }
    void cleanup() { m_show.close(); }
    void body_data();
    void body();
    void outline_data();
    void outline();
    void dragPreviewKeepsItsColour();
    void bodyFlagOff();
    void outlineWidths_data();
    void outlineWidths();

private:
    // An item of the kind on a new panorama with that background, at (20, 20) 40 x 30.
    PanoramaItem *place(QGraphicsScene &scene, quint8 kind, quint32 background, bool image = false);
    PanoramaFixture m_show;
};

PanoramaItem *tst_PanoramaItem::place(QGraphicsScene &scene, quint8 kind, quint32 background, bool image)
{
    const Archive::ObjectId panorama = PanoramaFixture::addPanorama(QSize(100, 80), background);
    if (image)
        ShowTest::edit([&] {
            Archive::ObjectPtr<Panorama> p = Archive::editObject(ShowArray::Panorama, panorama, 0);
            // The id is new and random and no picture is added for it here. That the panorama
            // names an image is all this sets up.
            p->setBackgroundImageResource(QUuid::createUuid());
        });
    const Archive::ObjectId id = m_show.addContent(panorama, QRect(20, 20, 40, 30), kind);
    auto *item = new PanoramaItem;
    item->setFromContentInstance(*Archive::ObjectPtr<PanoramaContentInstance>(
        Archive::findObject(ShowArray::PanoramaContent, id, 0)));
    // The scene owns the item from here on and deletes it, so the tests keep plain pointers and
    // never free them.
    scene.addItem(item);
    return item;
}

void tst_PanoramaItem::body_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QRgb>("colour");
    QTest::addColumn<int>("alpha");
    // The fill is expected at alpha 100 of 255. In the last row the expected alpha is 0 and its
    // colour column is not compared.
    QTest::newRow("pixel source: black") << 252 << QRgb(0xff000000u) << 100;
    QTest::newRow("253: dark grey") << 253 << QRgb(0xff404040u) << 100;
    QTest::newRow("primary target: blue") << 0 << QRgb(0xff0000ffu) << 100;
    QTest::newRow("an index without a colour: transparent") << 9 << QRgb(0) << 0;
}

void tst_PanoramaItem::body()
{
    QFETCH(int, kind);
    QFETCH(QRgb, colour);
    QFETCH(int, alpha);
    QGraphicsScene scene;
    place(scene, quint8(kind), 0xffffffffu);
    const QRgb pixel = bodyPixel(scene);
    QVERIFY2(qAbs(qAlpha(pixel) - alpha) <= 1, qPrintable(QString::number(pixel, 16)));
    // A fully transparent pixel has no colour left to compare. The tolerance of 2 allows for
    // rounding at low alpha: the channel 64 at alpha 100 is about 25 when premultiplied, and 25 *
    // 255 / 100 gives 63.75 on the way back.
    if (alpha) {
        QVERIFY(qAbs(qRed(pixel) - qRed(colour)) <= 2);
        QVERIFY(qAbs(qGreen(pixel) - qGreen(colour)) <= 2);
        QVERIFY(qAbs(qBlue(pixel) - qBlue(colour)) <= 2);
    }
}

void tst_PanoramaItem::outline_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<quint32>("background");
    QTest::addColumn<bool>("image");
    QTest::addColumn<QRgb>("expected");
    // This row and the "contrasting background" row share kind and background, so the image alone
    // turns the outline from red to white.
    QTest::newRow("background image: white") << 1 << 0xffffffffu << true << QRgb(0xffffffffu);
    QTest::newRow("background equal to the type colour: white") << 0 << 0xff0000ffu << false << QRgb(0xffffffffu);
    QTest::newRow("dark background: white") << 1 << 0xff303030u << false << QRgb(0xffffffffu);
    QTest::newRow("contrasting background: the type colour") << 1 << 0xffffffffu << false << QRgb(0xffff0000u);
    QTest::newRow("black on white: the type colour") << 252 << 0xffffffffu << false << QRgb(0xff000000u);
}

// Every unselected item draws its one-pixel outline in the contrast colour.
void tst_PanoramaItem::outline()
{
    QFETCH(int, kind);
    QFETCH(quint32, background);
    QFETCH(bool, image);
    QFETCH(QRgb, expected);
    QGraphicsScene scene;
    PanoramaItem *item = place(scene, quint8(kind), background, image);
    // The colour is asked for first and then read from the painted scene, so a wrong choice and a
    // wrong drawing fail at different lines.
    QCOMPARE(PanoramaItem::outlineColour(quint8(kind), item->panoramaId()).rgba(), expected);
    const QImage shot = render(scene, 1);
    // (20, 35) is on the left edge and (40, 20) on the top edge, both away from the corners.
    QCOMPARE(shot.pixel(20, 35), expected);
    QCOMPARE(shot.pixel(40, 20), expected);
}

void tst_PanoramaItem::dragPreviewKeepsItsColour()
{
    QGraphicsScene scene;
    // This item's panorama has a background image, which makes its outline white. The preview
    // beside it has the same kind but no panorama, and must stay red.
    place(scene, 1, 0xffffffffu, true);
    auto *preview = new PanoramaItem;
    preview->setRect(QRect(0, 0, 10, 10));
    preview->setContentType(1);
    preview->setPos(70, 50);
    scene.addItem(preview);
    QCOMPARE(preview->pen().color().rgba(), QRgb(0xffff0000u));
    // The preview's left edge is at x = 70 and it spans y from 50 to 60, so (70, 55) is the middle
    // of that edge. The placed item ends at x = 60 and cannot cover it.
    QCOMPARE(render(scene, 1).pixel(70, 55), QRgb(0xffff0000u));
}

// While the live preview runs an unselected item draws nothing and a selected one only its
// dotted outline.
void tst_PanoramaItem::bodyFlagOff()
{
    QGraphicsScene scene;
    PanoramaItem *item = place(scene, 1, 0xffffffffu);
    item->setData(PanoramaItem::DrawBodyKey, false);
    QImage shot = render(scene, 1);
    // The area reaches ten pixels beyond the item on each side, so a stray outline is found as
    // well as a body.
    for (int x = 10; x < 70; ++x)
        for (int y = 10; y < 60; ++y)
            QCOMPARE(shot.pixel(x, y), Ground);
    item->setSelected(true);
    shot = render(scene, 1);
    QCOMPARE(shot.pixel(40, 35), Ground);
    QString column;
    // The column runs down the left edge and stops short of the corners at y = 20 and y = 50. It
    // must hold both marks: a solid line would give no dot, a missing line no hash.
    for (int y = 24; y < 46; ++y)
        column += shot.pixel(20, y) == QColor(Qt::darkGray).rgba() ? QLatin1Char('#') : QLatin1Char('.');
    QVERIFY(column.contains(QLatin1Char('#')));
    QVERIFY(column.contains(QLatin1Char('.')));
}

void tst_PanoramaItem::outlineWidths_data()
{
    QTest::addColumn<int>("zoom");
    QTest::newRow("zoom 1") << 1;
    QTest::newRow("zoom 4") << 4;
}

// The dotted outline is 4 pixels and the thin one 1 pixel wide at any zoom.
void tst_PanoramaItem::outlineWidths()
{
    QFETCH(int, zoom);
    QGraphicsScene scene;
    PanoramaItem *item = place(scene, 1, 0xffffffffu, true);
    QImage shot = render(scene, zoom);
    // With a background image the thin outline is white, which stands out from the blue ground. At
    // zoom 4 this reads row 140 around column 80.
    QCOMPARE(runAcrossLeftEdge(shot, 35 * zoom, 20 * zoom, 0xffffffffu), 1);
    item->setSelected(true);
    shot = render(scene, zoom);
    int widest = 0;
    // A single row may fall into a gap between the dots, so the widest run over all rows counts.
    // Four pixels are left out at both ends, because the top and bottom lines run along the row
    // and would be counted as width.
    for (int y = 20 * zoom + 4; y < 50 * zoom - 4; ++y)
        widest = std::max(widest, runAcrossLeftEdge(shot, y, 20 * zoom, QColor(Qt::darkGray).rgba()));
    QCOMPARE(widest, PanoramaItem::SelectedOutlineWidth);
}

QTEST_MAIN(tst_PanoramaItem)
#include "tst_panoramaitem.moc"
