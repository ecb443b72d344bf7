/*
 * Tests what the themed style answers apart from its painting: metrics, hints, sizes, generated
 * and recoloured pixmaps, standard icons, the helper that polishing gives a spin box, and the one
 * running animation per object. initTestCase() installs the theme, takes the style from the
 * application and saves a small picture to a temporary directory; the later slots share these.
 * Expected metrics are computed from the real screen density, so the program has its own main().
 */
#include "gui_kit/orvikstyle.h"
#include "gui_kit/progressstyleanimation.h"
#include "gui_kit/screenscaling.h"
#include "gui_kit/specialvaluetextselector.h"
#include "gui_kit/themeinstallation.h"

#include <QApplication>
#include <QPixmapCache>
#include <QSpinBox>
#include <QStyleFactory>
#include <QStyleOptionSpinBox>
#include <QTemporaryDir>
#include <QtTest>

class tst_OrvikStyle : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void metrics_data();
    void metrics();
    void hints();
    void spinBoxOnePixelLower();
    void patterns_data();
    void patterns();
    void colourised_data();
    void colourised();
    void colourisedCacheKeys();
    void transparentColour();
    void arrowIcons();
    void messageBoxIcons();
    void specialValueSelector_data();
    void specialValueSelector();
    void animationRegistry();

private:
    // Belongs to QApplication and is only borrowed here; initTestCase() sets it before the other
    // slots run.
    OrvikStyle *style = nullptr;
    // Deletes its directory when the test object goes, so the path in picture is valid for the
    // whole run.
    QTemporaryDir dir;
    QString picture;
};

// With STRELL_EXPECTED_DPI unset or not a number the value is 0 and the density check is skipped.
void tst_OrvikStyle::initTestCase()
{
    // The second run on a 192-dpi screen checks that it really is one.
    if (const int expected = qEnvironmentVariableIntValue("STRELL_EXPECTED_DPI"))
        QCOMPARE(screenDpi(), expected);
    installTheme();
    // The theme has to be installed first. If the application's style is of another type the cast
    // gives null, and the failed check keeps Qt Test from running the other slots with a null
    // pointer.
    style = dynamic_cast<OrvikStyle *>(QApplication::style());
    QVERIFY(style);
    // A 4 x 1 picture of our own: grey, pure blue, transparent, half-transparent blue.
    QImage image(4, 1, QImage::Format_ARGB32);
    // Each column is one case, and the colourised tests address it by its x. The picture is saved
    // as PNG, which is lossless and keeps alpha, so the exact values come back on loading.
    image.setPixel(0, 0, qRgba(100, 100, 100, 255));
    image.setPixel(1, 0, qRgba(0, 0, 255, 255));
    image.setPixel(2, 0, qRgba(0, 0, 0, 0));
    image.setPixel(3, 0, qRgba(0, 0, 255, 128));
    picture = dir.filePath("picture.png");
    QVERIFY(image.save(picture));
}

void tst_OrvikStyle::metrics_data()
{
    QTest::addColumn<int>("metric");
    QTest::addColumn<int>("at96");
    QTest::addColumn<bool>("scaled");
    // at96 is the value at 96 dpi; scaled tells whether it grows with the density.
    QTest::newRow("frame") << int(QStyle::PM_DefaultFrameWidth) << 1 << false;
    QTest::newRow("scroll bar extent") << int(QStyle::PM_ScrollBarExtent) << 14 << true;
    QTest::newRow("scroll bar slider") << int(QStyle::PM_ScrollBarSliderMin) << 10 << true;
    QTest::newRow("splitter") << int(QStyle::PM_SplitterWidth) << 4 << true;
    QTest::newRow("tab overlap") << int(QStyle::PM_TabBarTabOverlap) << -2 << false;
    QTest::newRow("tab h space") << int(QStyle::PM_TabBarTabHSpace) << 12 << false;
    QTest::newRow("tab v space") << int(QStyle::PM_TabBarTabVSpace) << 17 << false;
    QTest::newRow("tab base height") << int(QStyle::PM_TabBarBaseHeight) << 0 << false;
    QTest::newRow("tab base overlap") << int(QStyle::PM_TabBarBaseOverlap) << 4 << false;
    QTest::newRow("tab shift h") << int(QStyle::PM_TabBarTabShiftHorizontal) << 0 << false;
    QTest::newRow("tab shift v") << int(QStyle::PM_TabBarTabShiftVertical) << 0 << false;
    QTest::newRow("close width") << int(QStyle::PM_TabCloseIndicatorWidth) << 12 << false;
    QTest::newRow("close height") << int(QStyle::PM_TabCloseIndicatorHeight) << 12 << false;
    // Qt leaves the values from PM_CustomBase on to styles for their own metrics. Here they hold
    // the size of the pointer under a selected tab, 14 x 8.
    QTest::newRow("pointer width") << int(QStyle::PM_CustomBase) << 14 << false;
    QTest::newRow("pointer height") << int(QStyle::PM_CustomBase) + 1 << 8 << false;
}

