/*
 * Drives a ColourPicker through its public calls and simulated mouse and keyboard input, then
 * checks its colour, its signals and the state of its child controls. The core is a table-driven
 * test: handlers_data describes one user action per row, and handlers marks the controls, performs
 * the action and works out from the surviving marks which controls the picker refreshed. Those
 * sets are bit masks whose bit numbers are indexes into controlNames, so the array order and the
 * masks in the table must change together. The remaining tests cover selections of several
 * colours, view and colour model switching, options and palettes. The palette tests share the
 * ColourPaletteModel singleton, so each must leave it empty for the next.
 */
#include "fakecursor.h"
#include "gui_kit/colourlabel.h"
#include "gui_kit/colourpalette.h"
#include "gui_kit/colourpaletteeditorwidget.h"
#include "gui_kit/colourpalettelibrarywidget.h"
#include "gui_kit/colourpalettemodel.h"
#include "gui_kit/colourpicker.h"
#include "gui_kit/colourslider.h"
#include "gui_kit/colourspinbox.h"
#include "gui_kit/colourvalues.h"
#include "gui_kit/hspicker.h"
#include "gui_kit/multiplehsoverlay.h"
#include "mouseevents.h"
#include "rgbdatahelpers.h"

#include <QAction>
#include <QLabel>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QToolButton>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The picker's refreshable controls, in the order of its update sets: the eight horizontal
// sliders, the eight spin boxes, the wheel and the three vertical sliders.
const char *const controlNames[20] = {
    "redSlider",        "greenSlider",        "blueSlider",         "hueSlider",
    "saturationSlider", "intensitySlider",    "temperatureslider",  "alphaSlider",
    "redSpinBox",       "greenSpinBox",       "blueSpinBox",        "hueSpinBox",
    "saturationSpinBox", "intensitySpinBox",  "temperatureSpinBox", "alphaSpinBox",
    "hsPicker",         "intensityVerticalSlider", "temperatureVerticalSlider", "alphaVerticalSlider"};

// Returns the index of the name in controlNames, or -1 for a name that isn't there. The caller
// shifts by the result, and shifting by -1 is undefined, so a control named in the table of
// handlers_data has to be listed in controlNames.
int controlBit(const QString &name)
{
    for (int bit = 0; bit < 20; ++bit) {
        if (name == controlNames[bit])
            return bit;
    }
    return -1;
}

// Lies between 3/255 (about 0.0118) and 4/255 (about 0.0157), so no whole byte value scaled to
// 0..1 gives this level. It is compared exactly, which works because the same float constant is
// written and read back.
constexpr float sliderMark = 0.0123f;
// Serves as the spin box value and as the wheel's hue in degrees. A table row whose refresh would
// really show 77 in a box, or hue 77 on the wheel, would look unrefreshed, so rows must avoid
// results that do.
constexpr int spinBoxMark = 77;

// Puts every control in a state no refresh produces, so that afterwards the refreshed ones can
// be told from the others.
void markControls(ColourPicker &picker)
{
    // A name that finds no child gives a null control, which fails each cast and is skipped here
    // and in refreshedControls. A renamed control therefore shows up as missing from the refreshed
    // set, not as a crash.
    for (int bit = 0; bit < 20; ++bit) {
        QWidget *control = picker.findChild<QWidget *>(controlNames[bit]);
        if (auto *slider = qobject_cast<ColourSlider *>(control)) {
            slider->setLevel(sliderMark);
        } else if (auto *spinBox = qobject_cast<ColourSpinBox *>(control)) {
            // Without the blocker the new value would be signalled to the picker like an edit,
            // changing the colour and refreshing other controls while the marks are still being
            // set.
            const QSignalBlocker blocker(spinBox);
            spinBox->setValue(spinBoxMark);
            spinBox->setLastValue(spinBoxMark);
        } else if (auto *wheel = qobject_cast<HSPicker *>(control)) {
            wheel->setHueSaturation(spinBoxMark, spinBoxMark);
        }
    }
}

// Reads the marks left by markControls and returns a mask with a bit set for each control that no
// longer carries its mark. It can't tell a refresh from a change made by the user's own action, so
// handlers takes the used control out of the comparison.
quint32 refreshedControls(ColourPicker &picker)
{
    quint32 refreshed = 0;
    for (int bit = 0; bit < 20; ++bit) {
        QWidget *control = picker.findChild<QWidget *>(controlNames[bit]);
        bool changed = false;
        // The casts go in the same order as in markControls, so each control is checked against
        // the kind of mark it was given. Spin boxes are compared by text because an undefined
        // value shows as empty text. A wheel without a marker counts as changed, since marking
        // gave it one.
        if (auto *slider = qobject_cast<ColourSlider *>(control))
            changed = slider->level() != sliderMark;
        else if (auto *spinBox = qobject_cast<ColourSpinBox *>(control))
            changed = spinBox->text() != QString::number(spinBoxMark);
        else if (auto *wheel = qobject_cast<HSPicker *>(control))
            changed = !wheel->hasMarker() || wheel->markerHue() != float(spinBoxMark) / 360;
        if (changed)
            refreshed |= 1u << bit;
    }
    return refreshed;
}

