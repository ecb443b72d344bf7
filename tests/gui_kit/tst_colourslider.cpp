/*
 * Checks a slider on which a press, a drag or a wheel turn picks a level from 0 to 1 for one
 * colour component. The tests send synthetic mouse and wheel events and compare the resulting
 * level, the signals and their order, the gradient and the number of repaints. User input changes
 * the level and announces it, whereas setLevel and clearLevel work silently, and a slider without
 * a level reads -1. The gradient follows from the component and a reference colour, except for
 * Temperature, which is handed its gradient. Each test builds its own sliders, so the tests do not
 * depend on their order.
 */
#include "gui_kit/colourslider.h"
#include "gui_kit/colourvalues.h"
#include "mouseevents.h"
#include "paintcounter.h"

#include <QMouseEvent>
#include <QSignalSpy>
#include <QWheelEvent>
#include <QtTest>

#include <memory>

class tst_ColourSlider : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void horizontalPress_data();
    void horizontalPress();
    void verticalPress_data();
    void verticalPress();
    void signalOrder();
    void setLevelIsSilent();
    void otherButtons();
    void wheelNotch_data();
    void wheelNotch();
    void stepWithoutLevel();
    void stops_data();
    void stops();
    void sameReferenceColourDoesNotRepaint();
    void temperatureKeepsItsGradient();
    void sizeHints();
};

namespace {

// The delta is in Qt's wheel units, where 120 is one notch of a common mouse wheel. sendEvent
// delivers at once, so the level can be read right after the call.
void wheel(QWidget *widget, int delta)
{
    // The pixel delta is left empty, so the angle delta alone carries the movement.
    QWheelEvent event(QPointF(5, 5), QPointF(widget->mapToGlobal(QPoint(5, 5))), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

// The expected shape for a component that runs straight from one colour to another; hue needs more
// stops.
QGradientStops ends(const QColor &from, const QColor &to)
{
    return {{0.0, from}, {1.0, to}};
}

} // namespace

void tst_ColourSlider::horizontalPress_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<float>("level");
    // The slider is 256 pixels wide and so has 255 steps: pixel 255 gives 1 and pixel 51 gives 51
    // / 255 = 0.2. Positions outside are clamped to the nearer end.
    QTest::newRow("last pixel") << 255 << 1.0f;
    QTest::newRow("beyond the end") << 400 << 1.0f;
    QTest::newRow("first pixel") << 0 << 0.0f;
    QTest::newRow("before the start") << -5 << 0.0f;
    QTest::newRow("middle") << 51 << 0.2f;
}

void tst_ColourSlider::horizontalPress()
{
    QFETCH(int, x);
    QFETCH(float, level);
    ColourSlider slider(ColourSlider::Red, Qt::Horizontal);
    slider.setFixedSize(256, 12);
    // levelChanged has two overloads, so the wanted one must be named.
    QSignalSpy changed(&slider, qOverload<float>(&ColourSlider::levelChanged));
    QTest::mousePress(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(x, 6));
    QCOMPARE(slider.level(), level);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toFloat(), level);
}

void tst_ColourSlider::verticalPress_data()
{
    QTest::addColumn<int>("y");
    QTest::addColumn<float>("level");
    // The level grows upwards, against the widget's y axis: of 100 rows, row 0 gives 1 and row 99
    // gives 0.
    QTest::newRow("top row") << 0 << 1.0f;
    QTest::newRow("above") << -20 << 1.0f;
    QTest::newRow("bottom row") << 99 << 0.0f;
    QTest::newRow("below") << 150 << 0.0f;
}

void tst_ColourSlider::verticalPress()
{
    QFETCH(int, y);
    QFETCH(float, level);
    ColourSlider slider(ColourSlider::Alpha, Qt::Vertical);
    slider.setFixedSize(12, 100);
    QTest::mousePress(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(6, y));
    QCOMPARE(slider.level(), level);
}

