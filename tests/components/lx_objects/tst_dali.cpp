/*
 * Checks how DALI interfaces, scenes, project properties, test schedules and monitoring records
 * are stored, and how ballast states turn into text. Current forms are tested by round trips,
 * older ones by writing the bytes of a given format version by hand and loading them. The schedule
 * and DaliEl tests are driven by tables, since their stored length depends on kind bytes or on the
 * version. The status text tests need no stream: they set the raw bits and compare the string.
 */
#include "lx_objects/daliel.h"
#include "lx_objects/daliinterface.h"
#include "lx_objects/dalimonitoring.h"
#include "lx_objects/daliprojectproperties.h"
#include "lx_objects/daliscene.h"
#include "lx_objects/lxobjectsregistry.h"

#include "oldstreams.h"

#include "streams/registry.h"
#include "streams/streamcontainers.h"

#include <QtTest>

using OldStreams::readAt;

namespace {

// Closes the hand-written interface record in oldAddressForm(). The tags are written here because
// save() is called for the body between them.
void writeSettings(OutStream &out)
{
    out.writeOpeningTag(206, true);
    DaliTestSettings().save(out);
    out.writeClosingTag(206);
}

} // namespace

class tst_Dali : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void newInterface();
    void interfaceRoundTrip_data();
    void interfaceRoundTrip();
    void oldAddressForm();
    void groupBits();
    void sceneAndProjectRoundTrip_data();
    void sceneAndProjectRoundTrip();
    void scheduleForms_data();
    void scheduleForms();
    void daliElForms_data();
    void daliElForms();
    void ballastTexts_data();
    void ballastTexts();
    void emergencyTexts_data();
    void emergencyTexts();
    void monitoringRecords();
};

void tst_Dali::initTestCase()
{
    registerLxObjectClasses();
}

void tst_Dali::newInterface()
{
    DaliInterface dali;
    QCOMPARE(int(dali.addresses.size()), 64);
    // Each of the 64 addresses starts as -1 with 256, the same pair that interfaceRoundTrip()
    // stores for its second entry.
    for (const DaliPatchRecord &r : dali.addresses)
        QVERIFY(r == (DaliPatchRecord{-1, 256}));
    // Read by the layout in scheduleForms_data(), the third byte makes this kind 2 and the fifth
    // sub-kind 0, which has two more bytes: seven in all.
    QCOMPARE(OldStreams::writtenBytes([](OutStream &out) { DaliTestSchedule().save(out); }),
             QByteArray::fromHex("00000201000100"));
}

void tst_Dali::interfaceRoundTrip_data()
{
    OldStreams::addFormRows();
}

void tst_Dali::interfaceRoundTrip()
{
    QFETCH(bool, binary);
    DaliInterface dali;
    dali.number = 2;
    dali.name = QStringLiteral("Bus A");
    // Two entries instead of the default 64 show that the stored count is respected and the list
    // is not padded on loading.
    dali.addresses = {{5, 1}, {-1, 256}};
    DaliGroup group;
    group.name = QStringLiteral("Hall");
    // Members 0 and 63 are the two ends of the bit set, where a shifted or shortened mask would
    // show first.
    group.members.set(0).set(63);
    dali.groups[4] = group;
    dali.flag = true;
    dali.testSettings.flagB = true;
    // The offsets are not stream positions: offset 10 is set below, while kind 3 with sub-kind 1
    // takes only nine bytes in scheduleForms_data().
    dali.testSettings.scheduleB.setByte(2, 3);
    dali.testSettings.scheduleB.setByte(8, 1);
    dali.testSettings.scheduleB.setShort(6, 0xBEEF);
    dali.testSettings.scheduleB.setByte(10, 7);
    const auto loaded = OldStreams::roundTrip(dali, binary);
    QCOMPARE(loaded->name, dali.name);
    QVERIFY(loaded->addresses == dali.addresses);
    QCOMPARE(loaded->groups.at(4).name, QStringLiteral("Hall"));
    QCOMPARE(loaded->groups.at(4).members, group.members);
    QVERIFY(loaded->flag);
    QVERIFY(loaded->testSettings == dali.testSettings);
}