// Turns a mask into control names so that a failed comparison lists the controls instead of two
// numbers. For example 0x40040 has bits 6 and 18 and gives "temperatureslider,
// temperatureVerticalSlider".
QString setText(quint32 set)
{
    QStringList names;
    for (int bit = 0; bit < 20; ++bit) {
        if (set & (1u << bit))
            names << controlNames[bit];
    }
    return names.join(", ");
}

// What a row of handlers_data does to the picker. The table column holds it as an int, and
// handlers casts it back for its switch.
enum Action { SliderToStart, SliderToEnd, TypeIntoSpinBox, PressWheelCentre, SetColours, OptionOff };

// Clicks the outermost pixel of the slider, halfway across its other dimension. Vertical sliders
// grow upwards, so their end is y = 0 and their start is height - 1. The slider needs its final
// size by then, as the position is computed from it.
void pressSlider(ColourSlider *slider, bool toEnd)
{
    const bool horizontal = slider->orientation() == Qt::Horizontal;
    QPoint pos = horizontal ? QPoint(toEnd ? slider->width() - 1 : 0, slider->height() / 2)
                            : QPoint(slider->width() / 2, toEnd ? 0 : slider->height() - 1);
    press(slider, pos);
    release(slider, pos);
}

// Selecting the old text first makes the digits replace it instead of being added to it. Enter
// finishes the edit: typing 55 passes through 5, yet handlers expects a single colourChanged.
void typeInto(ColourSpinBox *spinBox, int value)
{
    spinBox->selectAll();
    QTest::keyClicks(spinBox, QString::number(value));
    QTest::keyClick(spinBox, Qt::Key_Enter);
}

// Returns a picker in an exposed window, or null if the window isn't exposed in time, which
// callers check with QVERIFY. Tests that send input or use isVisible need this. The others build a
// plain ColourPicker and use isVisibleTo, which works without showing the window.
std::unique_ptr<ColourPicker> shownPicker()
{
    auto picker = std::make_unique<ColourPicker>();
    picker->resize(520, 300);
    picker->show();
    if (!QTest::qWaitForWindowExposed(picker.get()))
        return nullptr;
    return picker;
}

ColourSlider *slider(ColourPicker &picker, const char *name)
{
    return picker.findChild<ColourSlider *>(name);
}

ColourSpinBox *spinBox(ColourPicker &picker, const char *name)
{
    return picker.findChild<ColourSpinBox *>(name);
}

} // namespace

// Qt Test runs the private slots in the order of their declaration, with initTestCase first. The
// slots of this class that need a palette insert it themselves and remove it at their end.
class tst_ColourPicker : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void newPickerShowsTheWheelWithBlack();
    void handlers_data();
    void handlers();
    void setColoursOfRedAndGreen();
    void emptyListBlanksEverything();
    void setColoursOfEqualColoursShowsThem();
    void setColourWithoutAlpha();
    void sameColourEmitsNothing();
    void cmySpinBoxShowsTheComplement();
    void viewsAndModels();
    void optionsShowTheirControls();
    void noPalettesHidesThePaletteControls();
    void palettesPickSaveAndEdit();
    void lastPaletteRemovedReturnsToTheWheel();

private:
    // A member, so that one instance exists from before the first test until after the last.
    FakeCursor m_cursor;
};

// QSignalSpy keeps signal arguments as QVariants, and the table columns are fetched by type, so
// these types have to be known to Qt's meta-type system before the first spy or row is created.
void tst_ColourPicker::initTestCase()
{
    qRegisterMetaType<RGBData>();
    qRegisterMetaType<std::vector<RGBData>>();
    qRegisterMetaType<ColourSlider::Component>();
    qRegisterMetaType<ColourPicker::View>();
    qRegisterMetaType<ColourPicker::ColourModel>();
}

