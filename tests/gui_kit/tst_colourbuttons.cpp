/*
 * Checks the small colour widgets: a button and a label that show one colour, a spin box for one
 * colour component, and a row of swatch buttons. Colours carry a mask of defined components, and
 * much of the checking is about how an incomplete colour is shown or reported. In the swatch row,
 * ColourSwatch keeps the recent colours and signals a change, ColourSwatchWidget matches its
 * buttons to them, and a clicked button's colour comes out as colourSelected. Painting is tested
 * on grabbed images, signals with spies.
 */
#include "gui_kit/colourbutton.h"
#include "gui_kit/colourlabel.h"
#include "gui_kit/colourspinbox.h"
#include "gui_kit/colourswatch.h"
#include "gui_kit/colourswatchwidget.h"
#include "gui_kit/colourvalues.h"
#include "mouseevents.h"
#include "rgbdatahelpers.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// Counts paint events, to tell a repaint from none.
class CountingButton : public ColourButton
{
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        // Counted before the base class paints, so the real drawing still takes place.
        ++paints;
        ColourButton::paintEvent(event);
    }
};

// Renders the widget into an image even if it was never shown. In Format_RGB32 the pixels read
// back with alpha 255, so they compare directly with qRgb() values. The reference is not const
// because grab() is not a const method.
template <class Widget>
QImage grabbed(Widget &widget)
{
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

class tst_ColourButtons : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void buttonStartsBlack();
    void buttonTooltip_data();
    void buttonTooltip();
    void sameColourDoesNotRepaint();
    void clickReportsTheColourFirst();
    void buttonPaintsOnlyCompleteColours();
    void halfTransparentShowsTheCheckerboard();
    void labelRelease_data();
    void labelRelease();
    void labelPaintsTheCheckerboardForIncomplete();
    void hueSpinBoxTypedAndStepped();
    void channelSpinBoxDoesNotWrap();
    void clearForgetsTheLastValue();
    void swatchWidgetCountAndVisibility();
    void swatchWidgetFollowsTheSwatch();
    void swatchWidgetReportsTheClickedButton();
    void recordColour_data();
    void recordColour();
};

void tst_ColourButtons::initTestCase()
{
    // Signal spies and test data columns keep these types in QVariants, so they are registered
    // before the first test runs.
    qRegisterMetaType<RGBData>();
    qRegisterMetaType<ColourSlider::Component>();
}

void tst_ColourButtons::buttonStartsBlack()
{
    ColourButton button;
    QCOMPARE(button.colour(), rgba(0, 0, 0));
    QCOMPARE(button.toolTip(), QString("rgb(0,0,0)"));
    QCOMPARE(button.margin(), 4);
}

void tst_ColourButtons::buttonTooltip_data()
{
    QTest::addColumn<RGBData>("colour");
    QTest::addColumn<QString>("tooltip");
    QTest::newRow("complete") << rgba(10, 20, 30) << "rgb(10,20,30)";
    // 0x0f is 01111 in binary: bit 4, the temperature, is clear while the channel bits are set, so
    // the text still has the real numbers.
    QTest::newRow("temperature undefined still names the channels") << rgba(10, 20, 30, 255, 128, 0x0f) << "rgb(10,20,30)";
    QTest::newRow("half transparent") << rgba(10, 20, 30, 128) << "rgb(10,20,30)";
    // 0x1b is 11011 in binary, so bit 2, blue, is clear. One missing channel turns the whole text
    // to zeros, not just its blue part.
    QTest::newRow("blue undefined paints nothing, names zeros") << rgba(10, 20, 30, 255, 128, 0x1b) << "rgb(0,0,0)";
}

void tst_ColourButtons::buttonTooltip()
{
    QFETCH(RGBData, colour);
    QFETCH(QString, tooltip);
    ColourButton button;
    button.setColour(colour);
    QCOMPARE(button.colour(), colour);
    QCOMPARE(button.toolTip(), tooltip);
    // A language change sets the same text again, silently.
    button.setToolTip(QString());
    // The class has a clicked signal that carries the colour beside the inherited clicked(bool),
    // so the overload has to be named.
    QSignalSpy clicks(&button, qOverload<const RGBData &>(&ColourButton::clicked));
    QEvent change(QEvent::LanguageChange);
    QApplication::sendEvent(&button, &change);
    // The text was emptied above, so it can only have come back through the event, which
    // sendEvent() delivers before it returns.
    QCOMPARE(button.toolTip(), tooltip);
    QCOMPARE(clicks.count(), 0);
}

