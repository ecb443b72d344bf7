/*
 * Checks how a plan scene loads, places, shares and refuses its background picture. Each test
 * writes an image file, or bytes that merely claim to be one, into a temporary directory, hands
 * the path to a PlanScene and reads back the pixmap, its scale, its rectangle and its cache key.
 * Use counts in BackgroundImageCache show whether scenes take and release their entries in
 * balance. The refusal test goes one step further and renders the scene in a PlanView to look for
 * drawn pixels.
 */
#include "gui_kit/backgroundimagecache.h"
#include "gui_kit/planscene.h"
#include "gui_kit/planview.h"

#include "files/boundedimagereader.h"

#include "filetesthelpers.h"
#include "hostileimages.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

class tst_PlanSceneBackground : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void largeImageIsStoredReduced();
    void placements_data();
    void placements();
    void scenesShareOneCacheEntry();
    void reloadOfTheSameKeyComesFromTheCache();
    void tintedImagesHaveTheirOwnEntry();
    void imageReportingAHugeSideIsNotRead();
    void missingImageLeavesNone();
    void refusedImageShowsWhyOnThePlan_data();
    void refusedImageShowsWhyOnThePlan();

private:
    QString image(const QString &name, int width, int height);
    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_PlanSceneBackground::init()
{
    // Runs before each test and each data row. Assigning the new directory destroys the previous
    // one together with its files, and the fresh path keeps cache keys, which contain the path,
    // from matching those of an earlier test.
    m_dir = std::make_unique<QTemporaryDir>();
}

