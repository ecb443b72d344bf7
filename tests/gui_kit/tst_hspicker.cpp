/*
 * Checks a round hue and saturation picker by pressing, dragging and releasing at known points,
 * then reading the signals and the painted pixels. Hue runs clockwise from the top and saturation
 * grows from the centre to the rim. The tests use three scales for the hue: degrees in the
 * signals, fractions of a turn in pointFor() and sixths of a turn in wheelColour(). In a 200 x 200
 * widget the centre is (100, 100) and the radius 100, which most expected numbers build on. The
 * picker must have painted once before it gets mouse events, which shownPicker() takes care of.
 */
#include "fakecursor.h"
#include "gui_kit/colourvalues.h"
#include "gui_kit/hspicker.h"
#include "gui_kit/multiplehsoverlay.h"
#include "mouseevents.h"

#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

class tst_HSPicker : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void wheelColour_data();
    void wheelColour();
    void press_data();
    void press();
    void pressOutsidePicksNothing();
    void dragOutStaysOnTheRim();
    void otherButtonsOnlyHideTheCursor();
    void setHueSaturationClamps();
    void releaseWithoutMarker();
    void markerAtTheTop();
    void discCentredInAWideWidget();
    void overlayCircles();

private:
    // Returns null if the window does not appear, so the callers verify the pointer before using
    // it.
    std::unique_ptr<HSPicker> shownPicker(const QSize &size);
};

namespace {

// Both picker signals carry the hue first and the saturation second.
QList<uint> values(const QList<QVariant> &arguments)
{
    return {arguments.at(0).toUInt(), arguments.at(1).toUInt()};
}

// The wheel colours tested below each have a component of 255, so a pixel dark in all three stands
// out as part of a marker or circle.
bool isMarker(QRgb pixel)
{
    return qRed(pixel) < 40 && qGreen(pixel) < 40 && qBlue(pixel) < 40;
}

// Dark pixels within a square around a point.
int darkPixelsAround(const QImage &image, const QPoint &centre, int reach)
{
    // Points outside the image are skipped before their pixel is read, so the square may reach
    // over the edge, as it does for a marker at y 0.
    int count = 0;
    for (int y = centre.y() - reach; y <= centre.y() + reach; ++y)
        for (int x = centre.x() - reach; x <= centre.x() + reach; ++x)
            count += image.rect().contains(x, y) && isMarker(image.pixel(x, y));
    return count;
}

} // namespace

std::unique_ptr<HSPicker> tst_HSPicker::shownPicker(const QSize &size)
{
    auto picker = std::make_unique<HSPicker>();
    picker->setFixedSize(size);
    picker->show();
    // QVERIFY returns without a value and so cannot be used in this function; null passes the
    // failure on.
    if (!QTest::qWaitForWindowExposed(picker.get()))
        return nullptr;
    // The disc (and its radius) exists from the first paint on.
    picker->repaint();
    return picker;
}

void tst_HSPicker::wheelColour_data()
{
    QTest::addColumn<float>("sixths");
    QTest::addColumn<uint>("saturation");
    QTest::addColumn<uint>("rgb");
    QTest::newRow("red") << 0.0f << 255u << uint(qRgb(255, 0, 0));
    QTest::newRow("yellow") << 1.0f << 255u << uint(qRgb(255, 255, 0));
    QTest::newRow("cyan") << 3.0f << 255u << uint(qRgb(0, 255, 255));
    QTest::newRow("a full turn") << 6.0f << 255u << uint(qRgb(255, 0, 0));
    // Without saturation the hue makes no difference.
    QTest::newRow("centre is white") << 4.5f << 0u << uint(qRgb(255, 255, 255));
    // Half way between two sixths red is 0.5 * 255 = 127.5, cut to 127 and not rounded to 128.
    QTest::newRow("violet truncates") << 4.5f << 255u << uint(qRgb(127, 0, 255));
}

void tst_HSPicker::wheelColour()
{
    QFETCH(float, sixths);
    QFETCH(uint, saturation);
    QFETCH(uint, rgb);
    QCOMPARE(HSPicker::wheelColour(sixths, saturation), QRgb(rgb));
}