// Run a second time on a 192-dpi screen, only the scaled metrics double.
void tst_OrvikStyle::metrics()
{
    QFETCH(int, metric);
    QFETCH(int, at96);
    QFETCH(bool, scaled);
    // Whole-number division: 96 gives 1 and 192 gives 2, so the expected values suit densities
    // that are multiples of 96.
    const int factor = screenDpi() / 96;
    QCOMPARE(style->pixelMetric(QStyle::PixelMetric(metric)), scaled ? at96 * factor : at96);
}

void tst_OrvikStyle::hints()
{
    QCOMPARE(style->styleHint(QStyle::SH_TabBar_Alignment), int(Qt::AlignCenter));
    QCOMPARE(style->styleHint(QStyle::SH_TabBar_PreferNoArrows), 1);
    // With this hint a left click on a slider's groove jumps to the clicked place instead of
    // moving by a page.
    QCOMPARE(style->styleHint(QStyle::SH_Slider_AbsoluteSetButtons), int(Qt::LeftButton));
}

void tst_OrvikStyle::spinBoxOnePixelLower()
{
    // The expected size is taken from Fusion with the same option, contents and widget, so it
    // follows the font in use and only the one-pixel difference is fixed. create() hands over
    // ownership, hence the unique_ptr.
    std::unique_ptr<QStyle> fusion(QStyleFactory::create("Fusion"));
    QSpinBox box;
    QStyleOptionSpinBox option;
    option.initFrom(&box);
    const QSize contents(60, 20);
    const QSize plain = fusion->sizeFromContents(QStyle::CT_SpinBox, &option, contents, &box);
    QCOMPARE(style->sizeFromContents(QStyle::CT_SpinBox, &option, contents, &box),
             QSize(plain.width(), plain.height() - 1));
}

void tst_OrvikStyle::patterns_data()
{
    QTest::addColumn<int>("pattern");
    QTest::newRow("list") << 0;
    QTest::newRow("grid") << 1;
    QTest::newRow("2") << 2;
    QTest::newRow("-1") << -1;
}

void tst_OrvikStyle::patterns()
{
    QFETCH(int, pattern);
    const QPixmap pixmap = OrvikStyle::patternPixmap(pattern, Qt::white, Qt::black);
    // Any number other than 0 and 1 must give a null pixmap, and there are no pixels to compare
    // then.
    if (pattern != 0 && pattern != 1) {
        QVERIFY(pixmap.isNull());
        return;
    }
    const QImage image = pixmap.toImage();
    QCOMPARE(image.size(), QSize(16, 16));
    // Both ends are included.
    auto in = [](int v, int from, int to) { return v >= from && v <= to; };
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            bool set;
            if (pattern == 0) {
                // Three bars, each 12 px wide and 2 px high.
                set = in(x, 2, 13) && (in(y, 3, 4) || in(y, 7, 8) || in(y, 11, 12));
            } else {
                const bool inX = in(x, 2, 6) || in(x, 9, 13);
                const bool inY = in(y, 2, 6) || in(y, 9, 13);
                const bool edgeX = x == 2 || x == 6 || x == 9 || x == 13;
                const bool edgeY = y == 2 || y == 6 || y == 9 || y == 13;
                // Four hollow 5 x 5 squares. (2, 4) is on an edge and set, (4, 4) is inside a
                // square and not. (2, 7) has an edge column but lies between the squares, which is
                // why inX and inY are needed too.
                set = inX && inY && (edgeX || edgeY);
            }
            // QColor built from a QRgb ignores its alpha, so only the colour is compared.
            QCOMPARE(QColor(image.pixel(x, y)), set ? QColor(Qt::black) : QColor(Qt::white));
        }
    }
}

void tst_OrvikStyle::colourised_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<QColor>("expected");
    QTest::newRow("grey keeps its level") << 0 << QColor(100, 100, 100, 255);
    // Must be the same colour that colourised() passes in.
    QTest::newRow("pure blue becomes the colour") << 1 << QColor(200, 40, 90, 255);
    QTest::newRow("transparent stays") << 2 << QColor(0, 0, 0, 0);
}

void tst_OrvikStyle::colourised()
{
    QFETCH(int, x);
    QFETCH(QColor, expected);
    const QImage image = OrvikStyle::colourisedPixmap(picture, QColor(200, 40, 90), 0).toImage();
    // fromRgba() keeps the alpha, so the transparent row checks that as well as the colour.
    QCOMPARE(QColor::fromRgba(image.pixel(x, 0)), expected);
}

