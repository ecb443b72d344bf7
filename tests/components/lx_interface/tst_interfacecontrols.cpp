/*
 * Checks the control classes by loading hand-written streams and comparing the resulting fields.
 * The write helpers lay out bytes as a given stream version would, readAt turns them into a
 * control, and the test compares fields that sit before and behind the spot of interest. Round
 * trips take the other way: a filled control is saved, loaded and saved again, and the two byte
 * arrays must match. The remaining tests work on objects in memory and look at type codes, render
 * dispatch, copies and byte attributes. Class registration has to come first, because controls are
 * also created from bare type codes.
 */
#include "lx_interface/interfacebutton.h"
#include "lx_interface/interfaceclock.h"
#include "lx_interface/interfacecolourpicker.h"
#include "lx_interface/interfacekeypad.h"
#include "lx_interface/interfacelabel.h"
#include "lx_interface/interfaceregistry.h"
#include "lx_interface/interfacerenderer.h"
#include "lx_interface/interfaceslider.h"

#include "../lx_objects/oldstreams.h"

#include "streams/registry.h"

#include <QtTest>

using OldStreams::readAt;
using OldStreams::writtenBytes;

namespace {

// Each override stores a different number, so a test can tell which operation a control's render
// call reached.
class KindRenderer : public InterfaceRenderer
{
public:
    void renderConfiguration(InterfaceConfiguration &) override { last = 1; }
    void renderPage(InterfacePage &) override { last = 2; }
    void renderButton(InterfaceButton &) override { last = 3; }
    void renderSlider(InterfaceSlider &) override { last = 4; }
    void renderColourPicker(InterfaceColourPicker &) override { last = 5; }
    void renderKeypad(InterfaceKeypad &) override { last = 6; }
    void renderLabel(InterfaceLabel &) override { last = 7; }
    void renderClock(InterfaceClock &) override { last = 8; }
    void renderPageSwitcher(InterfacePageSwitcher &) override { last = 9; }

    // No override stores 0, so a 0 after render means that no operation was called.
    int last = 0;
};

// The fields that open each control stream written here. Their order is fixed, and oldForms relies
// on the rectangle when it checks a label's geometry.
void writeCommon(OutStream &out)
{
    out << quint32(1) << QRect(1, 2, 30, 40) << QStringLiteral("a") << QStringLiteral("b") << QStringLiteral("c");
}

// Streams below version 79 have no alignment pair, so nothing is written and the loaded control
// must show its default alignment. The second number is the vertical one: oldForms expects 32 from
// it.
void writeAlignment(OutStream &out)
{
    if (out.version() >= 79)
        out << qint32(1) << qint32(32);
}

// A button of the version with the action fields the caller writes.
void writeButton(OutStream &out, quint8 actionKind, const std::function<void(OutStream &)> &action, quint8 wrap)
{
    writeCommon(out);
    out << quint32(2) << quint8(3) << quint32(4) << quint32(5) << actionKind;
    // The payload has no length in front of it. The action must write just the fields that
    // actionKind calls for, or the reader takes what follows from the wrong place.
    action(out);
    // These two work as markers behind the payload: they come back as byteAttribute1 and fontSize,
    // and a payload read too short or too long would shift them.
    out << quint8(9) << quint32(20);
    // Up to version 50 word wrap is a raw byte with more than two meanings, so the caller's value
    // goes out untouched. Later versions hold a bool.
    if (out.version() <= 50)
        out << wrap;
    else
        out << (wrap != 0);
    writeAlignment(out);
}

// The minimum is fixed at 0, so callers shape the range through maximum alone. Mode, suffix and
// maximum are parameters because loading may change the mode or the suffix depending on them.
void writeSlider(OutStream &out, quint8 rangeMode, const QString &suffix, qint32 maximum, quint8 wrap = 0)
{
    writeCommon(out);
    out << true << rangeMode << suffix << qint32(0) << maximum << qint32(6);
    // This byte exists from version 53 on and loads into setting3. At version 52 the 3 written
    // next must reach byteAttribute2 and setting3 must stay 0.
    if (out.version() >= 53)
        out << quint8(7);
    out << quint8(3) << quint8(4) << quint32(12) << quint32(13);
    if (out.version() <= 50)
        out << wrap;
    else
        out << (wrap != 0);
    // The 8 comes back as spacing. It lies behind the word wrap field, so it also shows that the
    // field was read at its right width.
    out << 0.5 << quint32(8);
    // A slider carries two alignment pairs where a button has one.
    writeAlignment(out);
    writeAlignment(out);
}

// The text form reads null texts back as empty ones; the round trips compare bytes.
void nameTexts(InterfaceControl &control)
{
    control.text1 = QStringLiteral("one");
    control.text2 = QStringLiteral("two");
    control.text3 = QStringLiteral("three");
}

// Comparing saved bytes covers each field that is written, including those a test doesn't name.
template <typename T>
QByteArray saved(T &control)
{
    return writtenBytes([&](OutStream &out) { out.writeObject(&control); });
}

} // namespace