// Black is a defined colour here: hue and intensity show "0" and the wheel has a marker, unlike
// the blank state after an empty setColours. Mode 0 is the wheel page, where the vertical sliders
// and the spin boxes show but the horizontal sliders don't.
void tst_ColourPicker::newPickerShowsTheWheelWithBlack()
{
    ColourPicker picker;
    QCOMPARE(picker.colour(), rgba(0, 0, 0));
    QCOMPARE(picker.view(), ColourPicker::HueSaturationView);
    QCOMPARE(picker.mode(), 0);
    QCOMPARE(picker.colourModel(), ColourPicker::RGB);
    QVERIFY(picker.findChild<QAction *>("hsAction")->isChecked());
    QVERIFY(picker.findChild<HSPicker *>("hsPicker")->isVisibleTo(&picker));
    QVERIFY(slider(picker, "intensityVerticalSlider")->isVisibleTo(&picker));
    QVERIFY(!slider(picker, "alphaVerticalSlider")->isVisibleTo(&picker));
    QVERIFY(!slider(picker, "redSlider")->isVisibleTo(&picker));
    QVERIFY(spinBox(picker, "redSpinBox")->isVisibleTo(&picker));
    QVERIFY(!spinBox(picker, "alphaSpinBox")->isVisibleTo(&picker));
    QCOMPARE(spinBox(picker, "intensitySpinBox")->text(), QString("0"));
    QCOMPARE(spinBox(picker, "hueSpinBox")->text(), QString("0"));
    QCOMPARE(slider(picker, "intensityVerticalSlider")->level(), 0.0f);
    QCOMPARE(picker.findChild<ColourLabel *>()->colour(), rgba(0, 0, 0));
    QVERIFY(picker.findChild<HSPicker *>("hsPicker")->hasMarker());
    QCOMPARE(picker.findChild<QStackedWidget *>()->currentIndex(), 0);
}