// Press, then both level signals (the plain one first) on every move, also an unchanged one.
void tst_ColourSlider::signalOrder()
{
    ColourSlider slider(ColourSlider::Yellow, Qt::Horizontal);
    slider.setFixedSize(256, 12);
    // One list collects all four signals, because separate spies would count them but not show how
    // they interleave.
    QStringList order;
    connect(&slider, &ColourSlider::pressed, this, [&] { order << "pressed"; });
    connect(&slider, &ColourSlider::released, this, [&] { order << "released"; });
    connect(&slider, qOverload<float>(&ColourSlider::levelChanged), this,
            [&](float level) { order << QString("level %1").arg(double(level)); });
    connect(&slider, qOverload<ColourSlider::Component, float>(&ColourSlider::levelChanged), this,
            [&](ColourSlider::Component component, float level) {
                order << QString("component %1 %2").arg(int(component)).arg(double(level));
            });
    // The last two arguments are the button that caused the event and the buttons held after it,
    // so a move has no button of its own.
    mouse(&slider, QEvent::MouseButtonPress, QPoint(0, 6), Qt::LeftButton, Qt::LeftButton);
    mouse(&slider, QEvent::MouseMove, QPoint(0, 6), Qt::NoButton, Qt::LeftButton);
    mouse(&slider, QEvent::MouseMove, QPoint(255, 6), Qt::NoButton, Qt::LeftButton);
    mouse(&slider, QEvent::MouseButtonRelease, QPoint(255, 6), Qt::LeftButton, Qt::NoButton);
    // The press and the first move both land on x 0, and both are announced although the level
    // stays 0. The release adds no level. The 8 is the numeric value of Yellow, so renumbering the
    // enum changes these strings.
    QCOMPARE(order, QStringList({"pressed", "level 0", "component 8 0", "level 0", "component 8 0", "level 1",
                                 "component 8 1", "released"}));
}

void tst_ColourSlider::setLevelIsSilent()
{
    ColourSlider slider(ColourSlider::Green, Qt::Horizontal);
    // -1 lies outside the range of levels and marks a slider that has none, as after clearLevel.
    QCOMPARE(slider.level(), -1.0f);
    QSignalSpy changed(&slider, qOverload<float>(&ColourSlider::levelChanged));
    slider.setLevel(0.25f);
    QCOMPARE(slider.level(), 0.25f);
    slider.clearLevel();
    QCOMPARE(slider.level(), -1.0f);
    QCOMPARE(changed.count(), 0);
}

void tst_ColourSlider::otherButtons()
{
    ColourSlider slider(ColourSlider::Blue, Qt::Horizontal);
    slider.setFixedSize(256, 12);
    slider.setLevel(0.5f);
    QSignalSpy pressed(&slider, &ColourSlider::pressed);
    QSignalSpy released(&slider, &ColourSlider::released);
    QSignalSpy changed(&slider, qOverload<float>(&ColourSlider::levelChanged));
    mouse(&slider, QEvent::MouseButtonPress, QPoint(10, 6), Qt::RightButton, Qt::RightButton);
    // The left button is reported as held, but it was never pressed on the slider, so no drag may
    // start. If it did, x 20 would give a level of about 0.08 instead of 0.5.
    mouse(&slider, QEvent::MouseMove, QPoint(20, 6), Qt::NoButton, Qt::LeftButton | Qt::RightButton);
    mouse(&slider, QEvent::MouseMove, QPoint(20, 6), Qt::NoButton, Qt::NoButton);
    mouse(&slider, QEvent::MouseButtonRelease, QPoint(20, 6), Qt::RightButton, Qt::NoButton);
    QCOMPARE(pressed.count(), 0);
    QCOMPARE(released.count(), 0);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(slider.level(), 0.5f);
}