// Qt Test runs the private slots in the order of declaration. A slot ending in _data supplies the
// rows for the slot of the same name without that ending.
class tst_InterfaceControls : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void kinds();
    void roundTrips_data();
    void roundTrips();
    void levelAction_data();
    void levelAction();
    void actionPayloads_data();
    void actionPayloads();
    void oldWordWrap_data();
    void oldWordWrap();
    void sliderSuffix_data();
    void sliderSuffix();
    void sliderRangeMode_data();
    void sliderRangeMode();
    void oldForms();
    void duplicates();
    void byteAttributes();
};

// Qt Test calls this once before the other slots, so the registry is filled when kinds asks it for
// objects by type code.
void tst_InterfaceControls::initTestCase()
{
    registerInterfaceClasses();
}

void tst_InterfaceControls::kinds()
{
    // Each row holds the type code, the control type and the number KindRenderer stores. The last
    // is the type plus 2, since 1 and 2 belong to configuration and page: code 138 has type 1 and
    // reaches operation 3.
    const QList<std::tuple<quint32, int, int>> rows = {
        {138, 1, 3}, {139, 2, 4}, {140, 3, 5}, {141, 4, 6}, {142, 5, 7}, {143, 6, 8}};
    for (const auto &[code, type, renderOp] : rows) {
        std::unique_ptr<Archive::ObjectBase> made = Archive::Registry::makeAs<Archive::ObjectBase>(code);
        auto *control = dynamic_cast<InterfaceControl *>(made.get());
        // The cast gives null both for a missing object and for one that is no control, so this
        // check must precede the calls below.
        QVERIFY(control);
        QCOMPARE(control->typeId(), code);
        QCOMPARE(int(control->controlType()), type);
        KindRenderer renderer;
        control->render(renderer);
        QCOMPARE(renderer.last, renderOp);
        // The name is built from the object id. 4294967295 is 0xFFFFFFFF, the id a control has
        // before one is assigned.
        QCOMPARE(control->objectName(), QStringLiteral("control4294967295"));
        control->setObjectId(12);
        QCOMPARE(control->objectName(), QStringLiteral("control12"));
        std::unique_ptr<InterfaceControl> copy(control->clone());
        // A clone takes over the type but not the identity: the source has id 12 by now, while the
        // copy starts without an id.
        QCOMPARE(copy->objectId(), Archive::NoObject);
        QCOMPARE(copy->typeId(), code);
    }
}

void tst_InterfaceControls::roundTrips_data()
{
    // Has to provide the bool column "binary" that roundTrips fetches.
    OldStreams::addFormRows();
}

