/*
 * Drives a slider that has a default value with synthetic mouse events and checks the value it
 * ends on. A drag close to the default snaps to it unless Alt is held, and a double-click on the
 * handle returns to it. The pixel positions come from two sources that must agree: the style,
 * asked through handleRect(), and the slider's own defaultPixelPosition(). The remaining tests
 * cover the limits: no default, a default outside the range, an empty range and a resize.
 */
#include "gui_kit/screenscaling.h"
#include "gui_kit/strellslider.h"

#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <QtTest>

#include <climits>

namespace {

// Asks the style where the handle is. The option is filled by hand because the slider's
// initStyleOption() is protected, so its range and position must be copied here or the rectangle
// would be that of another slider.
QRect handleRect(StrellSlider &slider)
{
    QStyleOptionSlider option;
    option.initFrom(&slider);
    option.orientation = slider.orientation();
    option.minimum = slider.minimum();
    option.maximum = slider.maximum();
    option.sliderPosition = slider.sliderPosition();
    option.sliderValue = slider.value();
    option.subControls = QStyle::SC_All;
    return slider.style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, &slider);
}

// A horizontal slider from 20 to 400 at value, 400 px wide.
void setUp(StrellSlider &slider, int value, int defaultValue)
{
    slider.setOrientation(Qt::Horizontal);
    // The range comes before the value, because setValue() clamps to the current range: with the
    // initial 0 to 99, a value of 300 would become 99.
    slider.setRange(20, 400);
    slider.setValue(value);
    slider.setDefaultValue(defaultValue);
    slider.resize(400, 30);
}

} // namespace

class tst_StrellSlider : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void snapping_data();
    void snapping();
    void doubleClick_data();
    void doubleClick();
    void statusTip();
    void emptyRangeIgnoresPresses();
    void defaultOutsideRange();
    void resizeMovesLine();
};

void tst_StrellSlider::initTestCase()
{
    // One fixed style keeps the handle's size and position from changing with the platform.
    QApplication::setStyle(QStyleFactory::create("Fusion"));
}

void tst_StrellSlider::snapping_data()
{
    // The distances follow the screen scaling, while the row names give the unscaled pixels. The
    // limit is exclusive: one pixel less than the gap snaps, the gap itself does not.
    const int gap = int(dpiScaled(5));
    QTest::addColumn<int>("distance");
    QTest::addColumn<bool>("alt");
    QTest::addColumn<bool>("snaps");
    QTest::newRow("4 px right") << gap - 1 << false << true;
    QTest::newRow("4 px left") << -(gap - 1) << false << true;
    QTest::newRow("5 px right") << gap << false << false;
    QTest::newRow("5 px left") << -gap << false << false;
    QTest::newRow("4 px with Alt") << gap - 1 << true << false;
}

void tst_StrellSlider::snapping()
{
    QFETCH(int, distance);
    QFETCH(bool, alt);
    QFETCH(bool, snaps);
    StrellSlider slider;
    setUp(slider, 300, 100);
    slider.show();
    QVERIFY(QTest::qWaitForWindowExposed(&slider));
    // The position is -1 when there is no line to snap to, so the check below stops the test
    // before it drags to a meaningless place.
    const int target = slider.defaultPixelPosition();
    QVERIFY(target > 0);
    const QRect handle = handleRect(slider);
    const QPoint grab = handle.center();
    QTest::mousePress(&slider, Qt::LeftButton, Qt::NoModifier, grab);
    QVERIFY(slider.isSliderDown());
    // The handle keeps its offset to the mouse while dragged. Adding the offset puts its left edge
    // at target + distance: grabbed 5 px in, with target 100 and distance 4, the mouse goes to 109
    // and the edge to 104.
    const int clickOffset = grab.x() - handle.left();
    const Qt::KeyboardModifiers modifiers = alt ? Qt::AltModifier : Qt::NoModifier;
    // Built by hand because QTest::mouseMove() takes no keyboard modifiers, and the Alt row needs
    // one.
    QMouseEvent move(QEvent::MouseMove, QPointF(target + distance + clickOffset, grab.y()), Qt::LeftButton,
                     Qt::LeftButton, modifiers);
    QApplication::sendEvent(&slider, &move);
    QTest::mouseRelease(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(target + distance + clickOffset, grab.y()));
    // The range of 380 spans nearly 400 px, about one value a pixel, so without snapping a handle
    // 4 or 5 px off ends some values away from 100.
    QCOMPARE(slider.value() == 100, snaps);
}

void tst_StrellSlider::doubleClick_data()
{
    QTest::addColumn<bool>("onHandle");
    QTest::newRow("on the handle") << true;
    QTest::newRow("on the groove") << false;
}

void tst_StrellSlider::doubleClick()
{
    QFETCH(bool, onHandle);
    StrellSlider slider;
    setUp(slider, 20, 100);
    const QRect handle = handleRect(slider);
    // With the value at the minimum the handle is at the left end, so x = 390 is on the groove far
    // from it.
    const QPoint at = onHandle ? handle.center() : QPoint(390, handle.center().y());
    QTest::mouseDClick(&slider, Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(slider.value() == 100, onHandle);
}

void tst_StrellSlider::statusTip()
{
    StrellSlider slider;
    QVERIFY(slider.statusTip().isEmpty());
    slider.setDefaultValue(100);
    QVERIFY(slider.statusTip().contains("Alt"));
    // INT_MIN stands for no default, so the hint about Alt disappears again.
    slider.setDefaultValue(INT_MIN);
    QVERIFY(slider.statusTip().isEmpty());
}

void tst_StrellSlider::emptyRangeIgnoresPresses()
{
    StrellSlider slider;
    slider.setRange(5, 5);
    slider.resize(200, 30);
    // Sent directly rather than through QTest::mousePress(), so that the accepted flag can be read
    // afterwards.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&slider, &press);
    QVERIFY(!press.isAccepted());
    QVERIFY(!slider.isSliderDown());
}

void tst_StrellSlider::defaultOutsideRange()
{
    StrellSlider slider;
    // 500 is above the maximum of 400, so the default has no place on the groove and the position
    // is -1.
    setUp(slider, 20, 500);
    QCOMPARE(slider.defaultPixelPosition(), -1);
}

void tst_StrellSlider::resizeMovesLine()
{
    StrellSlider slider;
    slider.setOrientation(Qt::Horizontal);
    slider.setRange(20, 400);
    // 210 is the middle of 20 to 400, so its line lies near half the width and has to move right
    // when the slider grows from 200 to 400 px.
    slider.setDefaultValue(210);
    slider.resize(200, 30);
    slider.show();
    QVERIFY(QTest::qWaitForWindowExposed(&slider));
    const int narrow = slider.defaultPixelPosition();
    slider.resize(400, 30);
    QVERIFY(slider.defaultPixelPosition() > narrow);
}

QTEST_MAIN(tst_StrellSlider)
#include "tst_strellslider.moc"