void tst_ColourButtons::sameColourDoesNotRepaint()
{
    CountingButton button;
    button.resize(60, 30);
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    button.setColour(rgba(10, 20, 30));
    QTRY_VERIFY(button.paints > 0);
    // Lets paints that are still queued from showing the window run first. Otherwise they would be
    // counted after the number below is taken and look like a repaint.
    QCoreApplication::processEvents();
    const int paints = button.paints;
    // Setting a new colour rewrites the tooltip, so a marker that survives shows that the second
    // setColour() returned without doing that work.
    button.setToolTip("marker");
    button.setColour(rgba(10, 20, 30));
    QCoreApplication::processEvents();
    QCOMPARE(button.paints, paints);
    QCOMPARE(button.toolTip(), QString("marker"));
}

void tst_ColourButtons::clickReportsTheColourFirst()
{
    ColourButton button;
    button.resize(60, 30);
    button.setColour(rgba(10, 20, 30));
    QStringList order;
    RGBData reported;
    // Both handlers append to the same list, so its order is the order of the signals within a
    // single click.
    connect(&button, qOverload<const RGBData &>(&ColourButton::clicked), &button, [&](const RGBData &colour) {
        order << "colour";
        reported = colour;
    });
    connect(&button, &QPushButton::clicked, &button, [&] { order << "bool"; });
    QTest::mouseClick(&button, Qt::LeftButton, Qt::NoModifier, QPoint(30, 15));
    QCOMPARE(order, QStringList({"colour", "bool"}));
    QCOMPARE(reported, rgba(10, 20, 30));
}

void tst_ColourButtons::buttonPaintsOnlyCompleteColours()
{
    ColourButton plain;
    plain.resize(60, 30);
    plain.setColour(rgba(0, 200, 0, 255, 128, 0x0f)); // temperature undefined
    const QImage image = grabbed(plain);
    // The channels are all defined here, yet the missing temperature alone is enough to keep the
    // colour from being painted.
    QVERIFY(image.pixel(30, 15) != qRgb(0, 200, 0));
    ColourButton complete;
    complete.resize(60, 30);
    complete.setColour(rgba(0, 200, 0));
    const QImage painted = grabbed(complete);
    QCOMPARE(painted.pixel(30, 15), qRgb(0, 200, 0));
    // The margin stays the plain button's.
    QVERIFY(painted.pixel(1, 15) != qRgb(0, 200, 0));
}

void tst_ColourButtons::halfTransparentShowsTheCheckerboard()
{
    // Cells of 10: (5, 5) and (15, 5) lie in cells of different greys; half red blends with each.
    ColourButton button;
    button.resize(60, 30);
    button.setColour(rgba(255, 0, 0, 128));
    const QImage image = grabbed(button);
    // The two samples are at the same height and ten pixels apart, one cell width, so they fall in
    // neighbouring cells wherever the pattern starts. Both also lie inside the margin of 4.
    const QRgb a = image.pixel(8, 8);
    const QRgb b = image.pixel(18, 8);
    QVERIFY2(a != b, "the checkerboard does not show through");
    // A grey has equal red and green, so more red than green shows that the colour was blended
    // over the cell and not left out.
    QVERIFY(qRed(a) > qGreen(a) && qRed(b) > qGreen(b));
    ColourLabel label;
    label.resize(60, 30);
    label.setColour(rgba(255, 0, 0, 128));
    const QImage labelImage = grabbed(label);
    QVERIFY(labelImage.pixel(8, 8) != labelImage.pixel(18, 8));
    QVERIFY(qRed(labelImage.pixel(8, 8)) > qGreen(labelImage.pixel(8, 8)));
}