void tst_HSPicker::press_data()
{
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<uint>("hue");
    QTest::addColumn<uint>("saturation");
    // The centre has no direction of its own; it reports hue 90 with saturation 0.
    QTest::newRow("centre") << QPoint(100, 100) << 90u << 0u;
    QTest::newRow("top rim") << QPoint(100, 0) << 0u << 255u;
    // 50 of 100 px from the centre gives 0.5 * 255 = 127.5, cut to 127; straight left is three
    // quarters of a turn, 270.
    QTest::newRow("left, half way") << QPoint(50, 100) << 270u << 127u;
    QTest::newRow("below") << QPoint(100, 150) << 180u << 127u;
    // The distance is the square root of 50² + 50², about 70.7 px, so the saturation is 0.707 *
    // 255 = 180.
    QTest::newRow("up and right") << QPoint(150, 50) << 45u << 180u;
}

void tst_HSPicker::press()
{
    QFETCH(QPoint, position);
    QFETCH(uint, hue);
    QFETCH(uint, saturation);
    const auto picker = shownPicker(QSize(200, 200));
    QVERIFY(picker);
    QSignalSpy progress(picker.get(), &HSPicker::colourSelectInProgress);
    QSignalSpy finished(picker.get(), &HSPicker::colourSelectFinished);
    QTest::mousePress(picker.get(), Qt::LeftButton, Qt::NoModifier, position);
    QCOMPARE(progress.count(), 1);
    QCOMPARE(values(progress.at(0)), QList<uint>({hue, saturation}));
    QCOMPARE(picker->cursor().shape(), Qt::BlankCursor);
    QTest::mouseRelease(picker.get(), Qt::LeftButton, Qt::NoModifier, position);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(values(finished.at(0)), QList<uint>({hue, saturation}));
    QCOMPARE(picker->cursor().shape(), Qt::ArrowCursor);
}

void tst_HSPicker::pressOutsidePicksNothing()
{
    const auto picker = shownPicker(QSize(200, 200));
    QVERIFY(picker);
    // A colour is set beforehand, so the press outside has something it could wrongly report or
    // replace.
    picker->setHueSaturation(180, 51);
    QSignalSpy progress(picker.get(), &HSPicker::colourSelectInProgress);
    QSignalSpy finished(picker.get(), &HSPicker::colourSelectFinished);
    ::press(picker.get(), QPoint(5, 5));
    // (5, 5) is about 134 px from the centre, well beyond the radius of 100.
    QCOMPARE(progress.count(), 0);
    // Dragging into the disc picks as usual.
    dragTo(picker.get(), QPoint(100, 50));
    QCOMPARE(progress.count(), 1);
    QCOMPARE(values(progress.at(0)), QList<uint>({0u, 127u}));
    release(picker.get(), QPoint(100, 50));
    QCOMPARE(values(finished.at(0)), QList<uint>({0u, 127u}));
}

void tst_HSPicker::dragOutStaysOnTheRim()
{
    // Stands in for the real pointer, so the places the picker moves it to can be read from
    // cursor.position.
    FakeCursor cursor;
    const auto picker = shownPicker(QSize(200, 200));
    QVERIFY(picker);
    QSignalSpy progress(picker.get(), &HSPicker::colourSelectInProgress);
    ::press(picker.get(), QPoint(100, 100));
    dragTo(picker.get(), QPoint(400, 100));
    // One signal from the press at the centre and one from the drag.
    QCOMPARE(progress.count(), 2);
    // Straight right is hue 90, and the 300 px distance is limited to the rim, saturation 255.
    QCOMPARE(values(progress.at(1)), QList<uint>({90u, 255u}));
    QCOMPARE(cursor.position, picker->mapToGlobal(QPoint(200, 100)));
    // The next move is the echo of that warp and is ignored.
    dragTo(picker.get(), QPoint(200, 100));
    QCOMPARE(progress.count(), 2);
    // Out below and to the left: pulled back along the same line, in whole pixels.
    dragTo(picker.get(), QPoint(-200, 400));
    QCOMPARE(progress.count(), 3);
    // The saturation is that of the rim. The pixel the pointer is sent to, 70 px along each axis,
    // is only about 99 px out and would give 252.
    QCOMPARE(values(progress.at(2)), QList<uint>({225u, 255u}));
    QCOMPARE(cursor.position, picker->mapToGlobal(QPoint(100 - 70, 100 + 70)));
    // The echo of the second warp, which must not be reported.
    dragTo(picker.get(), QPoint(30, 170));
    dragTo(picker.get(), QPoint(100, 120));
    QCOMPARE(progress.count(), 4);
    // A real move again: 20 px below the centre is hue 180 and 0.2 * 255 = 51.
    QCOMPARE(values(progress.at(3)), QList<uint>({180u, 51u}));
    // Still the place of the last warp, since a move inside the disc leaves the pointer alone.
    QCOMPARE(cursor.position, picker->mapToGlobal(QPoint(30, 170)));
}