// Each row gives the setup, one action, the expected signal and the expected refresh mask. Bits 0
// to 7 are the horizontal sliders, 8 to 15 the spin boxes, 16 the wheel and 17 to 19 the vertical
// sliders. The full set for a colour change is 0x33F3F, which leaves out bits 6, 14 and 18 for
// temperature and 7, 15 and 19 for alpha. Rows usually drop the bit of the control being used as
// well, though handlers ignores that bit.
void tst_ColourPicker::handlers_data()
{
    QTest::addColumn<int>("options");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<std::vector<RGBData>>("start"); // one colour by setColour, more by setColours
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("value"); // typed number or option
    QTest::addColumn<std::vector<RGBData>>("argument");
    QTest::addColumn<bool>("emits");
    QTest::addColumn<RGBData>("emitted");
    QTest::addColumn<quint32>("refreshed");

    // Fills the argument column of rows that don't use it, and is also the real argument of the
    // row that sets an empty list.
    const std::vector<RGBData> none;
    const std::vector<RGBData> dark{rgba(10, 20, 30)};
    // In CMY mode the control named redSpinBox holds cyan, so 55 gives red 255 - 55 = 200. The
    // mask 0x33E3F is 0x33F3F without bit 8, the box typed into.
    QTest::newRow("CMY: 55 typed into the cyan box sets red 200")
        << 0 << "cmyAction" << dark << int(TypeIntoSpinBox) << "redSpinBox" << 55 << none << true
        << rgba(200, 20, 30) << quint32(0x33E3F);
    QTest::newRow("RGB: 55 typed into the red box sets red 55")
        << 0 << "rgbAction" << dark << int(TypeIntoSpinBox) << "redSpinBox" << 55 << none << true
        << rgba(55, 20, 30) << quint32(0x33E3F);
    QTest::newRow("hue 300 typed")
        << 0 << "hsAction" << std::vector<RGBData>{rgba(255, 0, 0)} << int(TypeIntoSpinBox) << "hueSpinBox" << 300
        << none << true << rgba(255, 0, 255) << quint32(0x3373F);
    QTest::newRow("saturation 0 typed with hue, saturation and intensity undefined gives white")
        << 0 << "hsAction" << std::vector<RGBData>{rgba(255, 0, 0), rgba(0, 0, 255)} << int(TypeIntoSpinBox)
        << "saturationSpinBox" << 0 << none << true << rgba(255, 255, 255) << quint32(0x32F3F);
    QTest::newRow("temperature 200 typed refreshes both temperature sliders")
        << 2 << "hsAction" << dark << int(TypeIntoSpinBox) << "temperatureSpinBox" << 200 << none << true
        << rgba(10, 20, 30, 255, 200) << quint32(0x40040);
    QTest::newRow("alpha 100 typed refreshes both alpha sliders")
        << 1 << "hsAction" << dark << int(TypeIntoSpinBox) << "alphaSpinBox" << 100 << none << true
        << rgba(10, 20, 30, 100) << quint32(0x80080);
    // Switching an option off puts its component back to the default, which changes the colour and
    // so emits. The mask 0x44040 is bits 6, 14 and 18, the three temperature controls. Here the
    // value column is the option to switch off.
    QTest::newRow("temperature switched off on 200 emits 128")
        << 2 << "hsAction" << std::vector<RGBData>{rgba(10, 20, 30, 255, 200)} << int(OptionOff) << "" << 2 << none
        << true << rgba(10, 20, 30) << quint32(0x44040);
    QTest::newRow("alpha switched off on 100 emits 255")
        << 1 << "hsAction" << std::vector<RGBData>{rgba(10, 20, 30, 100)} << int(OptionOff) << "" << 1 << none
        << true << rgba(10, 20, 30) << quint32(0x88080);
    QTest::newRow("alpha switched off on 255 refreshes nothing")
        << 1 << "hsAction" << dark << int(OptionOff) << "" << 1 << none << false << RGBData() << quint32(0);
    // setColours leaves the wheel out of the refresh and clears its marker instead.
    QTest::newRow("red and green by setColours: no wheel marker")
        << 0 << "hsAction" << dark << int(SetColours) << "" << 0
        << std::vector<RGBData>{rgba(255, 0, 0), rgba(0, 255, 0)} << false << RGBData() << quint32(0x33F3F);
    QTest::newRow("an empty list blanks all and emits nothing")
        << 0 << "hsAction" << dark << int(SetColours) << "" << 0 << none << false << RGBData() << quint32(0x33F3F);
    // Red and green agree in both colours and stay defined, while blue is 20 in one and 200 in the
    // other. Setting red leaves blue undefined: its value is 0 and the mask is 0x1b, that is 0x1f
    // without 0x04.
    QTest::newRow("colours differing in blue, then the red slider: mask without blue")
        << 0 << "rgbAction" << std::vector<RGBData>{rgba(100, 50, 20), rgba(100, 50, 200)} << int(SliderToEnd)
        << "redSlider" << 0 << none << true << rgba(255, 50, 0, 255, 128, 0x1b) << quint32(0x33F3E);
    QTest::newRow("CMY: the cyan slider at its end sets red 0")
        << 0 << "cmyAction" << dark << int(SliderToEnd) << "redSlider" << 0 << none << true << rgba(0, 20, 30)
        << quint32(0x33F3E);
    QTest::newRow("the blue slider")
        << 0 << "rgbAction" << dark << int(SliderToEnd) << "blueSlider" << 0 << none << true << rgba(10, 20, 255)
        << quint32(0x33F3B);
    // Grey has saturation 0, so a new hue doesn't alter the colour and nothing is emitted. The
    // other colour controls are refreshed all the same, which is why the mask isn't 0.
    QTest::newRow("the hue slider on grey keeps saturation 0")
        << 0 << "rgbAction" << std::vector<RGBData>{rgba(128, 128, 128)} << int(SliderToStart) << "hueSlider" << 0
        << none << false << RGBData() << quint32(0x33F37);
    QTest::newRow("the hue slider on an undefined hue")
        << 0 << "rgbAction" << std::vector<RGBData>{rgba(255, 0, 0), rgba(0, 0, 255)}
        << int(SliderToStart) << "hueSlider" << 0 << none << true << rgba(255, 0, 0) << quint32(0x33F37);
    QTest::newRow("the saturation slider")
        << 0 << "rgbAction" << std::vector<RGBData>{rgba(255, 0, 0)} << int(SliderToStart) << "saturationSlider" << 0
        << none << true << rgba(255, 255, 255) << quint32(0x33F2F);
    QTest::newRow("the horizontal intensity slider")
        << 0 << "rgbAction" << std::vector<RGBData>{rgba(255, 0, 0)} << int(SliderToStart) << "intensitySlider" << 0
        << none << true << rgba(0, 0, 0) << quint32(0x33F1F);
    QTest::newRow("the vertical intensity slider")
        << 0 << "hsAction" << std::vector<RGBData>{rgba(255, 0, 0)} << int(SliderToStart)
        << "intensityVerticalSlider" << 0 << none << true << rgba(0, 0, 0) << quint32(0x13F3F);
    // The mask 0x88000 is bits 15 and 19: the spin box and the vertical slider follow the
    // horizontal slider in use. The next row is the reverse, with 0x8080 for bits 7 and 15.
    QTest::newRow("the horizontal alpha slider")
        << 1 << "rgbAction" << dark << int(SliderToStart) << "alphaSlider" << 0 << none << true
        << rgba(10, 20, 30, 0) << quint32(0x88000);
    QTest::newRow("the vertical alpha slider")
        << 1 << "hsAction" << dark << int(SliderToStart) << "alphaVerticalSlider" << 0 << none << true
        << rgba(10, 20, 30, 0) << quint32(0x8080);
    QTest::newRow("the horizontal temperature slider")
        << 2 << "rgbAction" << dark << int(SliderToEnd) << "temperatureslider" << 0 << none << true
        << rgba(10, 20, 30, 255, 255) << quint32(0x44000);
    QTest::newRow("the vertical temperature slider")
        << 2 << "hsAction" << dark << int(SliderToEnd) << "temperatureVerticalSlider" << 0 << none << true
        << rgba(10, 20, 30, 255, 255) << quint32(0x4040);
    QTest::newRow("the wheel on intensity 0 sets intensity 1")
        << 0 << "hsAction" << std::vector<RGBData>{rgba(0, 0, 0)} << int(PressWheelCentre) << "hsPicker" << 0 << none
        << true << rgba(255, 255, 255) << quint32(0x33F3F);
    // The largest channel is 128, so the intensity is 128/255, about 0.5, and a press on the wheel
    // keeps it. The mask 0x11F1F is 0x33F3F without bits 5, 13 and 17, the three intensity
    // controls.
    QTest::newRow("the wheel on intensity 0.5 keeps it and leaves the intensity controls")
        << 0 << "hsAction" << std::vector<RGBData>{rgba(128, 64, 64)} << int(PressWheelCentre) << "hsPicker" << 0
        << none << true << rgba(128, 128, 128) << quint32(0x11F1F);
    QTest::newRow("the wheel on an incomplete colour sets intensity 1")
        << 0 << "hsAction" << std::vector<RGBData>{rgba(128, 64, 64), rgba(128, 64, 0)} << int(PressWheelCentre)
        << "hsPicker" << 0 << none << true << rgba(255, 255, 255) << quint32(0x33F3F);
}