void tst_InterfaceControls::roundTrips()
{
    QFETCH(bool, binary);
    InterfaceButton button;
    nameTexts(button);
    button.geometry = QRect(5, 6, 70, 80);
    // Among the kinds in actionPayloads, 3 is the one that stores the word as well as the byte and
    // the value, so the three fields set below can survive the trip.
    button.actionKind = 3;
    button.actionWord = 0xDEADBEEF;
    button.actionByte = 200;
    button.actionValue = 77;
    button.wordWrap = true;
    button.captionTextVerticalAlignment = 64;
    const auto b = OldStreams::roundTrip(button, binary);
    QCOMPARE(saved(*b), saved(button));
    QCOMPARE(b->geometry, button.geometry);
    QCOMPARE(b->actionWord, 0xDEADBEEFu);

    InterfaceSlider slider;
    nameTexts(slider);
    slider.rangeMode = InterfaceSlider::FreeRange;
    slider.suffix = QStringLiteral("lx");
    // The limits match neither 0-255 nor 0-100, the ranges for which loading may turn a free range
    // into another mode, so the mode stays as set.
    slider.minimum = -5;
    slider.maximum = 500;
    slider.handleSize = 0.35;
    slider.valueTextHorizontalAlignment = 1;
    const auto s = OldStreams::roundTrip(slider, binary);
    QCOMPARE(saved(*s), saved(slider));
    // QCOMPARE is fuzzy for doubles. The byte comparison before it is the strict one, so the text
    // form has to keep enough digits of 0.35.
    QCOMPARE(s->handleSize, 0.35);

    InterfaceColourPicker picker;
    nameTexts(picker);
    picker.colour = QStringLiteral("#102030");
    picker.text4 = QStringLiteral("d");
    QCOMPARE(saved(*OldStreams::roundTrip(picker, binary)), saved(picker));
    InterfaceKeypad keypad;
    nameTexts(keypad);
    keypad.flag1 = false;
    keypad.buttonTextStyle = 3;
    QCOMPARE(saved(*OldStreams::roundTrip(keypad, binary)), saved(keypad));
    InterfaceLabel label;
    nameTexts(label);
    label.fontSize = 30;
    QCOMPARE(saved(*OldStreams::roundTrip(label, binary)), saved(label));
    InterfaceClock clock;
    nameTexts(clock);
    clock.setting2 = 9;
    QCOMPARE(saved(*OldStreams::roundTrip(clock, binary)), saved(clock));
}

void tst_InterfaceControls::levelAction_data()
{
    QTest::addColumn<quint8>("stored");
    QTest::addColumn<quint32>("loaded");
    QTest::newRow("180 is limited") << quint8(180) << 100u;
    QTest::newRow("100 stays") << quint8(100) << 100u;
    QTest::newRow("7 stays") << quint8(7) << 7u;
}

// Action kind 6 stores a single byte, which loads into actionWord with an upper limit of 100: 180
// becomes 100, while 100 and 7 pass unchanged.
void tst_InterfaceControls::levelAction()
{
    QFETCH(quint8, stored);
    QFETCH(quint32, loaded);
    const auto button = readAt<InterfaceButton>(275, [&](OutStream &out) {
        writeButton(out, 6, [&](OutStream &o) { o << stored; }, 0);
    });
    QCOMPARE(button->actionWord, loaded);
    // Finding the 9 here proves that one byte was consumed for the payload.
    QCOMPARE(button->byteAttribute1, quint8(9));
}

// The two bool columns say which payload parts a kind has. Kinds 4 and 9 have none, so the marker
// byte follows the kind directly.
void tst_InterfaceControls::actionPayloads_data()
{
    QTest::addColumn<quint8>("kind");
    QTest::addColumn<bool>("word");
    QTest::addColumn<bool>("byteAndValue");
    QTest::newRow("1") << quint8(1) << false << true;
    QTest::newRow("2") << quint8(2) << false << true;
    QTest::newRow("3") << quint8(3) << true << true;
    QTest::newRow("4: nothing") << quint8(4) << false << false;
    QTest::newRow("7") << quint8(7) << false << true;
    QTest::newRow("9: nothing") << quint8(9) << false << false;
}