void tst_OrvikStyle::colourisedCacheKeys()
{
    // Emptied first, so the entries found below can only come from the two calls that follow.
    QPixmapCache::clear();
    const QPixmap upright = OrvikStyle::colourisedPixmap(picture, Qt::white, 0);
    const QPixmap turned = OrvikStyle::colourisedPixmap(picture, Qt::white, 90);
    QCOMPARE(upright.size(), QSize(4, 1));
    QCOMPARE(turned.size(), QSize(1, 4));
    QPixmap found;
    const QString prefix = "$orvik-colourised-" + picture;
    // The key is the prefix, the path, white as eight hex digits with its alpha, and the angle.
    // Each angle needs its own entry, or the turned 1 x 4 picture could be returned for the
    // upright 4 x 1 one.
    QVERIFY(QPixmapCache::find(prefix + "ffffffff0", &found));
    QCOMPARE(found.size(), QSize(4, 1));
    QVERIFY(QPixmapCache::find(prefix + "ffffffff90", &found));
    QCOMPARE(found.size(), QSize(1, 4));
}

void tst_OrvikStyle::transparentColour()
{
    // A colour with alpha 0 must clear every pixel, even the opaque grey one that otherwise keeps
    // its level.
    const QImage image = OrvikStyle::colourisedPixmap(picture, QColor(255, 0, 0, 0), 0).toImage();
    for (int x = 0; x < image.width(); ++x)
        QCOMPARE(qAlpha(image.pixel(x, 0)), 0);
}

// The arrow picture points down; turned for the left arrow, its wide end is on the right.
void tst_OrvikStyle::arrowIcons()
{
    const QImage left = style->standardIcon(QStyle::SP_ArrowLeft).pixmap(QSize(9, 16)).toImage();
    const QImage right = style->standardIcon(QStyle::SP_ArrowRight).pixmap(QSize(9, 16)).toImage();
    QCOMPARE(left.size(), QSize(9, 16));
    // Counts the pixels in a column with any alpha, so a low count marks the tip and a high one
    // the wide end.
    auto columnCount = [](const QImage &image, int x) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            count += qAlpha(image.pixel(x, y)) > 0;
        return count;
    };
    QVERIFY(columnCount(left, 0) < columnCount(left, 8));
    QVERIFY(columnCount(right, 0) > columnCount(right, 8));
    // The wide end fills the full height, so the arrow was not shrunk inside its 9 x 16 pixmap.
    QCOMPARE(columnCount(left, 8), 16);
}

void tst_OrvikStyle::messageBoxIcons()
{
    // Checks only that each icon yields a pixmap, not what it shows.
    for (auto pixmap : {QStyle::SP_MessageBoxInformation, QStyle::SP_MessageBoxWarning,
                        QStyle::SP_MessageBoxCritical, QStyle::SP_MessageBoxQuestion})
        QVERIFY(!style->standardIcon(pixmap).pixmap(32).isNull());
}

void tst_OrvikStyle::specialValueSelector_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("selectors");
    QTest::newRow("with special value text") << "Auto" << 1;
    QTest::newRow("without") << QString() << 0;
}

void tst_OrvikStyle::specialValueSelector()
{
    QFETCH(QString, text);
    QFETCH(int, selectors);
    QSpinBox box;
    box.setSpecialValueText(text);
    // This already polishes the box through the application's style, so the explicit call below is
    // a second pass. Finding exactly one selector shows that polishing again adds no other.
    box.ensurePolished();
    style->polish(&box);
    // Looks at direct children only, so the selector has to be parented to the spin box itself.
    int found = 0;
    for (QObject *child : box.children())
        found += dynamic_cast<SpecialValueTextSelector *>(child) != nullptr;
    QCOMPARE(found, selectors);
}

void tst_OrvikStyle::animationRegistry()
{
    // Not a widget, so the animations never stop by themselves.
    QObject bar;
    auto *first = new ProgressStyleAnimation(60, &bar);
    style->startAnimation(first);
    QCOMPARE(style->animation(&bar), first);
    QCOMPARE(first->state(), QAbstractAnimation::Running);
    auto *second = new ProgressStyleAnimation(60, &bar);
    // Starting another animation for the same object stops the earlier one and takes its place.
    // first is still read afterwards, so replacing it must not delete it on the spot; the same
    // goes for second after stopAnimation().
    style->startAnimation(second);
    QCOMPARE(first->state(), QAbstractAnimation::Stopped);
    QCOMPARE(style->animation(&bar), second);
    style->stopAnimation(&bar);
    QCOMPARE(style->animation(&bar), nullptr);
    QCOMPARE(second->state(), QAbstractAnimation::Stopped);
}

// Without QTEST_MAIN, which would fix the density at 96 dpi.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    tst_OrvikStyle test;
    // QTEST_MAIN would set this path, which QFINDTESTDATA uses to locate files, so a hand-written
    // main() has to do it.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_orvikstyle.moc"