void tst_HSPicker::otherButtonsOnlyHideTheCursor()
{
    const auto picker = shownPicker(QSize(200, 200));
    QVERIFY(picker);
    picker->setHueSaturation(120, 200);
    QSignalSpy progress(picker.get(), &HSPicker::colourSelectInProgress);
    QSignalSpy finished(picker.get(), &HSPicker::colourSelectFinished);
    ::press(picker.get(), QPoint(100, 100), Qt::RightButton);
    // With the left button this press at the centre would have picked hue 90 and saturation 0.
    QCOMPARE(progress.count(), 0);
    QCOMPARE(picker->cursor().shape(), Qt::BlankCursor);
    release(picker.get(), QPoint(100, 100), Qt::RightButton);
    QCOMPARE(finished.count(), 1);
    // The release reports the colour that was set, untouched by the press.
    QCOMPARE(values(finished.at(0)), QList<uint>({120u, 200u}));
    QCOMPARE(picker->cursor().shape(), Qt::ArrowCursor);
}

void tst_HSPicker::setHueSaturationClamps()
{
    const auto picker = shownPicker(QSize(200, 200));
    QVERIFY(picker);
    QSignalSpy finished(picker.get(), &HSPicker::colourSelectFinished);
    // Both values are too large and are limited to 360 and 255. The press and release outside the
    // disc pick nothing, so they only serve to read the stored colour back.
    picker->setHueSaturation(400, 300);
    ::press(picker.get(), QPoint(5, 5));
    release(picker.get(), QPoint(5, 5));
    QCOMPARE(values(finished.at(0)), QList<uint>({360u, 255u}));
}

// Without a marker the hue is -1: the release still reports it, wrapped as an int would be.
void tst_HSPicker::releaseWithoutMarker()
{
    const auto picker = shownPicker(QSize(200, 200));
    QVERIFY(picker);
    QSignalSpy finished(picker.get(), &HSPicker::colourSelectFinished);
    ::press(picker.get(), QPoint(5, 5));
    release(picker.get(), QPoint(5, 5));
    QCOMPARE(finished.count(), 1);
    // The hue of -1 turn becomes -360 degrees, which as an unsigned 32-bit number is 4294966936.
    // The cast on the expected side wraps in the same way.
    QCOMPARE(values(finished.at(0)), QList<uint>({uint(-360), 0u}));
}

void tst_HSPicker::markerAtTheTop()
{
    const auto picker = shownPicker(QSize(200, 200));
    QVERIFY(picker);
    const QPoint top(100, 0);
    // A full turn ends at the top, where it began, and a quarter turn points to the right.
    QCOMPARE(picker->pointFor(1.0f, 1.0f), top);
    QCOMPARE(picker->pointFor(0.25f, 1.0f), QPoint(200, 100));
    // The count must be zero before a marker is set, or the later check would prove nothing.
    QCOMPARE(darkPixelsAround(picker->grab().toImage(), top, 6), 0);
    picker->setHueSaturation(400, 300);
    // The values are limited to 360 and 255, which puts the marker at the top of the rim.
    QVERIFY(darkPixelsAround(picker->grab().toImage(), top, 6) > 0);
    QCOMPARE(darkPixelsAround(picker->grab().toImage(), QPoint(100, 100), 6), 0);
    picker->clearMarker();
    QCOMPARE(darkPixelsAround(picker->grab().toImage(), top, 6), 0);
}

