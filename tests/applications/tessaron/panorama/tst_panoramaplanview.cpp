/*
 * Feeds hand-made preview frames to a panorama plan view and compares the grabbed viewport with
 * the plan drawn without them. Before each test init() builds a 400 x 300 panorama with one
 * content instance, a view with its transform controller and the connection that passes content
 * changes on; show() then puts the panorama's scene into the view. A test sets a preview mode,
 * delivers a frame to the view's renderer and reads scene points from a grab through the view's
 * own mapping. Modes given as numbers are 0 for items only, 1 for panorama only, 2 for dual and 3
 * for off.
 */
#include "gui_kit/planminimap.h"
#include "gui_kit/planminimapview.h"
#include "gui_kit/plantransformcontroller.h"
#include "media/view/previewevents.h"
#include "panorama/panoramaminimapscene.h"
#include "panorama/panoramaplanview.h"

#include "panoramafixture.h"

#include <QPainter>
#include <QScrollBar>
#include <QtTest>

using MediaWidgets::BasicPreviewRenderer;

namespace {

constexpr QRgb Red = 0xffff0000;
constexpr QRgb Background = 0xff2040c0;
constexpr QRgb Grey = 0xff999999;

Image solidFrame(int width, int height, QRgb colour)
{
    Image image(width, height, Image::FormatRGB32);
    for (int y = 0; y < height; ++y) {
        // Rows are found by the stride, since a row may take more bytes than its pixels need. The
        // offset is worked out in 64 bits so that a large frame cannot overflow an int.
        auto *line = reinterpret_cast<quint32 *>(image.data() + qint64(y) * image.stride());
        std::fill(line, line + width, quint32(colour));
    }
    return image;
}

// The colour the dimming brush leaves over colour.
QRgb dimmed(QRgb colour)
{
    // The blend is painted and not calculated, so it is rounded the way QPainter rounds. Red, for
    // example, comes out near (236, 173, 173): 192/255 of the 230 grey plus 63/255 of the colour.
    QImage pixel(1, 1, QImage::Format_RGB32);
    pixel.fill(colour);
    QPainter painter(&pixel);
    painter.fillRect(pixel.rect(), QColor(230, 230, 230, 192));
    painter.end();
    return pixel.pixel(0, 0);
}

Archive::ObjectId addGridPanorama(const QSize &size)
{
    Archive::ObjectId id = Archive::NoObject;
    ShowTest::edit([&] {
        auto *panorama = new Vesk::Panorama;
        panorama->setSize(size);
        panorama->setBackgroundColour(Background);
        // The grid gives the plain plan a pattern, so comparing with it shows more than a flat
        // colour would. The single points read by the tests, such as (50, 50) or (300, 250), are
        // off the multiples of 40.
        panorama->setGridVisible(true);
        panorama->setGridSpacing(40);
        panorama->setGridColour(0xff00ff00);
        id = ShowTest::add(Vesk::ShowArray::Panorama, panorama);
    });
    return id;
}

} // namespace

class tst_PanoramaPlanView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void plainPlanWithoutFrame_data();
    void plainPlanWithoutFrame();
    void undecodableClip_data();
    void undecodableClip();
    void itemsOnlyClipsToContent();
    void panoramaOnlyCoversTheCanvas();
    void dualDimsOutsideContent();
    void bodiesOnlyWhenOff();
    void contentChangesReachTheClip();
    void anotherPanoramaReachesTheClip();
    void shownFramesAreReported();
    void minimap();

private:
    // RGB32 pixels read back as opaque, so they can be compared directly with the constants above.
    QImage grab() { return m_view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // Points are given in scene coordinates and mapped by the view. They must be visible, as a
    // point outside the viewport has no pixel in the image.
    QRgb at(const QImage &image, const QPointF &scenePos) { return image.pixel(m_view->mapFromScene(scenePos)); }
    void show(Archive::ObjectId panorama);

    PanoramaFixture m_show;
    Archive::ObjectId m_panorama = 0;
    Archive::ObjectId m_content = 0;
    // Declared after the fixture and so destroyed before it: the view shows a scene that comes
    // from the fixture's manager.
    std::unique_ptr<PanoramaPlanView> m_view;
};