void tst_ColourButtons::labelRelease_data()
{
    QTest::addColumn<RGBData>("colour");
    QTest::addColumn<QPoint>("releaseAt");
    QTest::addColumn<bool>("emits");
    QTest::newRow("inside, complete") << rgba(10, 20, 30) << QPoint(20, 10) << true;
    QTest::newRow("released outside") << rgba(10, 20, 30) << QPoint(80, 10) << false;
    // The label starts at x = 0, so -1 is the first position outside its left edge.
    QTest::newRow("released left of it") << rgba(10, 20, 30) << QPoint(-1, 10) << false;
    // 0x1e is 11110 in binary: a single clear bit makes the colour incomplete, and the release is
    // then not reported.
    QTest::newRow("incomplete colour") << rgba(10, 20, 30, 255, 128, 0x1e) << QPoint(20, 10) << false;
    QTest::newRow("blank colour") << blankColour() << QPoint(20, 10) << false;
}

void tst_ColourButtons::labelRelease()
{
    QFETCH(RGBData, colour);
    QFETCH(QPoint, releaseAt);
    QFETCH(bool, emits);
    ColourLabel label;
    label.resize(40, 20);
    label.setColour(colour);
    QSignalSpy clicked(&label, &ColourLabel::clicked);
    // The press lands inside the 40 by 20 label in each row of the data; only the place of the
    // release and the colour vary.
    press(&label, QPoint(20, 10));
    release(&label, releaseAt);
    QCOMPARE(clicked.count(), emits ? 1 : 0);
    if (emits)
        QCOMPARE(clicked.at(0).at(0).value<RGBData>(), colour);
}

void tst_ColourButtons::labelPaintsTheCheckerboardForIncomplete()
{
    ColourLabel label;
    // Unlike the button, which starts with black, a new label has no colour yet.
    QCOMPARE(label.colour(), blankColour());
    QCOMPARE(label.frameShape(), QFrame::StyledPanel);
    QCOMPARE(label.frameShadow(), QFrame::Sunken);
    label.resize(60, 30);
    label.setColour(rgba(0, 0, 255, 255, 128, 0x1b));
    const QImage image = grabbed(label);
    QVERIFY(image.pixel(8, 8) != image.pixel(18, 8));
    // Equal red and blue mean bare grey: the defined alpha of 255 does not make the incomplete
    // colour show.
    QCOMPARE(qRed(image.pixel(8, 8)), qBlue(image.pixel(8, 8)));
    label.setColour(rgba(0, 0, 255));
    // The same place turns solid blue once the colour is complete and opaque, so nothing of the
    // pattern is left.
    QCOMPARE(grabbed(label).pixel(8, 8), qRgb(0, 0, 255));
}

void tst_ColourButtons::hueSpinBoxTypedAndStepped()
{
    ColourSpinBox spinBox(ColourSlider::Hue);
    QCOMPARE(spinBox.maximum(), 359);
    QVERIFY(spinBox.wrapping());
    QSignalSpy changed(&spinBox, &ColourSpinBox::colourChanged);
    // Selected text is replaced by the first typed key, so the box reads 300 and not a mix with
    // the old digits.
    spinBox.selectAll();
    QTest::keyClicks(&spinBox, "300");
    // Typing alone reports nothing, so the passing values 3 and 30 never reach a listener.
    QCOMPARE(changed.count(), 0);
    QTest::keyClick(&spinBox, Qt::Key_Enter);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).value<ColourSlider::Component>(), ColourSlider::Hue);
    QCOMPARE(changed.at(0).at(1).toInt(), 300);
    QTest::keyClick(&spinBox, Qt::Key_Enter);
    // The value equals the one last reported, so a second Enter stays silent.
    QCOMPARE(changed.count(), 1);

    // Set from outside, as the picker does: not reported back.
    {
        // Silences the spin box only up to the closing brace; the steps below must be reported
        // again.
        const QSignalBlocker blocker(&spinBox);
        spinBox.setValue(359);
    }
    // The last reported value is still 300. Without this line the Enter below would compare 359
    // with 300 and report a change the user did not make.
    spinBox.setLastValue(359);
    QTest::keyClick(&spinBox, Qt::Key_Enter);
    QCOMPARE(changed.count(), 1);
    QTest::keyClick(&spinBox, Qt::Key_Up);
    // Hue is an angle, so one step up from 359 wraps round to 0.
    QCOMPARE(spinBox.value(), 0);
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.at(1).at(1).toInt(), 0);
    QCOMPARE(spinBox.lastValue(), 0);
}

