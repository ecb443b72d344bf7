/*
 * Calls the style's drawing functions with hand-filled options instead of real widgets and checks
 * what they leave in an image, or which rectangles they report. The helpers supply a transparent
 * image, measure the painted area, count pixels of one colour and build tab and progress bar
 * options. The expected numbers follow from the style's own sizes, such as the 8 px pointer under
 * a tab or the 2 px ends of a scroll bar's groove. Progress and combo box tests also look at what
 * drawing leaves behind: a running animation and cached pixmaps.
 */
#include "gui_kit/orvikstyle.h"
#include "gui_kit/progressstyleanimation.h"
#include "gui_kit/themeinstallation.h"

#include <QApplication>
#include <QPainter>
#include <QPixmapCache>
#include <QStyleOption>
#include <QtTest>

// The themed drawing checked by pixels and rectangles.
class tst_OrvikStyleDrawing : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void focusOnlyFromTheKeyboard();
    void arrow_data();
    void arrow();
    void tabGaps_data();
    void tabGaps();
    void selectedTabPointerAndLabel();
    void progress_data();
    void progress();
    void busyProgressAnimation();
    void scrollBarRects_data();
    void scrollBarRects();
    void framelessComboShowsOnlyItsArrow();

private:
    // Borrowed from QApplication, which owns it; set once in initTestCase().
    OrvikStyle *style = nullptr;
};

namespace {

QImage blank(const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so without this fill the alpha tests would read
    // rubbish.
    image.fill(Qt::transparent);
    return image;
}

QRect paintedBounds(const QImage &image)
{
    // Starts as a null rectangle, which takes the first pixel's rectangle on the first union. If
    // nothing was painted it stays empty, and the tests rely on that. Gaps inside the bounds do
    // not show.
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// Only exact matches count, so blended edge pixels are left out. area has to lie within the image,
// and its right and bottom columns and rows are included.
int countColour(const QImage &image, const QColor &colour, const QRect &area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += image.pixelColor(x, y) == colour;
    return count;
}

QStyleOptionTab tabOption(QStyleOptionTab::TabPosition position, bool selected)
{
    QStyleOptionTab tab;
    // The 40 px height is a 32 px block plus 8 px for the pointer.
    tab.rect = QRect(0, 0, 80, 40);
    tab.shape = QTabBar::RoundedNorth;
    tab.position = position;
    tab.state = QStyle::State_Enabled;
    if (selected)
        tab.state |= QStyle::State_Selected;
    return tab;
}

// styleObject stays null here; a test that needs an animation sets it itself.
QStyleOptionProgressBar progressOption(int minimum, int maximum, int progress)
{
    QStyleOptionProgressBar bar;
    bar.rect = QRect(0, 0, 100, 16);
    bar.minimum = minimum;
    bar.maximum = maximum;
    bar.progress = progress;
    bar.state = QStyle::State_Enabled;
    bar.orientation = Qt::Horizontal;
    return bar;
}

} // namespace

void tst_OrvikStyleDrawing::initTestCase()
{
    installTheme(false);
    style = dynamic_cast<OrvikStyle *>(QApplication::style());
    QVERIFY(style);
}

void tst_OrvikStyleDrawing::focusOnlyFromTheKeyboard()
{
    QStyleOptionFocusRect focus;
    focus.rect = QRect(0, 0, 30, 20);
    // Focus without the keyboard flag, as after a mouse click, must paint nothing.
    focus.state = QStyle::State_Enabled | QStyle::State_HasFocus;
    QImage mouse = blank(QSize(30, 20));
    {
        // The inner block ends the painter before the image is read; the other tests use the same
        // pattern.
        QPainter painter(&mouse);
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter);
    }
    QVERIFY(paintedBounds(mouse).isEmpty());
    focus.state |= QStyle::State_KeyboardFocusChange;
    QImage keyboard = blank(QSize(30, 20));
    {
        QPainter painter(&keyboard);
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter);
    }
    // The frame may touch the image's edge or sit one pixel inside it; both contain this
    // rectangle.
    QVERIFY(paintedBounds(keyboard).contains(QRect(1, 1, 28, 18)));
}