void tst_PanoramaPlanView::initTestCase()
{
    // Qt has to know these types before it can carry them in queued signals.
    qRegisterMetaType<bitvector>();
    qRegisterMetaType<Archive::ObjectId>("Archive::ObjectId");
}

void tst_PanoramaPlanView::init()
{
    m_show.open();
    m_panorama = addGridPanorama(QSize(400, 300));
    // The item covers x from 100 to 200 and y from 100 to 150. (150, 125) is its centre, which the
    // tests read as "inside".
    m_content = m_show.addContent(m_panorama, QRect(100, 100, 100, 50));
    m_view = std::make_unique<PanoramaPlanView>();
    // The controller has to be set before show(), which sets zoom and centre through it.
    m_view->setTransformController(new PlanTransformController(m_view.get()));
    m_view->resize(500, 400);
    PanoramaPlanView *view = m_view.get();
    // On the fixture's own transponder, after the manager's connection, as the panorama view
    // widget forwards it. A second transponder would be called before or after the first by
    // where the heap put it, and the view would sometimes hear of new content before its item.
    connect(m_show.contents.get(), &Archive::ArrayTransponder::arrayChanged, view, [view](const Archive::ArrayChangeSignal &s) {
        view->onContentArrayChange(TypedArrayChange<Vesk::PanoramaContentInstance>(s));
    });
    show(m_panorama);
}

void tst_PanoramaPlanView::cleanup()
{
    // The view goes first, while the manager that supplied its scene is still there.
    m_view.reset();
    m_show.close();
}

void tst_PanoramaPlanView::show(Archive::ObjectId panorama)
{
    m_show.makeCurrent(panorama);
    m_view->setScene(m_show.manager->sceneFor(qint32(panorama)));
    m_view->setPanorama(qint32(panorama));
    // At 100 % one scene unit is one pixel. Centred on (200, 150), the 500 x 400 view shows
    // roughly (-50, -50) to (450, 350): the whole canvas and a margin around it.
    m_view->transformController()->setZoomLevel(100);
    m_view->transformController()->setCenter(QPointF(200, 150));
}

void tst_PanoramaPlanView::plainPlanWithoutFrame_data()
{
    QTest::addColumn<int>("mode");
    for (int mode = 0; mode <= 3; ++mode)
        QTest::addRow("mode %d", mode) << mode;
}

void tst_PanoramaPlanView::plainPlanWithoutFrame()
{
    QFETCH(int, mode);
    m_view->setPreviewMode(mode);
    const QImage before = grab();
    QCOMPARE(at(before, QPointF(300, 250)), Background);
    m_view->renderer()->deliverFrame(0, solidFrame(40, 30, Red), {});
    // (300, 250) is on the canvas but outside the content. Items only leaves the plan there, dual
    // dims the frame, and the other two modes, off included, show it plainly.
    QCOMPARE(at(grab(), QPointF(300, 250)), mode == 0 ? Background : (mode == 2 ? dimmed(Red) : Red));
    m_view->renderer()->clear();
    // Clearing the renderer must bring back the whole plan, so the complete images are compared.
    QCOMPARE(grab(), before);
}

void tst_PanoramaPlanView::undecodableClip_data()
{
    QTest::addColumn<uint>("zoom");
    QTest::addColumn<QPointF>("centre");
    QTest::addColumn<int>("mode");
    // Each mode appears once, each at another zoom, so the clip and the text are also checked on a
    // scaled and a scrolled view.
    QTest::newRow("100 %, panorama only") << 100u << QPointF(200, 150) << 1;
    QTest::newRow("50 %, items only") << 50u << QPointF(200, 150) << 0;
    QTest::newRow("300 %, scrolled, dual") << 300u << QPointF(170, 130) << 2;
    QTest::newRow("200 %, scrolled, off") << 200u << QPointF(300, 220) << 3;
}