void tst_ColourButtons::channelSpinBoxDoesNotWrap()
{
    ColourSpinBox spinBox(ColourSlider::Alpha);
    QCOMPARE(spinBox.maximum(), 255);
    QVERIFY(!spinBox.wrapping());
    // Value and last value are put at the top before the spy exists, so nothing emitted while
    // setting up is counted.
    spinBox.setValue(255);
    spinBox.setLastValue(255);
    QSignalSpy changed(&spinBox, &ColourSpinBox::colourChanged);
    // 255 + 1 is held at 255, which equals the last value, so there is nothing to report.
    spinBox.stepBy(1);
    QCOMPARE(spinBox.value(), 255);
    QCOMPARE(changed.count(), 0);
    spinBox.stepBy(0);
    QCOMPARE(changed.count(), 0);
    spinBox.stepBy(-2);
    // Two steps down in one call give a single signal with the final value, 255 - 2 = 253.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(1).toInt(), 253);
}

void tst_ColourButtons::clearForgetsTheLastValue()
{
    ColourSpinBox spinBox(ColourSlider::Red);
    spinBox.setValue(0);
    spinBox.setLastValue(0);
    spinBox.clear();
    QCOMPARE(spinBox.text(), QString());
    // -1 is no valid channel value, so whatever is entered next counts as a change, even the 0
    // that was there before clearing.
    QCOMPARE(spinBox.lastValue(), -1);
    QSignalSpy changed(&spinBox, &ColourSpinBox::colourChanged);
    QTest::keyClicks(&spinBox, "0");
    QTest::keyClick(&spinBox, Qt::Key_Return);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(1).toInt(), 0);
}

void tst_ColourButtons::swatchWidgetCountAndVisibility()
{
    QWidget window;
    // The window owns the row as its parent. It has to be shown as well, because isVisible() is
    // false for a child of a hidden window.
    auto *swatches = new ColourSwatchWidget(&window);
    window.show();
    swatches->setCount(3);
    QCOMPARE(swatches->count(), 3);
    QVERIFY(swatches->isVisible());
    QVERIFY(swatches->widgetAt(2));
    QVERIFY(!swatches->widgetAt(3));
    // Indexes outside 0 to count - 1 give null, so callers can test the pointer instead of the
    // range.
    QVERIFY(!swatches->widgetAt(-1));
    // A QPointer turns null when its object is destroyed. It is checked with no event loop run in
    // between, so the buttons must be deleted at once and not by deleteLater().
    QPointer<ColourButton> last = swatches->widgetAt(2);
    swatches->setCount(0);
    QVERIFY(!swatches->isVisible());
    QVERIFY(!last);
    swatches->setCount(2);
    QVERIFY(swatches->isVisible());
    QCOMPARE(swatches->count(), 2);
    // Counts the real children, which would reveal old buttons left behind under the row.
    QCOMPARE(swatches->findChildren<ColourButton *>().size(), 2);
    swatches->setAlwaysVisible(true);
    swatches->setCount(0);
    QVERIFY(swatches->isVisible());
}

void tst_ColourButtons::swatchWidgetFollowsTheSwatch()
{
    ColourSwatchWidget swatches;
    auto swatch = std::make_unique<ColourSwatch>(3);
    swatch->recordColour(rgba(1, 1, 1));
    swatch->recordColour(rgba(2, 2, 2));
    // The widget only refers to the swatch; ownership stays with the unique_ptr, so the swatch can
    // go away while it is still set.
    swatches.setSwatch(swatch.get());
    QCOMPARE(swatches.count(), 2);
    QCOMPARE(swatches.widgetAt(0)->colour(), rgba(2, 2, 2));
    QCOMPARE(swatches.widgetAt(1)->colour(), rgba(1, 1, 1));
    swatch->recordColour(rgba(3, 3, 3));
    QCOMPARE(swatches.count(), 3);
    QCOMPARE(swatches.widgetAt(0)->colour(), rgba(3, 3, 3));
    // A swatch that goes away leaves the row empty when it changes next.
    auto other = std::make_unique<ColourSwatch>();
    swatches.setSwatch(other.get());
    QCOMPARE(swatches.count(), 0);
    // The first swatch still changes, but the row has been given another one and must no longer
    // follow it.
    swatch->recordColour(rgba(4, 4, 4));
    QCOMPARE(swatches.count(), 0);
    other.reset();
    // Called directly because a destroyed swatch can no longer signal. The row has to notice that
    // its swatch is gone instead of reading from it.
    swatches.onSwatchChanged();
    QCOMPARE(swatches.count(), 0);
}