void tst_Dali::oldAddressForm()
{
    const auto dali = readAt<DaliInterface>(165, [](OutStream &out) {
        // At version 165 an address is a bare quint32 and not a record. The order is number, name,
        // the address list in tag 6, an empty group map in tag 8, the flag and the settings.
        out << quint32(1) << QStringLiteral("Old");
        out.writeOpeningTag(6, true);
        out << quint32(2) << quint32(5) << quint32(0xFFFFFFFF);
        out.writeClosingTag(6);
        out.writeOpeningTag(8, true);
        out << quint32(0);
        out.writeClosingTag(8);
        out << false;
        writeSettings(out);
    });
    // 0xFFFFFFFF becomes -1, and both entries get 1 as their second field. An old entry of -1 thus
    // differs from a new one, which carries 256.
    QVERIFY((dali->addresses == std::vector<DaliPatchRecord>{{5, 1}, {-1, 1}}));
}

void tst_Dali::groupBits()
{
    DaliGroup group;
    group.members.set(0).set(9).set(63);
    const QByteArray bytes =
        OldStreams::writtenBytes([&](OutStream &out) { Archive::writeElement(out, group.members); });
    // Member n is bit n % 8 of byte n / 8, lowest bit first: 0 gives 01 in byte 0, 9 gives 02 in
    // byte 1 and 63 gives 80 in byte 7. right(8) skips whatever writeElement() puts before the
    // bits.
    QCOMPARE(bytes.right(8), QByteArray::fromHex("0102000000000080"));
}

void tst_Dali::sceneAndProjectRoundTrip_data()
{
    OldStreams::addFormRows();
}

void tst_Dali::sceneAndProjectRoundTrip()
{
    QFETCH(bool, binary);
    DaliScene scene;
    scene.name = QStringLiteral("Evening");
    // An entry with level 0 must survive as an entry, and 70 shows that the first number may lie
    // above 63.
    scene.levels = {{0, 254}, {70, 0}};
    const auto loadedScene = OldStreams::roundTrip(scene, binary);
    QCOMPARE(loadedScene->name, scene.name);
    QVERIFY(loadedScene->levels == scene.levels);
    DaliProjectProperties project;
    project.testSettings.flagA = true;
    project.testSettings.scheduleA.setByte(2, 0);
    project.testSettings.scheduleA.setShort(4, 4000);
    const auto loadedProject = OldStreams::roundTrip(project, binary);
    QVERIFY(loadedProject->testSettings == project.testSettings);
    DaliSceneDirectory directory;
    QCOMPARE(directory.typeId(), 201u);
}

// Byte 2 is the kind and decides what follows. Kinds 0 and 1 have two more bytes. Kind 2 has a
// byte, then a sub-kind in byte 4 that adds two bytes for 0, four for 1 and none for 5. Kind 3 has
// its sub-kind in byte 6, adding one byte for 0 and two for 1. Kind 7 ends after the kind byte.
// fromHex() skips the spaces.
void tst_Dali::scheduleForms_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<int>("bytesRead");
    QTest::newRow("kind 0") << QByteArray::fromHex("0102001027") << 5;
    QTest::newRow("kind 1") << QByteArray::fromHex("01020105 06") << 5;
    QTest::newRow("kind 2, sub-kind 0") << QByteArray::fromHex("0102020900 0a0b") << 7;
    QTest::newRow("kind 2, sub-kind 1") << QByteArray::fromHex("0102020901 44332211") << 9;
    QTest::newRow("kind 2, sub-kind 5") << QByteArray::fromHex("0102020905") << 5;
    QTest::newRow("kind 3, sub-kind 0") << QByteArray::fromHex("010203 09 3412 00 0b") << 8;
    QTest::newRow("kind 3, sub-kind 1") << QByteArray::fromHex("010203 09 3412 01 0b0c") << 9;
    QTest::newRow("kind 7") << QByteArray::fromHex("010207") << 3;
}