// Runs one row: set up the picker, mark the controls, act, then compare the signal and the
// refreshed set. The marks and the spy must come after the setup, or the setup's own refreshes and
// signals would be counted as results of the action.
void tst_ColourPicker::handlers()
{
    QFETCH(int, options);
    QFETCH(QString, mode);
    QFETCH(std::vector<RGBData>, start);
    QFETCH(int, action);
    QFETCH(QString, control);
    QFETCH(int, value);
    QFETCH(std::vector<RGBData>, argument);
    QFETCH(bool, emits);
    QFETCH(RGBData, emitted);
    QFETCH(quint32, refreshed);

    const auto picker = shownPicker();
    QVERIFY(picker);
    // Bit 1 of the options column is alpha and bit 2 is temperature. A row that uses one of their
    // controls needs the option on and a mode that shows the control, otherwise the visibility
    // check below fails.
    picker->setOptionEnabled(ColourPicker::AlphaOption, options & 1);
    picker->setOptionEnabled(ColourPicker::TemperatureOption, options & 2);
    picker->findChild<QAction *>(mode)->trigger();
    if (start.size() == 1)
        picker->setColour(start.front());
    else
        picker->setColours(start);
    // Switching options and mode shows and hides controls, and Qt lays them out again through
    // posted events. Handling these now gives the controls their final geometry before a click
    // position is computed.
    QCoreApplication::processEvents();
    markControls(*picker);
    QSignalSpy changed(picker.get(), &ColourPicker::colourChanged);

    QWidget *used = control.isEmpty() ? nullptr : picker->findChild<QWidget *>(control);
    QVERIFY(control.isEmpty() || (used && used->isVisible()));
    switch (Action(action)) {
    case SliderToStart:
    case SliderToEnd:
        pressSlider(qobject_cast<ColourSlider *>(used), action == SliderToEnd);
        break;
    case TypeIntoSpinBox:
        typeInto(qobject_cast<ColourSpinBox *>(used), value);
        break;
    case PressWheelCentre:
        press(used, used->rect().center());
        release(used, used->rect().center());
        break;
    case SetColours:
        picker->setColours(argument);
        break;
    case OptionOff:
        picker->setOptionEnabled(value, false);
        break;
    }

    // QCOMPARE leaves the function on failure, so the changed.at(0) calls below run only when
    // there is a recorded signal.
    QCOMPARE(changed.count(), emits ? 1 : 0);
    if (emits && action == PressWheelCentre) {
        // Near the centre the saturation is small but not 0: the intensity is the largest channel.
        RGBData colour = changed.at(0).at(0).value<RGBData>();
        // Makes the colour grey at its largest channel, so the slight tint from a press near the
        // centre doesn't matter: (128, 127, 127) becomes (128, 128, 128). After that, comparing
        // red covers green and blue too.
        colour.r = colour.g = colour.b = std::max({colour.r, colour.g, colour.b});
        QCOMPARE(QList<int>({colour.r, colour.a, colour.temperature, colour.mask}),
                 QList<int>({emitted.r, emitted.a, emitted.temperature, emitted.mask}));
    } else if (emits) {
        const RGBData colour = changed.at(0).at(0).value<RGBData>();
        // Comparing lists of numbers makes a failure report the index and the two values that
        // differ.
        QCOMPARE(QList<int>({colour.r, colour.g, colour.b, colour.a, colour.temperature, colour.mask}),
                 QList<int>({emitted.r, emitted.g, emitted.b, emitted.a, emitted.temperature, emitted.mask}));
        QCOMPARE(picker->colour(), emitted);
    }
    // The used control loses its mark through the input itself, so its bit is cleared on both
    // sides. Rows without a control clear nothing.
    const quint32 usedBit = used ? 1u << controlBit(control) : 0;
    QCOMPARE(setText(refreshedControls(*picker) & ~usedBit), setText(refreshed & ~usedBit));
}