void tst_ColourSlider::wheelNotch_data()
{
    QTest::addColumn<ColourSlider::Component>("component");
    QTest::addColumn<int>("delta");
    QTest::addColumn<float>("level");
    // Hue moves by 1/360 for each notch, one degree, and the other components by 1/255, one byte
    // step.
    QTest::newRow("hue up") << ColourSlider::Hue << 120 << 0.5f + 1.0f / 360;
    QTest::newRow("hue down") << ColourSlider::Hue << -120 << 0.5f - 1.0f / 360;
    QTest::newRow("saturation up") << ColourSlider::Saturation << 120 << 0.5f + 1.0f / 255;
    // -240 is two notches, so the level falls to 0.5 - 2 / 255, about 0.492.
    QTest::newRow("temperature two notches down") << ColourSlider::Temperature << -240 << 0.5f - 2.0f / 255;
    // 200 notches would reach 0.5 + 200 / 255, about 1.28, which is clamped to 1.
    QTest::newRow("red far up clamps") << ColourSlider::Red << 120 * 200 << 1.0f;
}

void tst_ColourSlider::wheelNotch()
{
    QFETCH(ColourSlider::Component, component);
    QFETCH(int, delta);
    QFETCH(float, level);
    ColourSlider slider(component, Qt::Horizontal);
    slider.setLevel(0.5f);
    QSignalSpy changed(&slider, qOverload<ColourSlider::Component, float>(&ColourSlider::levelChanged));
    wheel(&slider, delta);
    // The steps are not exact in binary floating point, so a small tolerance is allowed.
    QVERIFY(qAbs(slider.level() - level) < 1e-6f);
    // One wheel event gives one signal, however many notches it carries.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).value<ColourSlider::Component>(), component);
}

void tst_ColourSlider::stepWithoutLevel()
{
    ColourSlider slider(ColourSlider::Intensity, Qt::Vertical);
    QSignalSpy changed(&slider, qOverload<float>(&ColourSlider::levelChanged));
    slider.stepLevel(5);
    // Without a level there is nothing to step from, so the first step only sets the level to 0;
    // the 5 is not added.
    QCOMPARE(slider.level(), 0.0f);
    QCOMPARE(changed.count(), 1);
    // Already at the end: nothing changes, nothing is said.
    slider.stepLevel(-1);
    QCOMPARE(changed.count(), 1);
}

void tst_ColourSlider::stops_data()
{
    QTest::addColumn<ColourSlider::Component>("component");
    QTest::addColumn<QGradientStops>("stops");
    // The alpha of 180 shows which strips use it: the expected colours of all rows but alpha are
    // opaque.
    const QColor reference(200, 100, 50, 180);
    int h = 0;
    int s = 0;
    int v = 0;
    reference.getHsv(&h, &s, &v);
    // The rows below use 20 as a literal. It follows from the largest channel 200 and the smallest
    // 50: 60 * (100 - 50) / 150 = 20.
    QCOMPARE(h, 20);
    QGradientStops hue;
    // Between neighbouring sixths of the hue circle only one RGB channel changes, so straight
    // blending between these stops follows the hue.
    for (int sixth = 0; sixth < 6; ++sixth)
        hue << QGradientStop(sixth / 6.0, QColor::fromHsv(sixth * 60, s, v));
    // The circle closes on hue 0 because fromHsv accepts hues only up to 359.
    hue << QGradientStop(1.0, QColor::fromHsv(0, s, v));
    QTest::newRow("red") << ColourSlider::Red << ends(QColor(0, 100, 50), QColor(255, 100, 50));
    QTest::newRow("green") << ColourSlider::Green << ends(QColor(200, 0, 50), QColor(200, 255, 50));
    QTest::newRow("blue") << ColourSlider::Blue << ends(QColor(200, 100, 0), QColor(200, 100, 255));
    QTest::newRow("hue") << ColourSlider::Hue << hue;
    QTest::newRow("saturation") << ColourSlider::Saturation << ends(QColor::fromHsv(20, 0, v), QColor::fromHsv(20, 255, v));
    QTest::newRow("intensity") << ColourSlider::Intensity << ends(QColor::fromHsv(20, s, 0), QColor::fromHsv(20, s, 255));
    // Cyan, magenta and yellow are the complements of red, green and blue, so their strips run
    // from 255 down to 0 in that channel.
    QTest::newRow("cyan") << ColourSlider::Cyan << ends(QColor(255, 100, 50), QColor(0, 100, 50));
    QTest::newRow("magenta") << ColourSlider::Magenta << ends(QColor(200, 255, 50), QColor(200, 0, 50));
    QTest::newRow("yellow") << ColourSlider::Yellow << ends(QColor(200, 100, 255), QColor(200, 100, 0));
    // The strip ends at the reference itself, with its alpha of 180, and not at full opacity.
    QTest::newRow("alpha") << ColourSlider::Alpha << ends(QColor(200, 100, 50, 0), reference);
}