void tst_Dali::scheduleForms()
{
    QFETCH(QByteArray, stored);
    QFETCH(int, bytesRead);
    // Guards the row itself: the hex text must have the length that its kind calls for.
    QCOMPARE(stored.size(), bytesRead);
    DaliTestSchedule schedule;
    OldStreams::readValueAt(
        275, [&](OutStream &out) { out.writeRaw(stored.constData(), stored.size()); },
        [&](InStream &in) { schedule.load(in); });
    // The same bytes come back: each kind writes what it read.
    QCOMPARE(OldStreams::writtenBytes([&](OutStream &out) { schedule.save(out); }), stored);
}

// Up to 119 the values are one byte, stored under key 0. At 150 a form byte leads: form 2 fills
// keys 0 and 4, so 02 c8 1e gives 200 and 30, form 1 fills keys 1 to 3, and form 9 has none. Later
// versions store a map. The flag is in the stream from 195 on; below that load() has to set it
// itself, which is why the same map gives true at 180 and false at 195.
void tst_Dali::daliElForms_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<QByteArray>("stored"); // the values part, before byteValue
    QTest::addColumn<QList<int>>("values"); // key, value pairs
    QTest::addColumn<bool>("flag");
    QTest::newRow("119: one byte") << 119 << QByteArray::fromHex("2a") << QList<int>{0, 42} << false;
    QTest::newRow("150, form 2") << 150 << QByteArray::fromHex("02c81e") << QList<int>{0, 200, 4, 30} << false;
    QTest::newRow("150, form 1") << 150 << QByteArray::fromHex("01010203") << QList<int>{1, 1, 2, 2, 3, 3} << false;
    QTest::newRow("150, form 9") << 150 << QByteArray::fromHex("09") << QList<int>{} << false;
    QTest::newRow("180: map with key 6") << 180 << QByteArray() << QList<int>{6, 9} << true;
    QTest::newRow("194: old elements") << 194 << QByteArray() << QList<int>{5, 9} << true;
    QTest::newRow("195: flag stored") << 195 << QByteArray() << QList<int>{6, 9} << false;
}

void tst_Dali::daliElForms()
{
    QFETCH(int, version);
    QFETCH(QByteArray, stored);
    QFETCH(QList<int>, values);
    QFETCH(bool, flag);
    const quint16 v = quint16(version);
    DaliEl el;
    OldStreams::readValueAt(
        v,
        [&](OutStream &out) {
            // An empty byte string selects the map form, so a row without values, such as form 9,
            // still needs its form byte.
            if (!stored.isEmpty()) {
                out.writeRaw(stored.constData(), stored.size());
            } else {
                out.writeOpeningTag(8, true);
                out << quint32(values.size() / 2);
                for (int i = 0; i < values.size(); i += 2) {
                    out << quint8(values[i]);
                    // Of the map rows, 194 alone wraps each value in its own tags together with a
                    // bool.
                    if (v == 194) {
                        out.writeOpeningTag(408, true);
                        out << quint8(values[i + 1]) << false;
                        out.writeClosingTag(408);
                    } else {
                        out << quint8(values[i + 1]);
                    }
                }
                out.writeClosingTag(8);
            }
            // This byte follows the values in every form. If load() took one byte too many or too
            // few before it, 77 would not arrive in byteValue.
            out << quint8(77);
            if (v >= 195)
                out << false;
        },
        [&](InStream &in) { el.load(in); });
    std::map<quint8, quint8> expected;
    for (int i = 0; i < values.size(); i += 2)
        expected[quint8(values[i])] = quint8(values[i + 1]);
    QVERIFY(el.values == expected);
    QCOMPARE(el.byteValue, quint8(77));
    QCOMPARE(el.flag, flag);
}