void tst_PanoramaPlanView::undecodableClip()
{
    QFETCH(uint, zoom);
    QFETCH(QPointF, centre);
    QFETCH(int, mode);
    m_view->setPreviewMode(mode);
    m_view->transformController()->setZoomLevel(zoom);
    m_view->transformController()->setCenter(centre);
    // Taken after zooming and scrolling but before the frame, as the reference for what items only
    // must leave alone.
    const QImage plainThere = grab();
    // An empty image stands for a frame that could not be decoded.
    m_view->renderer()->deliverFrame(1000, Image(), {});
    const QImage image = grab();
    // The text sits in the middle of the view, in black; elsewhere the canvas is grey, dimmed
    // outside the content in the dual mode and kept plain there with items only.
    const QRect middle(image.width() / 2 - 150, image.height() / 2 - 15, 300, 30);
    // Two units are taken off each side, so that rounded or blended pixels at the canvas border
    // are not compared.
    const QRectF canvas(2, 2, 396, 296);
    const QRectF content(100, 100, 100, 50);
    int black = 0;
    int greyInside = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // Black is looked for in each pixel, ahead of the sampling below, so no part of the
            // text can lie outside the middle. In a 500 x 400 grab that is x from 100 to 399 and y
            // from 185 to 214.
            if (pixel == 0xff000000) {
                QVERIFY2(middle.contains(x, y), qPrintable(QStringLiteral("black at %1,%2").arg(x).arg(y)));
                ++black;
                continue;
            }
            // Smoothed edges of the letters are neither black nor grey, so four pixels around the
            // text are left out. Elsewhere every fifth pixel in each direction is enough.
            if (middle.adjusted(-4, -4, 4, 4).contains(x, y) || (x % 5) || (y % 5))
                continue;
            const QPointF scene = m_view->mapToScene(QPoint(x, y));
            // The content is shrunk by 2 here and grown by 2 in the other branch, which leaves a
            // band along its edge unchecked.
            if (content.adjusted(2, 2, -2, -2).contains(scene)) {
                // With the preview off the item's body covers it.
                QCOMPARE(pixel == Grey, mode != 3);
                ++greyInside;
            } else if (canvas.contains(scene) && !content.adjusted(-2, -2, 2, 2).contains(scene)) {
                // Items only keeps the plan outside the content, dual dims the grey, and panorama
                // only and off show it unchanged.
                const QRgb expected = mode == 0 ? plainThere.pixel(x, y) : (mode == 2 ? dimmed(Grey) : Grey);
                QCOMPARE(pixel, expected);
            }
        }
    }
    // Both loops would also pass if they met no text and no content. greyInside counts the samples
    // compared inside the content, whatever their colour, so it grows in the off mode as well.
    QVERIFY(black > 20);
    QVERIFY(greyInside > 0);
}

void tst_PanoramaPlanView::itemsOnlyClipsToContent()
{
    m_view->setPreviewMode(PanoramaPreviewMode::ItemsOnly);
    const QImage plain = grab();
    m_view->renderer()->deliverFrame(0, solidFrame(40, 30, Red), {});
    const QImage image = grab();
    // The content in viewport pixels. One pixel on either side of its edge is left out below,
    // since rounding may put it in or out.
    const QRect content = m_view->mapFromScene(QRectF(100, 100, 100, 50)).boundingRect();
    for (int y = 0; y < image.height(); y += 3) {
        for (int x = 0; x < image.width(); x += 3) {
            if (content.adjusted(1, 1, -1, -1).contains(x, y))
                QCOMPARE(image.pixel(x, y), Red);
            else if (!content.adjusted(-1, -1, 1, 1).contains(x, y))
                QCOMPARE(image.pixel(x, y), plain.pixel(x, y));
        }
    }
}