void tst_InterfaceControls::actionPayloads()
{
    QFETCH(quint8, kind);
    QFETCH(bool, word);
    QFETCH(bool, byteAndValue);
    // The word comes before the byte and the value; kind 3 needs them in this order.
    const auto action = [&](OutStream &out) {
        if (word)
            out << quint32(0x01020304);
        if (byteAndValue)
            out << quint8(5) << quint32(66);
    };
    const auto button = readAt<InterfaceButton>(275, [&](OutStream &out) { writeButton(out, kind, action, 0); });
    // A part that the kind doesn't store must be left at 0 instead of being filled from the bytes
    // behind the payload.
    QCOMPARE(button->actionWord, word ? 0x01020304u : 0u);
    QCOMPARE(button->actionValue, byteAndValue ? 66u : 0u);
    QCOMPARE(button->byteAttribute1, quint8(9));
    QCOMPARE(button->fontSize, 20u);
    QCOMPARE(saved(*button).size(), saved(*readAt<InterfaceButton>(275, [&](OutStream &out) {
        writeButton(out, kind, action, 0);
    })).size());
}

// In version 50 a stored 1 means on and 2 means off. A 3 doesn't touch the field, which is
// therefore still false as in a new control.
void tst_InterfaceControls::oldWordWrap_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<quint8>("stored");
    QTest::addColumn<bool>("wordWrap");
    QTest::newRow("50: 1 is on") << 50 << quint8(1) << true;
    QTest::newRow("50: 2 is off") << 50 << quint8(2) << false;
    QTest::newRow("50: 3 leaves it") << 50 << quint8(3) << false;
    QTest::newRow("51: a bool") << 51 << quint8(1) << true;
}

void tst_InterfaceControls::oldWordWrap()
{
    QFETCH(int, version);
    QFETCH(quint8, stored);
    QFETCH(bool, wordWrap);
    const auto slider =
        readAt<InterfaceSlider>(quint16(version), [&](OutStream &out) { writeSlider(out, 2, QStringLiteral("%"), 100, stored); });
    QCOMPARE(slider->wordWrap, wordWrap);
    QCOMPARE(slider->spacing, 8u);
    const auto button = readAt<InterfaceButton>(quint16(version), [&](OutStream &out) {
        // Kind 4 has no payload, so the empty action gives a well-formed button.
        writeButton(out, 4, [](OutStream &) {}, stored);
    });
    QCOMPARE(button->wordWrap, wordWrap);
}

// Before version 83 the stored suffix is read but not kept: "lx" comes back as "%" at 82 and as
// itself at 83.
void tst_InterfaceControls::sliderSuffix_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("82") << 82 << QStringLiteral("%");
    QTest::newRow("83") << 83 << QStringLiteral("lx");
}

void tst_InterfaceControls::sliderSuffix()
{
    QFETCH(int, version);
    QFETCH(QString, suffix);
    const auto slider =
        readAt<InterfaceSlider>(quint16(version), [&](OutStream &out) { writeSlider(out, 2, QStringLiteral("lx"), 50); });
    QCOMPARE(slider->suffix, suffix);
}

// A stored mode 0 is refined from range and suffix together. With 0-255 and no suffix it becomes
// 1, with 0-100 and "%" it becomes 2, and the two mixed pairs stay 0. A stored 1 is kept even with
// 0-100.
void tst_InterfaceControls::sliderRangeMode_data()
{
    QTest::addColumn<quint8>("stored");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<qint32>("maximum");
    QTest::addColumn<qint32>("rangeMode");
    QTest::newRow("0-255 without suffix is plain") << quint8(0) << QString() << 255 << 1;
    QTest::newRow("0-255 with % stays free") << quint8(0) << QStringLiteral("%") << 255 << 0;
    QTest::newRow("0-100 with % is percent") << quint8(0) << QStringLiteral("%") << 100 << 2;
    QTest::newRow("0-100 without suffix stays free") << quint8(0) << QString() << 100 << 0;
    QTest::newRow("plain stays plain") << quint8(1) << QString() << 100 << 1;
}

void tst_InterfaceControls::sliderRangeMode()
{
    QFETCH(quint8, stored);
    QFETCH(QString, suffix);
    QFETCH(qint32, maximum);
    QFETCH(qint32, rangeMode);
    const auto slider = readAt<InterfaceSlider>(275, [&](OutStream &out) { writeSlider(out, stored, suffix, maximum); });
    QCOMPARE(slider->rangeMode, rangeMode);
}