// The two colours share blue 0, saturation 255 and intensity 255, so these keep their numbers.
// Red, green and hue (0 against 120 degrees) differ, which shows as level -1 on a slider and empty
// text in a box.
void tst_ColourPicker::setColoursOfRedAndGreen()
{
    ColourPicker picker;
    picker.setColours({rgba(255, 0, 0), rgba(0, 255, 0)});
    QCOMPARE(slider(picker, "hueSlider")->level(), -1.0f);
    QCOMPARE(spinBox(picker, "hueSpinBox")->text(), QString());
    QCOMPARE(spinBox(picker, "saturationSpinBox")->text(), QString("255"));
    QCOMPARE(spinBox(picker, "intensitySpinBox")->text(), QString("255"));
    QCOMPARE(spinBox(picker, "blueSpinBox")->text(), QString("0"));
    QCOMPARE(spinBox(picker, "redSpinBox")->text(), QString());
    QVERIFY(!picker.findChild<HSPicker *>("hsPicker")->hasMarker());
    QCOMPARE(picker.findChild<MultipleHSOverlay *>()->colours.size(), size_t(2));
    QVERIFY(!isComplete(picker.colour()));
    // An edit empties the overlay.
    QSignalSpy overlayChanged(picker.findChild<MultipleHSOverlay *>(), &HSPickerOverlay::changed);
    // Hue 120 combines with the shared full saturation and intensity to give pure green, so the
    // picker has one complete colour again.
    picker.handleSpinBox(ColourSlider::Hue, 120);
    QCOMPARE(picker.findChild<MultipleHSOverlay *>()->colours.size(), size_t(0));
    QCOMPARE(overlayChanged.count(), 1);
    QCOMPARE(picker.colour(), rgba(0, 255, 0));
}

// Both options are switched on so that the alpha and temperature controls are also checked for
// being blank. The overlay signals once although a single colour was set before, while
// colourChanged stays silent.
void tst_ColourPicker::emptyListBlanksEverything()
{
    ColourPicker picker;
    picker.setOptionEnabled(ColourPicker::AlphaOption, true);
    picker.setOptionEnabled(ColourPicker::TemperatureOption, true);
    picker.setColour(rgba(10, 20, 30, 40, 50));
    QSignalSpy changed(&picker, &ColourPicker::colourChanged);
    QSignalSpy overlayChanged(picker.findChild<MultipleHSOverlay *>(), &HSPickerOverlay::changed);
    picker.setColours({});
    QCOMPARE(changed.count(), 0);
    QCOMPARE(overlayChanged.count(), 1);
    QCOMPARE(picker.colour(), blankColour());
    for (ColourSlider *s : picker.findChildren<ColourSlider *>())
        QCOMPARE(s->level(), -1.0f);
    for (ColourSpinBox *s : picker.findChildren<ColourSpinBox *>())
        QCOMPARE(s->text(), QString());
    QVERIFY(!picker.findChild<HSPicker *>("hsPicker")->hasMarker());
    QCOMPARE(picker.findChild<ColourLabel *>()->colour(), blankColour());
}

// Two equal colours count as one: the wheel gets its marker and the overlay stays empty.
void tst_ColourPicker::setColoursOfEqualColoursShowsThem()
{
    ColourPicker picker;
    QSignalSpy changed(&picker, &ColourPicker::colourChanged);
    picker.setColours({rgba(10, 200, 30), rgba(10, 200, 30)});
    QCOMPARE(changed.count(), 0);
    QCOMPARE(picker.colour(), rgba(10, 200, 30));
    QVERIFY(picker.findChild<HSPicker *>("hsPicker")->hasMarker());
    QCOMPARE(picker.findChild<MultipleHSOverlay *>()->colours.size(), size_t(0));
    // One incomplete colour blanks the whole selection.
    picker.setColours({rgba(10, 200, 30), rgba(10, 200, 30, 255, 128, 0x17)});
    QCOMPARE(spinBox(picker, "greenSpinBox")->text(), QString());
}

// Alpha 7 comes with a mask that lacks 0x08. The picker replaces it, so the emitted colour has
// alpha 255 and is complete.
void tst_ColourPicker::setColourWithoutAlpha()
{
    ColourPicker picker;
    QSignalSpy changed(&picker, &ColourPicker::colourChanged);
    picker.setColour(rgba(10, 20, 30, 7, 128, 0x17));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).value<RGBData>(), rgba(10, 20, 30));
}