void tst_HSPicker::discCentredInAWideWidget()
{
    const auto picker = shownPicker(QSize(201, 150));
    QVERIFY(picker);
    // The image is 150 × 150 at x 25; the rims lie 74 pixels (saturation 251) from the centre.
    QCOMPARE(picker->pointFor(0.25f, 1.0f), QPoint(100 + 75, 75));
    // In this format each pixel reads as fully opaque, as the colours from wheelColour() are, so
    // the two can be compared directly.
    const QImage grabbed = picker->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // 74 of 75 px from the centre gives 251.6, cut to 251. The four probes go round the rim by
    // quarter turns, 1.5 sixths at a time.
    QCOMPARE(grabbed.pixel(25 + 75, 0), HSPicker::wheelColour(0, 251));
    QCOMPARE(grabbed.pixel(25 + 149, 74), HSPicker::wheelColour(1.5f, 251));
    QCOMPARE(grabbed.pixel(25 + 75, 149), HSPicker::wheelColour(3, 251));
    QCOMPARE(grabbed.pixel(25 + 0, 75), HSPicker::wheelColour(4.5f, 251));
    // Outside the square and in its transparent corners: the background.
    const QRgb background = grabbed.pixel(0, 0);
    // The columns directly left and right of the square, x 24 and x 175, must not be painted over.
    QCOMPARE(grabbed.pixel(24, 75), background);
    QCOMPARE(grabbed.pixel(25 + 150, 75), background);
    QCOMPARE(grabbed.pixel(25, 0), background);
    QCOMPARE(grabbed.pixel(25 + 149, 149), background);
    // The centre pixels are nearly white.
    QVERIFY(qBlue(grabbed.pixel(25 + 75, 75)) > 250 && qGreen(grabbed.pixel(25 + 75, 75)) > 250);
}

void tst_HSPicker::overlayCircles()
{
    const auto picker = shownPicker(QSize(200, 200));
    QVERIFY(picker);
    MultipleHSOverlay overlay;
    picker->addOverlay(&overlay);
    const QPoint red = picker->pointFor(0, 1);
    const QPoint green = picker->pointFor(1.0f / 3, 1);
    // The square is moved 4 px down because the point lies on the widget's top edge. It must be
    // free of dark pixels before the overlay has colours.
    QCOMPARE(darkPixelsAround(picker->grab().toImage(), red + QPoint(0, 4), 5), 0);
    RGBData colour;
    colour.r = 255;
    colour.a = 255;
    colour.mask = RGBData::AllComponents;
    overlay.colours.push_back(colour);
    // The list holds copies, so the same variable can be changed for the next colour. Pure green
    // lies a third of a turn from red.
    colour.r = 0;
    colour.g = 255;
    overlay.colours.push_back(colour);
    colour.mask = 0;
    overlay.colours.push_back(colour);
    // The colours were written straight into the overlay, so the change has to be announced by
    // hand.
    Q_EMIT overlay.changed();
    const QImage grabbed = picker->grab().toImage();
    QVERIFY(darkPixelsAround(grabbed, red + QPoint(0, 4), 5) > 0);
    QVERIFY(darkPixelsAround(grabbed, green, 5) > 0);
    // An incomplete colour lands at the centre.
    QVERIFY(darkPixelsAround(grabbed, QPoint(100, 100), 5) > 0);
    // An overlay destroyed first is no longer painted.
    auto gone = std::make_unique<MultipleHSOverlay>();
    picker->addOverlay(gone.get());
    // The overlay is destroyed without being taken off the picker first. The picker must drop it
    // by itself, or the next paint would use a dangling pointer.
    gone.reset();
    // The whole picture must match the earlier one, with the first overlay still painted and
    // nothing added.
    QCOMPARE(picker->grab().toImage(), grabbed);
}

QTEST_MAIN(tst_HSPicker)
#include "tst_hspicker.moc"