void tst_ColourButtons::swatchWidgetReportsTheClickedButton()
{
    ColourSwatchWidget swatches;
    ColourSwatch swatch;
    swatch.recordColour(rgba(1, 1, 1));
    swatch.recordColour(rgba(2, 2, 2));
    swatch.recordColour(rgba(3, 3, 3));
    swatches.setSwatch(&swatch);
    swatches.resize(200, 30);
    QSignalSpy selected(&swatches, &ColourSwatchWidget::colourSelected);
    // click() needs neither a visible widget nor a mouse position. The row reads 3, 2, 1, so
    // button 1 carries grey 2.
    swatches.widgetAt(1)->click();
    QCOMPARE(selected.count(), 1);
    QCOMPARE(selected.at(0).at(0).value<RGBData>(), rgba(2, 2, 2));
    // Buttons made again after a shrink report their own colours.
    swatch.recordColour(rgba(1, 1, 1));
    // Recording 1 again moves it to the front: the row now reads 1, 3, 2 and button 1 carries grey
    // 3.
    swatches.widgetAt(1)->click();
    QCOMPARE(selected.at(1).at(0).value<RGBData>(), rgba(3, 3, 3));
}

void tst_ColourButtons::recordColour_data()
{
    QTest::addColumn<QList<int>>("recorded"); // grey levels, oldest first
    QTest::addColumn<QList<int>>("expected"); // most recent first
    QTest::addColumn<int>("emitted");
    QTest::newRow("new colours go first") << QList<int>{1, 2, 3} << QList<int>{3, 2, 1} << 3;
    // The third recording finds 2 already in front, so three recordings give only two signals.
    QTest::newRow("the first again changes nothing") << QList<int>{1, 2, 2} << QList<int>{2, 1} << 2;
    // Before the last step the list is 3, 2, 1. Moving 2 forward gives 2, 3, 1 and counts as a
    // change, hence four signals.
    QTest::newRow("the second moves to the front") << QList<int>{1, 2, 3, 2} << QList<int>{2, 3, 1} << 4;
    QTest::newRow("the oldest drops out beyond the maximum") << QList<int>{1, 2, 3, 4, 5} << QList<int>{5, 4, 3, 2}
                                                             << 5;
    // The list is full at 4, 3, 2, 1. The repeated 1 must be taken out before the limit is
    // applied, or a colour would be lost; the result is 1, 4, 3, 2.
    QTest::newRow("the last moves to the front without dropping")
        << QList<int>{1, 2, 3, 4, 1} << QList<int>{1, 4, 3, 2} << 5;
}

void tst_ColourButtons::recordColour()
{
    QFETCH(QList<int>, recorded);
    QFETCH(QList<int>, expected);
    QFETCH(int, emitted);
    // The limit of 4 is what the rows on dropping colours depend on.
    ColourSwatch swatch(4);
    QSignalSpy changed(&swatch, &ColourSwatch::swatchChanged);
    for (int grey : recorded)
        swatch.recordColour(rgba(quint8(grey), quint8(grey), quint8(grey)));
    QList<RGBData> colours;
    for (int grey : expected)
        colours << rgba(quint8(grey), quint8(grey), quint8(grey));
    QCOMPARE(swatch.colours(), colours);
    QCOMPARE(swatch.count(), expected.size());
    QCOMPARE(changed.count(), emitted);
}

QTEST_MAIN(tst_ColourButtons)
#include "tst_colourbuttons.moc"