void tst_PanoramaPlanView::panoramaOnlyCoversTheCanvas()
{
    m_view->setPreviewMode(PanoramaPreviewMode::PanoramaOnly);
    const QImage plain = grab();
    m_view->renderer()->deliverFrame(0, solidFrame(40, 30, Red), {});
    const QImage image = grab();
    // The frame is 40 x 30 and the canvas 400 x 300. Red near both corners shows that the frame is
    // stretched over all of it.
    QCOMPARE(at(image, QPointF(10, 10)), Red);
    QCOMPARE(at(image, QPointF(150, 125)), Red);
    QCOMPARE(at(image, QPointF(390, 290)), Red);
    // Outside the canvas the plan stays as it was.
    QCOMPARE(at(image, QPointF(-20, -20)), at(plain, QPointF(-20, -20)));
}

void tst_PanoramaPlanView::dualDimsOutsideContent()
{
    m_view->setPreviewMode(PanoramaPreviewMode::Dual);
    m_view->renderer()->deliverFrame(0, solidFrame(40, 30, Red), {});
    const QImage image = grab();
    // Inside the content the frame keeps its colour; a point on either side of it must be dimmed.
    QCOMPARE(at(image, QPointF(150, 125)), Red);
    QCOMPARE(at(image, QPointF(50, 50)), dimmed(Red));
    QCOMPARE(at(image, QPointF(300, 250)), dimmed(Red));
}

void tst_PanoramaPlanView::bodiesOnlyWhenOff()
{
    PanoramaPlanScene *scene = m_show.manager->sceneFor(qint32(m_panorama));
    // The panorama has a single content instance, so the first item is taken for it.
    QGraphicsItem *item = scene->items().first();
    m_view->renderer()->deliverFrame(0, solidFrame(40, 30, Red), {});
    // The frame is delivered once and stays through the mode changes. Mode 1 comes again after 3
    // to check that a body that was shown is hidden again.
    for (int mode : {0, 1, 2, 3, 1}) {
        m_view->setPreviewMode(mode);
        QCOMPARE(item->data(PanoramaItem::DrawBodyKey).toBool(), mode == 3);
        const QRgb inside = at(grab(), QPointF(150, 125));
        QCOMPARE(inside == Red, mode != 3);
    }
}

void tst_PanoramaPlanView::contentChangesReachTheClip()
{
    m_view->setPreviewMode(PanoramaPreviewMode::ItemsOnly);
    m_view->renderer()->deliverFrame(0, solidFrame(40, 30, Red), {});
    // The point is plain before the new content exists, so the red found later comes from the
    // added content.
    QCOMPARE(at(grab(), QPointF(300, 230)), Background);
    const Archive::ObjectId added = m_show.addContent(m_panorama, QRect(280, 210, 60, 40));
    // The new item covers x from 280 to 340 and y from 210 to 250, which takes in (300, 230).
    // Another frame is delivered before the view is grabbed again.
    m_view->renderer()->deliverFrame(40, solidFrame(40, 30, Red), {});
    QCOMPARE(at(grab(), QPointF(300, 230)), Red);
    // A new item keeps its body hidden while the preview runs.
    QGraphicsItem *item = m_view->scene()->itemAt(QPointF(300, 230), QTransform());
    QVERIFY(item);
    QVERIFY(!item->data(PanoramaItem::DrawBodyKey).toBool());
    PanoramaFixture::removeObject(Vesk::ShowArray::PanoramaContent, added);
    m_view->renderer()->deliverFrame(80, solidFrame(40, 30, Red), {});
    QCOMPARE(at(grab(), QPointF(300, 230)), Background);
    // Removing the added content must leave the clip of the first one in place.
    QCOMPARE(at(grab(), QPointF(150, 125)), Red);
}