// Reads streams from before certain fields existed and checks the values that stand in for them,
// then a label at 79, the first version with an alignment pair.
void tst_InterfaceControls::oldForms()
{
    const auto slider = readAt<InterfaceSlider>(52, [](OutStream &out) { writeSlider(out, 2, QStringLiteral("%"), 100); });
    QCOMPARE(slider->setting3, quint8(0));
    QCOMPARE(slider->byteAttribute2, quint8(3));
    QCOMPARE(slider->valueTextVerticalAlignment, InterfaceControl::CentreVertically);
    const auto picker = readAt<InterfaceColourPicker>(52, [](OutStream &out) {
        writeCommon(out);
        // This layout has no colour and, at version 52, no alignment, so the picker must end up
        // with white and a centred caption. The 14 is the caption's font size.
        out << QStringLiteral("t") << quint32(14) << true << quint32(3);
    });
    QCOMPARE(picker->colour, QStringLiteral("#ffffff"));
    QCOMPARE(picker->captionFontSize, 14u);
    QCOMPARE(picker->captionTextHorizontalAlignment, InterfaceControl::CentreHorizontally);
    const auto label = readAt<InterfaceLabel>(79, [](OutStream &out) {
        writeCommon(out);
        out << quint32(22) << true;
        writeAlignment(out);
    });
    QCOMPARE(label->captionTextVerticalAlignment, 32);
    QCOMPARE(label->geometry, QRect(1, 2, 30, 40));
}

// A duplicate keeps ordinary fields such as text1 and setting2, but its byte attributes go back to
// 255. The original must keep its own values, so the reset may touch the copy alone.
void tst_InterfaceControls::duplicates()
{
    InterfaceSlider slider;
    slider.setByteAttribute(2, 3);
    slider.setByteAttribute(3, 4);
    std::unique_ptr<InterfaceControl> copy(slider.duplicate());
    QCOMPARE(copy->byteAttribute(2), quint8(255));
    QCOMPARE(copy->byteAttribute(3), quint8(255));
    QCOMPARE(slider.byteAttribute(2), quint8(3));
    QCOMPARE(slider.byteAttribute(3), quint8(4));
    InterfaceButton button;
    button.setByteAttribute(1, 8);
    button.text1 = QStringLiteral("x");
    std::unique_ptr<InterfaceButton> buttonCopy(button.duplicate());
    QCOMPARE(buttonCopy->byteAttribute(1), quint8(255));
    QCOMPARE(buttonCopy->text1, QStringLiteral("x"));
    InterfaceClock clock;
    clock.setting2 = 5;
    std::unique_ptr<InterfaceControl> clockCopy(clock.duplicate());
    QCOMPARE(static_cast<InterfaceClock *>(clockCopy.get())->setting2, 5u);
}

// Reading an attribute number that a control doesn't have gives 255, and writing one is ignored
// without an error. A label has no 1, a button no 2 and a slider no 1.
void tst_InterfaceControls::byteAttributes()
{
    InterfaceLabel label;
    QCOMPARE(label.byteAttribute(1), quint8(255));
    label.setByteAttribute(1, 5);
    QCOMPARE(label.byteAttribute(1), quint8(255));
    InterfaceButton button;
    button.setByteAttribute(2, 5);
    QCOMPARE(button.byteAttribute(2), quint8(255));
    // Number 1 does exist on a button; it is 255 here because nothing has set it, and the ignored
    // write to 2 must not spill into it.
    QCOMPARE(button.byteAttribute(1), quint8(255));
    InterfaceSlider slider;
    slider.setByteAttribute(1, 5);
    QCOMPARE(slider.byteAttribute(1), quint8(255));
}

// The tests run without a GUI application, so no display is needed. The moc include after it is
// required because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(tst_InterfaceControls)
#include "tst_interfacecontrols.moc"