QString tst_PlanSceneBackground::image(const QString &name, int width, int height)
{
    // One bit per pixel keeps the wide pictures cheap: 10000 x 3000 takes about 3.75 MB here
    // against 120 MB at 32 bits. A new QImage holds uninitialised data, so the fill is needed;
    // index 1 is white in Qt's default colour table for this format, which the tint test relies
    // on.
    QImage picture(width, height, QImage::Format_Mono);
    picture.fill(1);
    const QString path = m_dir->filePath(name);
    if (!picture.save(path, "PNG"))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

void tst_PlanSceneBackground::largeImageIsStoredReduced()
{
    PlanScene scene;
    scene.setSceneRect(0, 0, 1000, 1000);
    scene.setBackgroundImage(image(QStringLiteral("wide.png"), 10000, 3000));
    // The stored pixmap is a quarter of the file's size, 10000 / 4 = 2500 and 3000 / 4 = 750,
    // while the rectangle on the plan still has the full 10000 x 3000. Code that draws the pixmap
    // has to apply the scale.
    QCOMPARE(scene.backgroundPixmap().size(), QSize(2500, 750));
    QCOMPARE(scene.backgroundImageScale(), 4);
    QCOMPARE(scene.backgroundImageRect(), QRect(0, 0, 10000, 3000));
}

void tst_PlanSceneBackground::placements_data()
{
    QTest::addColumn<int>("placement");
    QTest::addColumn<QRect>("expected");
    QTest::newRow("as is") << int(PlanScene::AsIs) << QRect(0, 0, 200, 100);
    // Fit takes the smaller ratio, 1000 / 200 = 5, which gives 1000 x 500 centred at y = (1000 -
    // 500) / 2 = 250. Fill takes the larger one, 1000 / 100 = 10, which gives 2000 x 1000 centred
    // at x = (1000 - 2000) / 2 = -500, so it sticks out on both sides.
    QTest::newRow("fit") << int(PlanScene::Fit) << QRect(0, 250, 1000, 500);
    QTest::newRow("fill") << int(PlanScene::Fill) << QRect(-500, 0, 2000, 1000);
    QTest::newRow("stretch") << int(PlanScene::Stretch) << QRect(0, 0, 1000, 1000);
    // A value outside the four placements yields a null rectangle instead of falling back to one
    // of them.
    QTest::newRow("unknown") << 7 << QRect();
}

void tst_PlanSceneBackground::placements()
{
    QFETCH(int, placement);
    QFETCH(QRect, expected);
    PlanScene scene;
    scene.setSceneRect(0, 0, 1000, 1000);
    scene.setBackgroundImage(image(QStringLiteral("small.png"), 200, 100));
    scene.setBackgroundImagePlacement(placement);
    QCOMPARE(scene.backgroundImageRect(), expected);
}

void tst_PlanSceneBackground::scenesShareOneCacheEntry()
{
    const QString path = image(QStringLiteral("shared.png"), 64, 32);
    // Held by pointer so that this scene can be destroyed in the middle of the test, which must
    // give back its use of the entry.
    auto first = std::make_unique<PlanScene>();
    PlanScene second;
    first->setBackgroundImage(path);
    second.setBackgroundImage(path);
    const QString key = second.backgroundCacheKey();
    QCOMPARE(key, QStringLiteral("PlanBackgroundPixmap@") + path);
    QCOMPARE(first->backgroundCacheKey(), key);
    QCOMPARE(BackgroundImageCache::useCount(key), 2);
    // Equal QPixmap cache keys mean that both scenes share the same pixel data, not merely equal
    // pictures.
    QCOMPARE(first->backgroundPixmap().cacheKey(), second.backgroundPixmap().cacheKey());
    first.reset();
    QCOMPARE(BackgroundImageCache::useCount(key), 1);
    second.setBackgroundImage(QString());
    QCOMPARE(BackgroundImageCache::useCount(key), 0);
}

// Without tinting the key stays the same: a new background colour reloads from the cache,
// although this scene held the only use.
void tst_PlanSceneBackground::reloadOfTheSameKeyComesFromTheCache()
{
    PlanScene scene;
    scene.setBackgroundImage(image(QStringLiteral("plan.png"), 64, 32));
    const qint64 decoded = scene.backgroundPixmap().cacheKey();
    scene.setBackgroundColour(Qt::red);
    QCOMPARE(scene.backgroundPixmap().cacheKey(), decoded);
    // The reload must release as often as it acquires; a count of 2 would keep the entry in use
    // after the scene is gone.
    QCOMPARE(BackgroundImageCache::useCount(scene.backgroundCacheKey()), 1);
}

void tst_PlanSceneBackground::tintedImagesHaveTheirOwnEntry()
{
    const QString path = image(QStringLiteral("tinted.png"), 8, 8);
    PlanScene scene;
    scene.setBackgroundColour(QColor(255, 0, 0));
    scene.setBackgroundImage(path);
    const QString plain = scene.backgroundCacheKey();
    scene.setTintBackgroundImage(true);
    // The colour becomes part of the key, so differently tinted versions of one file stay apart.
    // The switch also has to release the plain entry, whose count drops to 0.
    QCOMPARE(scene.backgroundCacheKey(), QStringLiteral("PlanBackgroundPixmap@") + path + QStringLiteral("#ff0000"));
    QCOMPARE(BackgroundImageCache::useCount(plain), 0);
    // The file is white throughout, so tinting it with pure red must give pure red.
    QCOMPARE(scene.backgroundPixmap().toImage().pixelColor(0, 0), QColor(255, 0, 0));
}

// Headers that claim more than a plan takes: refused before anything is decoded.
void tst_PlanSceneBackground::imageReportingAHugeSideIsNotRead()
{
    // The header and an empty compressed stream: no pixel data behind the claimed size.
    const QByteArray header = HostileImages::pngHeader(QSize(40000, 10), 8, 0);
    const QString path = m_dir->filePath(QStringLiteral("huge.png"));
    FileTest::writeFile(path, header);
    // Proves that Qt can read the claimed size from the header, so the refusal below is not just a
    // file Qt fails to recognise.
    QCOMPARE(QImageReader(path).size(), QSize(40000, 10));
    PlanScene scene;
    scene.setBackgroundImage(path);
    QVERIFY(scene.backgroundPixmap().isNull());
    QVERIFY(scene.backgroundCacheKey().isEmpty());
    // The scene's own key is empty after a refusal, so the key is built from the path to show that
    // no entry was left in use.
    QCOMPARE(BackgroundImageCache::useCount(BackgroundImageCache::key(path, false, QColor())), 0);

    // A readable image over the limit is refused too; one at the limit is read (and reduced).
    scene.setBackgroundImage(image(QStringLiteral("over.png"), BoundedImageReader::MaximumImageSide + 1, 16));
    QVERIFY(scene.backgroundPixmap().isNull());
    scene.setBackgroundImage(image(QStringLiteral("at.png"), BoundedImageReader::MaximumImageSide, 16));
    // The limit works out as 4096 * 8 = 32768, and the height shrinks by the same factor, 16 / 8 =
    // 2. Loading also works after two refusals on the same scene.
    QCOMPARE(scene.backgroundPixmap().size(), QSize(4096, 2));
    QCOMPARE(scene.backgroundImageScale(), 8);

    // Within the side limit, but gigabytes from a few bytes: a GIF decodes into its screen.
    const QString gif = m_dir->filePath(QStringLiteral("screen.gif"));
    // The screen has 32768 * 8000 = 262144000 pixels, about 1 GB at four bytes each, although the
    // single frame measures 1 x 1.
    FileTest::writeFile(gif, HostileImages::bareGif(QSize(32768, 8000), QSize(1, 1)));
    scene.setBackgroundImage(gif);
    QVERIFY(scene.backgroundPixmap().isNull());
    const QString deep = m_dir->filePath(QStringLiteral("deep.png"));
    FileTest::writeFile(deep, HostileImages::pngHeader(QSize(6000, 6000), 16));
    scene.setBackgroundImage(deep);
    QVERIFY(scene.backgroundPixmap().isNull());
}

void tst_PlanSceneBackground::refusedImageShowsWhyOnThePlan_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("reason"); // empty: the image is drawn
    QTest::newRow("wider than the side bound") << HostileImages::pngHeader(QSize(40000, 10), 8, 0)
                                               << QStringLiteral("40000");
    QTest::newRow("a GIF named .png") << QByteArrayLiteral("GIF89a\x01\x00\x01\x00\x00\x00\x00;")
                                     << QStringLiteral("GIF");
    QImage readable(8, 8, QImage::Format_RGB32);
    readable.fill(Qt::white);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    readable.save(&buffer, "PNG");
    QTest::newRow("readable") << buffer.data() << QString();
}