void tst_ColourPicker::sameColourEmitsNothing()
{
    ColourPicker picker;
    picker.setColour(rgba(10, 20, 30));
    QSignalSpy changed(&picker, &ColourPicker::colourChanged);
    picker.setColour(rgba(10, 20, 30));
    QCOMPARE(changed.count(), 0);
}

// The object names stay the same in CMY: redSlider then has the component Cyan. With red 200 the
// box shows 255 - 200 = 55 and the slider level is 1 minus the level of 200. Setting the model
// that is already set emits nothing.
void tst_ColourPicker::cmySpinBoxShowsTheComplement()
{
    ColourPicker picker;
    picker.setColour(rgba(200, 20, 30));
    QSignalSpy models(&picker, &ColourPicker::colourModelChanged);
    picker.setColourModel(ColourPicker::CMY);
    QCOMPARE(models.count(), 1);
    QCOMPARE(spinBox(picker, "redSpinBox")->text(), QString("55"));
    QCOMPARE(slider(picker, "redSlider")->component(), ColourSlider::Cyan);
    QCOMPARE(slider(picker, "redSlider")->level(), 1 - byteToLevel(200));
    QList<QString> labels;
    for (QLabel *label : picker.findChildren<QLabel *>())
        labels << label->text();
    QVERIFY(labels.contains("C") && labels.contains("M") && labels.contains("Y") && !labels.contains("R"));
    // The view stays: CMY is only the sliders' form.
    QCOMPARE(picker.view(), ColourPicker::HueSaturationView);
    picker.setColourModel(ColourPicker::CMY);
    QCOMPARE(models.count(), 1);
}

// Mode 0 is the wheel, 1 the RGB sliders and 2 the CMY sliders. View and colour model are
// separate: changing the model while the sliders show moves between modes 1 and 2 without
// viewChanged, and the model is remembered while the wheel shows.
void tst_ColourPicker::viewsAndModels()
{
    ColourPicker picker;
    QSignalSpy views(&picker, &ColourPicker::viewChanged);
    picker.setView(ColourPicker::SlidersView);
    QCOMPARE(picker.mode(), 1);
    QCOMPARE(views.count(), 1);
    QVERIFY(slider(picker, "redSlider")->isVisibleTo(&picker));
    QVERIFY(!picker.findChild<HSPicker *>("hsPicker")->isVisibleTo(&picker));
    // Switching the model while the sliders show switches the mode, not the view.
    picker.setColourModel(ColourPicker::CMY);
    QCOMPARE(picker.mode(), 2);
    QVERIFY(picker.findChild<QAction *>("cmyAction")->isChecked());
    QCOMPARE(picker.findChild<QToolButton *>("slidersButton")->defaultAction(), picker.findChild<QAction *>("cmyAction"));
    QCOMPARE(views.count(), 1);
    picker.findChild<QAction *>("rgbAction")->trigger();
    QCOMPARE(picker.colourModel(), ColourPicker::RGB);
    QCOMPARE(views.count(), 1);
    picker.setView(ColourPicker::HueSaturationView);
    QCOMPARE(views.count(), 2);
    QCOMPARE(views.at(1).at(0).value<ColourPicker::View>(), ColourPicker::HueSaturationView);
    // Sliders come back in the last colour model.
    picker.setColourModel(ColourPicker::CMY);
    picker.setView(ColourPicker::SlidersView);
    QCOMPARE(picker.mode(), 2);
}

// An enabled option shows its spin box in both views, with the vertical slider beside the wheel
// and the horizontal one in the sliders view.
void tst_ColourPicker::optionsShowTheirControls()
{
    ColourPicker picker;
    picker.setOptionEnabled(ColourPicker::AlphaOption, true);
    QVERIFY(spinBox(picker, "alphaSpinBox")->isVisibleTo(&picker));
    QVERIFY(slider(picker, "alphaVerticalSlider")->isVisibleTo(&picker));
    QVERIFY(!slider(picker, "alphaSlider")->isVisibleTo(&picker));
    QVERIFY(!spinBox(picker, "temperatureSpinBox")->isVisibleTo(&picker));
    picker.setView(ColourPicker::SlidersView);
    QVERIFY(slider(picker, "alphaSlider")->isVisibleTo(&picker));
    QVERIFY(!slider(picker, "alphaVerticalSlider")->isVisibleTo(&picker));
    picker.setOptionEnabled(ColourPicker::TemperatureOption, true);
    QVERIFY(slider(picker, "temperatureslider")->isVisibleTo(&picker));
    QCOMPARE(slider(picker, "temperatureslider")->gradient(), temperatureGradient());
    picker.setOptionEnabled(ColourPicker::AlphaOption, false);
    QVERIFY(!slider(picker, "alphaSlider")->isVisibleTo(&picker));
    QVERIFY(!spinBox(picker, "alphaSpinBox")->isVisibleTo(&picker));
    QCOMPARE(picker.options(), int(ColourPicker::TemperatureOption));
}