// Texts are listed from the lowest bit up: 0xC4 is 0x04, 0x40 and 0x80, hence three texts. Bit 5
// has no text and alone counts as OK. A communication error replaces the whole list, even with
// fault bits set.
void tst_Dali::ballastTexts_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("error");
    QTest::addColumn<QString>("text");
    QTest::newRow("two bits") << 0x03 << false << "Control Gear Fault, Lamp Failure";
    QTest::newRow("bit 5 only") << 0x20 << false << "OK";
    QTest::newRow("no answer") << 0x03 << true << "Communication Error";
    QTest::newRow("high bits") << 0xC4 << false << "Arc Power On, Missing Short Address, Awaiting Arc Power Command";
}

void tst_Dali::ballastTexts()
{
    QFETCH(int, status);
    QFETCH(bool, error);
    QFETCH(QString, text);
    DaliMonitoring::BallastData ballast;
    ballast.status = quint8(status);
    ballast.communicationError = error;
    QCOMPARE(ballast.statusText(), text);
}

// Fault texts come first, then the tests, then the emergency mode. In the emergency status, bits 0
// and 2 mean function test running and pending, bits 1 and 3 the same for the duration test. With
// 0x03 both tests are marked as running, and the function test hides the duration test.
void tst_Dali::emergencyTexts_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("emergencyStatus");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("text");
    QTest::newRow("function test running and pending")
        << 0 << 0x05 << 0 << "Function Test Running, Function Test Pending";
    QTest::newRow("function before duration") << 0 << 0x03 << 0 << "Function Test Running";
    QTest::newRow("duration pending") << 0 << 0x0A << 0 << "Duration Test Running, Duration Test Pending";
    QTest::newRow("emergency") << 0 << 0 << 0x04 << "Emergency";
    QTest::newRow("ok") << 0 << 0 << 0 << "OK";
    QTest::newRow("fault, no test") << 0x01 << 0 << 0 << "Control Gear Fault";
    QTest::newRow("fault and emergency") << 0x02 << 0 << 0x04 << "Lamp Failure, Emergency";
}

void tst_Dali::emergencyTexts()
{
    QFETCH(int, status);
    QFETCH(int, emergencyStatus);
    QFETCH(int, mode);
    QFETCH(QString, text);
    DaliMonitoring::EmergencyBallastData ballast;
    ballast.status = quint8(status);
    ballast.emergencyStatus = quint8(emergencyStatus);
    ballast.emergencyMode = quint8(mode);
    QCOMPARE(ballast.statusText(), text);
}

void tst_Dali::monitoringRecords()
{
    using namespace DaliMonitoring;
    std::unique_ptr<AbstractBallastData> made = Archive::Registry::makeAs<AbstractBallastData>(216);
    QCOMPARE(made->typeId(), 216u);
    // The cast relies on the type id check above, which leaves the test if the registry made
    // another class.
    auto *emergency = static_cast<EmergencyBallastData *>(made.get());
    emergency->communicationError = true;
    emergency->emergencyC = 0x1234;
    emergency->emergencyF = 9;
    emergency->emergencyMode = 4; // not stored
    EmergencyBallastData read;
    QTemporaryDir dir;
    OldStreams::readValueAt(
        275, [&](OutStream &out) { emergency->save(out); }, [&](InStream &in) { read.load(in); });
    QVERIFY(read.communicationError);
    QCOMPARE(read.emergencyC, quint16(0x1234));
    QCOMPARE(read.emergencyF, quint8(9));
    // The mode of 4 set on the source is left behind, so the loaded record keeps its default of 0.
    QCOMPARE(read.emergencyMode, quint8(0));
    QCOMPARE(Archive::Registry::makeAs<AbstractBallastData>(215)->statusText(), QStringLiteral("OK"));
    BusRecord bus;
    bus.ballasts[3].reset(new BallastData);
    bus.ballasts[3]->status = 1;
    // The copy must own its ballasts. If it shared the pointers, the change to 2 below would show
    // up in it as well.
    BusRecord copy(bus);
    bus.ballasts[3]->status = 2;
    QCOMPARE(copy.ballasts[3]->status, quint8(1));
    QCOMPARE(copy.value5, quint8(64));
}

QTEST_GUILESS_MAIN(tst_Dali)
#include "tst_dali.moc"