// A refused image is not drawn; the plan says so where it would be, in an empty frame.
void tst_PlanSceneBackground::refusedImageShowsWhyOnThePlan()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    const QString path = m_dir->filePath(QStringLiteral("plan.png"));
    FileTest::writeFile(path, content);
    PlanScene scene;
    scene.setSceneRect(0, 0, 400, 240);
    scene.setBackgroundColour(QColor(255, 255, 255));
    scene.setBackgroundImage(path);
    // An empty reason is contained in any string, so for the readable row this line proves
    // nothing; the check for an empty refusal below does the work.
    QVERIFY2(scene.backgroundImageRefusal().contains(reason, Qt::CaseInsensitive), qPrintable(scene.backgroundImageRefusal()));
    if (!reason.isEmpty())
        QVERIFY(scene.backgroundImageRefusal().contains(QStringLiteral("plan.png")));
    else
        QVERIFY(scene.backgroundImageRefusal().isEmpty());

    PlanView view;
    view.setScene(&scene);
    view.setFrameShape(QFrame::NoFrame);
    view.resize(440, 280);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const QImage shown = view.viewport()->grab().toImage();
    // Ink on the plan: the frame along its edges, the text inside; a drawn white image leaves none.
    const QRect plan = view.mapFromScene(scene.sceneRect()).boundingRect() & shown.rect();
    const auto inkIn = [&shown](const QRect &area) {
        int ink = 0;
        // QRect's bottom() and right() are the last row and column inside the area, hence the
        // inclusive comparisons.
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x)
                ink += qGray(shown.pixel(x, y)) < 160;
        }
        return ink;
    };
    // Splits the plan into a band 20 pixels wide along the edges, which holds the frame, and the
    // area inside it, which holds the text. A one-pixel outline of 400 x 240 has about 1276
    // pixels, well above the 300 asked for.
    const QRect inside = plan.adjusted(20, 20, -20, -20);
    const int frame = inkIn(plan) - inkIn(inside);
    const int text = inkIn(inside);
    if (reason.isEmpty()) {
        QCOMPARE(frame + text, 0);
    } else {
        QVERIFY2(frame > 300, qPrintable(QString::number(frame)));
        QVERIFY2(text > 300, qPrintable(QString::number(text)));
    }
    const QString screenshot = qEnvironmentVariable("PLAN_REFUSED_SCREENSHOT");
    // Limited to one row because the other refused row would overwrite the same file.
    if (!screenshot.isEmpty() && QByteArray(QTest::currentDataTag()) == "wider than the side bound")
        QVERIFY(view.grab().save(screenshot));
    scene.setBackgroundImage(QString());
    QVERIFY(scene.backgroundImageRefusal().isEmpty());
}

void tst_PlanSceneBackground::missingImageLeavesNone()
{
    PlanScene scene;
    scene.setBackgroundImage(m_dir->filePath(QStringLiteral("none.png")));
    QVERIFY(scene.backgroundPixmap().isNull());
    QCOMPARE(scene.backgroundImageScale(), 1);
    QVERIFY(scene.backgroundImageRect().isEmpty());
}

QTEST_MAIN(tst_PlanSceneBackground)
#include "tst_planscenebackground.moc"