void tst_PanoramaPlanView::anotherPanoramaReachesTheClip()
{
    const Archive::ObjectId other = addGridPanorama(QSize(400, 300));
    m_show.addContent(other, QRect(20, 20, 60, 60));
    m_view->setPreviewMode(PanoramaPreviewMode::ItemsOnly);
    m_view->renderer()->deliverFrame(0, solidFrame(40, 30, Red), {});
    QCOMPARE(at(grab(), QPointF(150, 125)), Red);
    // No new frame is delivered after the switch. The frame already there has to be clipped to the
    // other panorama's content, which covers (20, 20) to (80, 80), and no longer to the old one.
    show(other);
    const QImage image = grab();
    QCOMPARE(at(image, QPointF(50, 50)), Red);
    QCOMPARE(at(image, QPointF(150, 125)), Background);
}

void tst_PanoramaPlanView::shownFramesAreReported()
{
    m_view->setPreviewMode(PanoramaPreviewMode::Dual);
    // This size is what gets reported for the frame that cannot be decoded, as an empty image has
    // none of its own. The other frame reports its own 40 x 30.
    m_view->renderer()->setSize(QSize(1920, 1080));
    QVector<QPair<qint64, QSize>> shown;
    auto record = [&shown](qint64 position, const QSize &size) { shown.append({position, size}); };
    m_view->renderer()->deliverFrame(440, solidFrame(40, 30, Red), record);
    // Each frame is painted before the next one is delivered, so each can be reported. The exact
    // list below also rules out a second report for the same frame.
    grab();
    m_view->renderer()->deliverFrame(480, Image(), record);
    grab();
    QCOMPARE(shown, (QVector<QPair<qint64, QSize>>{{440, QSize(40, 30)}, {480, QSize(1920, 1080)}}));
    // The renderer's event repaints the view and is taken.
    UpdateMediaPreviewFrameEvent update;
    QVERIFY(QCoreApplication::sendEvent(m_view.get(), &update));
}

void tst_PanoramaPlanView::minimap()
{
    PanoramaMinimapScene *scene = m_view->minimapScene();
    QCOMPARE(m_view->minimap()->scene(), scene);
    QCOMPARE(scene->sceneRect(), QRectF(0, 0, 400, 300));
    QCOMPARE(scene->contentRects().size(), size_t(1));
    // The picture has the size of the scene, so scene points and pixels are the same.
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
        // The block ends the painter before the pixels are read and the picture is filled again.
        QPainter painter(&picture);
        scene->render(&painter, QRectF(picture.rect()), scene->sceneRect());
    }
    // Content is drawn in black. The white at (50, 50) is the picture's own ground, so nothing is
    // drawn there.
    QCOMPARE(picture.pixel(150, 125), 0xff000000u);
    QCOMPARE(picture.pixel(50, 50), 0xffffffffu);

    // Without content: the panorama's proportions, nothing drawn.
    const Archive::ObjectId empty = PanoramaFixture::addPanorama(QSize(800, 200));
    show(empty);
    QCOMPARE(scene->sceneRect(), QRectF(0, 0, 800, 200));
    QVERIFY(scene->contentRects().empty());
    const QSize hint = m_view->minimap()->miniature()->sizeHint();
    // 800 to 200 is 4 to 1, and the miniature's size hint has to keep that ratio exactly.
    QCOMPARE(hint.width(), hint.height() * 4);
    picture.fill(Qt::white);
    {
        QPainter painter(&picture);
        scene->render(&painter, QRectF(picture.rect()), scene->sceneRect());
    }
    QCOMPARE(picture.pixel(150, 125), 0xffffffffu);

    // Without a panorama: empty.
    m_view->setScene(nullptr);
    // -1 stands for no panorama; the minimap then has an empty scene rectangle and asks for no
    // space.
    m_view->setPanorama(-1);
    QVERIFY(scene->sceneRect().isEmpty());
    QCOMPARE(m_view->minimap()->miniature()->sizeHint(), QSize(0, 0));
}

QTEST_MAIN(tst_PanoramaPlanView)
#include "tst_panoramaplanview.moc"