void tst_ColourSlider::stops()
{
    QFETCH(ColourSlider::Component, component);
    QFETCH(QGradientStops, stops);
    // Built when the reference arrives, and again when the component changes.
    ColourSlider slider(component, Qt::Horizontal);
    // Without a reference colour there is nothing to derive the stops from.
    QVERIFY(slider.gradient().isEmpty());
    slider.setReferenceColour(QColor(200, 100, 50, 180));
    QCOMPARE(slider.gradient(), stops);
    // Starts with a different component, so that setComponent has a real change to make. Being
    // vertical, it also shows that the stops do not depend on the orientation.
    ColourSlider other(component == ColourSlider::Red ? ColourSlider::Blue : ColourSlider::Red, Qt::Vertical);
    other.setReferenceColour(QColor(200, 100, 50, 180));
    other.setComponent(component);
    QCOMPARE(other.gradient(), stops);
}

void tst_ColourSlider::sameReferenceColourDoesNotRepaint()
{
    ColourSlider slider(ColourSlider::Saturation, Qt::Horizontal);
    slider.resize(200, 12);
    slider.show();
    QVERIFY(QTest::qWaitForWindowExposed(&slider));
    PaintCounter counter;
    // Installed after the window is exposed, so that the paint for showing it is not counted.
    slider.installEventFilter(&counter);
    slider.setReferenceColour(Qt::red);
    // The count is read directly after the call, with no event processing in between.
    QCOMPARE(counter.paints, 1);
    const QGradientStops stops = slider.gradient();
    slider.setReferenceColour(Qt::red);
    QCOMPARE(counter.paints, 1);
    QCOMPARE(slider.gradient(), stops);
    slider.setLevel(0.5f);
    QCOMPARE(counter.paints, 2);
    // An unchanged level costs no repaint, just like an unchanged reference colour.
    slider.setLevel(0.5f);
    QCOMPARE(counter.paints, 2);
}

void tst_ColourSlider::temperatureKeepsItsGradient()
{
    ColourSlider temperature(ColourSlider::Temperature, Qt::Vertical);
    temperature.setGradient(temperatureGradient());
    // For the other components this call would rebuild the stops; here the given gradient has to
    // survive it.
    temperature.setReferenceColour(QColor(10, 20, 30));
    QCOMPARE(temperature.gradient(), temperatureGradient());
    QCOMPARE(temperature.gradient().at(0).second, QColor(255, 128, 0));
    ColourSlider red(ColourSlider::Red, Qt::Vertical);
    red.setReferenceColour(QColor(10, 20, 30));
    // The reverse case: a derived gradient cannot be replaced from outside, so red still runs from
    // (0, 20, 30) to (255, 20, 30).
    red.setGradient(temperatureGradient());
    QCOMPARE(red.gradient(), ends(QColor(0, 20, 30), QColor(255, 20, 30)));
}

void tst_ColourSlider::sizeHints()
{
    ColourSlider horizontal(ColourSlider::Red, Qt::Horizontal);
    ColourSlider vertical(ColourSlider::Red, Qt::Vertical);
    // The thickness follows the font height.
    QCOMPARE(horizontal.sizeHint().height(), horizontal.fontMetrics().height());
    QCOMPARE(vertical.sizeHint().transposed(), horizontal.sizeHint());
    QCOMPARE(vertical.minimumSizeHint().transposed(), horizontal.minimumSizeHint());
    QVERIFY(horizontal.sizeHint().width() > horizontal.minimumSizeHint().width());
    // The slider stretches along its own direction, whichever that is.
    QCOMPARE(horizontal.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    QCOMPARE(vertical.sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
}

QTEST_MAIN(tst_ColourSlider)
#include "tst_colourslider.moc"