void tst_OrvikStyleDrawing::arrow_data()
{
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<QRect>("target");
    // Centred by whole-number division: (20 - 9) / 2 = 5 and (20 - 5) / 2 = 7.
    QTest::newRow("20 x 20: 9 x 5, centred") << QRect(0, 0, 20, 20) << QRect(5, 7, 9, 5);
    // An empty target means that nothing may be painted.
    QTest::newRow("1 x 10: nothing") << QRect(0, 0, 1, 10) << QRect();
}

void tst_OrvikStyleDrawing::arrow()
{
    QFETCH(QRect, rect);
    QFETCH(QRect, target);
    QStyleOption option;
    option.rect = rect;
    option.state = QStyle::State_Enabled;
    option.palette = QApplication::palette();
    QImage image = blank(QSize(20, 20));
    {
        QPainter painter(&image);
        style->drawPrimitive(QStyle::PE_IndicatorArrowDown, &option, &painter);
    }
    const QRect painted = paintedBounds(image);
    if (target.isEmpty()) {
        QVERIFY(painted.isEmpty());
        return;
    }
    QVERIFY(!painted.isEmpty());
    // One pixel of slack on each side allows for smoothing, so the 9 x 5 target accepts paint
    // within 11 x 7 from (4, 6). The message gives the real bounds on failure.
    QVERIFY2(target.adjusted(-1, -1, 1, 1).contains(painted),
             qPrintable(QStringLiteral("%1,%2 %3x%4").arg(painted.x()).arg(painted.y()).arg(painted.width()).arg(painted.height())));
    // A stray speck would pass the check above; this asks for close to the full 9 px width.
    QVERIFY(painted.width() >= 7);
}

void tst_OrvikStyleDrawing::tabGaps_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("width");
    // Every tab but the last leaves 2 px free on its right, 80 - 2 = 78, which makes the gap to
    // its neighbour.
    QTest::newRow("first") << int(QStyleOptionTab::Beginning) << 78;
    QTest::newRow("middle") << int(QStyleOptionTab::Middle) << 78;
    QTest::newRow("last") << int(QStyleOptionTab::End) << 80;
}

void tst_OrvikStyleDrawing::tabGaps()
{
    QFETCH(int, position);
    QFETCH(int, width);
    const QStyleOptionTab tab = tabOption(QStyleOptionTab::TabPosition(position), false);
    // Larger than the 80 x 40 tab, so painting outside it would show in the bounds.
    QImage image = blank(QSize(90, 50));
    {
        QPainter painter(&image);
        style->drawControl(QStyle::CE_TabBarTabShape, &tab, &painter);
    }
    const QRect painted = paintedBounds(image);
    QCOMPARE(painted.left(), 0);
    QCOMPARE(painted.width(), width);
    // The pointer's room stays empty under an unselected tab.
    QCOMPARE(painted.height(), 32);
}

void tst_OrvikStyleDrawing::selectedTabPointerAndLabel()
{
    QStyleOptionTab tab = tabOption(QStyleOptionTab::Middle, true);
    tab.palette = QApplication::palette();
    QImage image = blank(QSize(90, 50));
    {
        QPainter painter(&image);
        style->drawControl(QStyle::CE_TabBarTabShape, &tab, &painter);
    }
    // The block ends at row 31; the pointer runs 8 rows down to its apex at 39, which covers no
    // whole pixel.
    const QRect painted = paintedBounds(image);
    QCOMPARE(painted.top(), 0);
    QCOMPARE(painted.bottom(), 38);
    // The row just under the block: the pointer's base, 14 px wide about the centre.
    QRect row;
    for (int x = 0; x < image.width(); ++x)
        if (qAlpha(image.pixel(x, 33)) > 128)
            row |= QRect(x, 33, 1, 1);
    // The pointer narrows by 14 / 8 = 1.75 px a row. The middle of row 33 is one and a half rows
    // below the block, where about 11 px are left, and the range allows for smoothing.
    QVERIFY2(row.width() >= 10 && row.width() <= 14, qPrintable(QString::number(row.width())));
    // The middle tab's block covers columns 0 to 77, so its centre is at 38.
    QVERIFY(qAbs(row.center().x() - 38) <= 1);

    tab.text = QStringLiteral("MMMM");
    // Red and blue tell the two palette roles apart: a selected tab's label must use Light, an
    // unselected one must not.
    tab.palette.setColor(QPalette::Light, QColor(255, 0, 0));
    tab.palette.setColor(QPalette::WindowText, QColor(0, 0, 255));
    auto reds = [&](const QStyleOptionTab &option) {
        QImage label = blank(QSize(90, 50));
        QPainter painter(&label);
        style->drawControl(QStyle::CE_TabBarTabLabel, &option, &painter);
        // The painter lives as long as the lambda's scope, so it is ended by hand before the
        // pixels are read.
        painter.end();
        int count = 0;
        for (int y = 0; y < label.height(); ++y)
            for (int x = 0; x < label.width(); ++x) {
                const QColor c = label.pixelColor(x, y);
                // The thresholds keep the solid cores of the letters and leave out their smoothed
                // edges.
                count += c.alpha() > 200 && c.red() > 200 && c.blue() < 60;
            }
        return count;
    };
    QVERIFY(reds(tab) > 0);
    tab.state &= ~QStyle::State_Selected;
    QCOMPARE(reds(tab), 0);
}