// Depends on the shared model being empty, which the first check confirms. With no palettes, both
// setView and the palette action are refused: the view and the checked action stay on the wheel,
// and no viewChanged is emitted.
void tst_ColourPicker::noPalettesHidesThePaletteControls()
{
    QCOMPARE(ColourPaletteModel::instance()->rowCount(), 0);
    ColourPicker picker;
    QSignalSpy views(&picker, &ColourPicker::viewChanged);
    picker.setView(ColourPicker::PaletteView);
    picker.findChild<QAction *>("paletteAction")->trigger();
    QCOMPARE(views.count(), 0);
    QCOMPARE(picker.view(), ColourPicker::HueSaturationView);
    QVERIFY(picker.findChild<QAction *>("hsAction")->isChecked());
    QVERIFY(!picker.findChild<QToolButton *>("palettesButton")->isVisibleTo(&picker));
    for (QToolButton *button : picker.findChildren<QToolButton *>()) {
        if (button->text() == "Save" || button->text() == "Edit")
            QVERIFY(!button->isVisibleTo(&picker));
    }
}

// Goes through the palette controls in one sequence: save a colour, edit, leave the page, come
// back and pick. The order matters, since picking a cell is tested after leaving the page has
// ended the editing.
void tst_ColourPicker::palettesPickSaveAndEdit()
{
    ColourPalette palette;
    palette.addColour(rgba(1, 2, 3));
    // The model works on this local object, not on a copy, as the save below shows by adding to
    // it. The palette therefore has to be taken out of the model before the function ends.
    ColourPaletteModel::instance()->insertPalette(0, &palette);
    const auto picker = shownPicker();
    QVERIFY(picker);
    QVERIFY(picker->findChild<QToolButton *>("palettesButton")->isVisible());
    QToolButton *save = nullptr;
    QToolButton *edit = nullptr;
    for (QToolButton *button : picker->findChildren<QToolButton *>()) {
        if (button->text() == "Save")
            save = button;
        else if (button->text() == "Edit")
            edit = button;
    }
    QVERIFY(save && edit);
    QVERIFY(save->isVisible());
    QVERIFY(!edit->isVisible());
    picker->setColour(rgba(9, 8, 7));
    // Adds the current colour behind the existing one, so it lands at index 1.
    save->click();
    QCOMPARE(palette.count(), 2);
    QCOMPARE(palette.colourAt(1), rgba(9, 8, 7));

    picker->setView(ColourPicker::PaletteView);
    QCOMPARE(picker->view(), ColourPicker::PaletteView);
    QVERIFY(!save->isVisible());
    QVERIFY(edit->isVisible());
    auto *library = picker->findChild<ColourPaletteLibraryWidget *>();
    QVERIFY(library->isVisible());
    ColourPaletteEditorWidget *editor = library->editorAt(0);
    edit->click();
    QVERIFY(editor->isEditing());
    // Leaving the palette page ends editing.
    picker->setView(ColourPicker::HueSaturationView);
    QVERIFY(!editor->isEditing());
    QVERIFY(!edit->isVisible());

    picker->setView(ColourPicker::PaletteView);
    QSignalSpy changed(picker.get(), &ColourPicker::colourChanged);
    // Lets the page just switched to be laid out, so that cellRect gives the cell's real position.
    QCoreApplication::processEvents();
    const QPoint cell = editor->cellRect(0).center();
    // A real pointer reaches the cell before pressing it, so a move without buttons comes first.
    // Cell 0 holds (1, 2, 3) while the picker has (9, 8, 7), so the pick is a real change and
    // emits once.
    mouse(editor, QEvent::MouseMove, cell, Qt::NoButton, Qt::NoButton);
    press(editor, cell);
    release(editor, cell);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(picker->colour(), rgba(1, 2, 3));
    ColourPaletteModel::instance()->removePalette(0);
}

// Removing the last palette while its page shows must switch to the wheel and hide the palettes
// button. The spy is created after setView, so the one signal it counts comes from the removal.
void tst_ColourPicker::lastPaletteRemovedReturnsToTheWheel()
{
    ColourPalette palette;
    ColourPaletteModel::instance()->insertPalette(0, &palette);
    const auto picker = shownPicker();
    QVERIFY(picker);
    picker->setView(ColourPicker::PaletteView);
    QCOMPARE(picker->view(), ColourPicker::PaletteView);
    QSignalSpy views(picker.get(), &ColourPicker::viewChanged);
    ColourPaletteModel::instance()->removePalette(0);
    QCOMPARE(views.count(), 1);
    QCOMPARE(picker->view(), ColourPicker::HueSaturationView);
    QVERIFY(!picker->findChild<QToolButton *>("palettesButton")->isVisible());
}

QTEST_MAIN(tst_ColourPicker)
#include "tst_colourpicker.moc"