void tst_OrvikStyleDrawing::progress_data()
{
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("progress");
    QTest::addColumn<bool>("filledLeft");
    QTest::addColumn<bool>("filledRight");
    QTest::newRow("0 of 100: track only") << 0 << 100 << 0 << false << false;
    QTest::newRow("50 of 100: the left half") << 0 << 100 << 50 << true << false;
    QTest::newRow("100 of 100: the whole track") << 0 << 100 << 100 << true << true;
    // Equal but non-zero limits are not the busy state. The span counts as 1, so (6 - 5) / 1 fills
    // the bar.
    QTest::newRow("5..5 at 6: a span of 1") << 5 << 5 << 6 << true << true;
}

void tst_OrvikStyleDrawing::progress()
{
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(int, progress);
    QFETCH(bool, filledLeft);
    QFETCH(bool, filledRight);
    const QStyleOptionProgressBar bar = progressOption(minimum, maximum, progress);
    QImage image = blank(QSize(100, 16));
    {
        QPainter painter(&image);
        style->drawControl(QStyle::CE_ProgressBarContents, &bar, &painter);
    }
    const QColor fill = style->standardPalette().color(QPalette::Link);
    // The samples cover x 8 to 17 and x 82 to 91, clear of the bar's ends. Half progress stops
    // near x = 50, between them.
    QCOMPARE(countColour(image, fill, QRect(8, 4, 10, 8)) > 0, filledLeft);
    QCOMPARE(countColour(image, fill, QRect(82, 4, 10, 8)) > 0, filledRight);
    // The track is drawn across the whole width, whatever the progress.
    QVERIFY(paintedBounds(image).width() >= 99);
}

void tst_OrvikStyleDrawing::busyProgressAnimation()
{
    // The style files the animation under this object, so drawing needs no real progress bar.
    QObject bar;
    // Minimum and maximum both 0 mean a busy bar, and drawing it is enough to start the animation.
    QStyleOptionProgressBar busy = progressOption(0, 0, 0);
    busy.styleObject = &bar;
    QImage image = blank(QSize(100, 16));
    QPainter painter(&image);
    style->drawControl(QStyle::CE_ProgressBarContents, &busy, &painter);
    auto *animation = qobject_cast<ProgressStyleAnimation *>(style->animation(&bar));
    QVERIFY(animation);
    // Painting again must keep the same animation; a new one per repaint would start the movement
    // over each time.
    style->drawControl(QStyle::CE_ProgressBarContents, &busy, &painter);
    QCOMPARE(style->animation(&bar), animation);
    QVERIFY(countColour(image, style->standardPalette().color(QPalette::Link), image.rect()) > 0);
    QStyleOptionProgressBar ranged = progressOption(0, 100, 30);
    ranged.styleObject = &bar;
    // Drawing the same object with a real range ends the busy state and removes its animation.
    style->drawControl(QStyle::CE_ProgressBarContents, &ranged, &painter);
    QVERIFY(!style->animation(&bar));
}

void tst_OrvikStyleDrawing::scrollBarRects_data()
{
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("value");
    QTest::addColumn<QStyle::SubControl>("sub");
    QTest::addColumn<QRect>("expected");
    // The 200 px groove loses 2 px at each end, leaving 196. The handle gets 196 * 10 / (90 + 10)
    // = 19.6, cut to 19. At the maximum it starts at 2 + 196 - 19 = 179.
    QTest::newRow("handle at 0") << 90 << 0 << QStyle::SC_ScrollBarSlider << QRect(0, 2, 14, 19);
    QTest::newRow("handle at 90") << 90 << 90 << QStyle::SC_ScrollBarSlider << QRect(0, 179, 14, 19);
    QTest::newRow("empty range: the groove less the ends") << 0 << 0 << QStyle::SC_ScrollBarSlider << QRect(0, 2, 14, 196);
    // Runs from the handle's end, 2 + 19 = 21, to the groove's end at 200, so the 2 px end belongs
    // to the page area.
    QTest::newRow("add page to the far end") << 90 << 0 << QStyle::SC_ScrollBarAddPage << QRect(0, 21, 14, 179);
    QTest::newRow("sub page from the near end") << 90 << 90 << QStyle::SC_ScrollBarSubPage << QRect(0, 0, 14, 179);
    // With the handle ending at 179 + 19 = 198, only the 2 px end strip is left.
    QTest::newRow("add page at the end is empty") << 90 << 90 << QStyle::SC_ScrollBarAddPage << QRect(0, 198, 14, 2);
    // A null rectangle: the groove takes the full length and leaves no place for buttons.
    QTest::newRow("no step buttons") << 90 << 0 << QStyle::SC_ScrollBarAddLine << QRect();
    QTest::newRow("groove") << 90 << 0 << QStyle::SC_ScrollBarGroove << QRect(0, 0, 14, 200);
}

void tst_OrvikStyleDrawing::scrollBarRects()
{
    QFETCH(int, maximum);
    QFETCH(int, value);
    QFETCH(QStyle::SubControl, sub);
    QFETCH(QRect, expected);
    QStyleOptionSlider bar;
    bar.rect = QRect(0, 0, 14, 200);
    bar.orientation = Qt::Vertical;
    bar.minimum = 0;
    bar.maximum = maximum;
    bar.pageStep = 10;
    bar.sliderPosition = bar.sliderValue = value;
    bar.direction = Qt::LeftToRight;
    QCOMPARE(style->subControlRect(QStyle::CC_ScrollBar, &bar, sub), expected);
}

void tst_OrvikStyleDrawing::framelessComboShowsOnlyItsArrow()
{
    // Cleared so that the lookups below see only what this one drawing stored.
    QPixmapCache::clear();
    QStyleOptionComboBox combo;
    combo.rect = QRect(0, 0, 120, 24);
    combo.state = QStyle::State_Enabled;
    combo.palette = QApplication::palette();
    // SC_ComboBoxFrame is left out, which is what makes the combo box frameless.
    combo.subControls = QStyle::SC_ComboBoxArrow | QStyle::SC_ComboBoxEditField;
    combo.editable = false;
    QImage image = blank(combo.rect.size());
    {
        QPainter painter(&image);
        style->drawComplexControl(QStyle::CC_ComboBox, &combo, &painter);
    }
    // Built with the style's own uniqueName(), so the lookups follow the key the style uses. The
    // plain enabled picture must be cached and the raised one must not.
    const QString key = OrvikStyle::uniqueName(QStringLiteral("combobox"), &combo, combo.rect.size());
    QPixmap cached;
    QVERIFY(QPixmapCache::find(key + QStringLiteral("-enabled"), &cached));
    QVERIFY(!QPixmapCache::find(key + QStringLiteral("-raised-enabled"), &cached));
    const QRect arrow = style->subControlRect(QStyle::CC_ComboBox, &combo, QStyle::SC_ComboBoxArrow);
    const QRect painted = paintedBounds(image);
    QVERIFY(!painted.isEmpty());
    // Paint outside the arrow's rectangle would mean that a frame or background was drawn too.
    QVERIFY2(arrow.contains(painted),
             qPrintable(QStringLiteral("%1,%2 %3x%4").arg(painted.x()).arg(painted.y()).arg(painted.width()).arg(painted.height())));
    const QPixmap full(QStringLiteral("vlmr:/theme/images/orvik_arrow.png"));
    // The arrow may take at most half the picture's width, plus a pixel for smoothing. If the
    // picture fails to load its width is 0 and the limit drops to 1.
    QVERIFY(painted.width() <= full.width() / 2 + 1);
}

// QTEST_MAIN keeps these tests at 96 dpi, the density at which the scroll bar is 14 px wide.
QTEST_MAIN(tst_OrvikStyleDrawing)
#include "tst_orvikstyledrawing.moc"
