/*
 * Checks that four controller-side records, audio buses, Ethernet sources, custom properties and
 * controller addresses, survive being stored and read. Filled records go through roundTrip, which
 * writes and reads them back in either stored form. For old layouts and odd counts, readAt instead
 * gets a file version and a lambda that lays down the raw fields by hand, so the reader meets data
 * the current writer would not produce. The classes are registered once, ahead of the tests.
 */
#include "lx_objects/audiobuses.h"
#include "lx_objects/customproperties.h"
#include "lx_objects/ethernetsources.h"
#include "lx_objects/lxobjectsregistry.h"
#include "lx_objects/nonlocalcontrolleraddresses.h"

#include "oldstreams.h"

#include <QtTest>

using OldStreams::readAt;

// Qt Test runs a slot with the _data suffix first to fill the table for its namesake, so the two
// names must stay paired.
class tst_ControllerSideRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void defaults();
    void roundTrip_data();
    void roundTrip();
    void storedCountsAreNotTrusted_data();
    void storedCountsAreNotTrusted();
    void customPropertyValueCounts_data();
    void customPropertyValueCounts();
    void customPropertiesRepeatedKeyOverwrites();
    void customPropertiesBeyondTheStoredBoundsAreRefused();
    void addressForms_data();
    void addressForms();
};

void tst_ControllerSideRecords::initTestCase()
{
    registerLxObjectClasses();
}

void tst_ControllerSideRecords::defaults()
{
    AudioBuses audio;
    QCOMPARE(audio.typeId(), 105u);
    for (const AudioBuses::Bus &bus : audio.buses) {
        QVERIFY(!bus.enabled);
        QCOMPARE(bus.setting, qint8(0));
    }
    EthernetSources ethernet;
    QCOMPARE(ethernet.typeId(), 106u);
    for (const EthernetSources::Source &source : ethernet.sources) {
        QCOMPARE(source.sourceKind, 0);
        QCOMPARE(source.address, 0xE0000001u);
        QCOMPARE(source.sourceParameter, qint16(0));
    }
    QCOMPARE(CustomProperties().typeId(), 203u);
    QVERIFY(CustomProperties().categories.isEmpty());
    QCOMPARE(NonLocalControllerAddresses().typeId(), 212u);
    QVERIFY(NonLocalControllerAddresses().addresses.empty());
}

void tst_ControllerSideRecords::roundTrip_data()
{
    OldStreams::addFormRows();
}

void tst_ControllerSideRecords::roundTrip()
{
    QFETCH(bool, binary);

    AudioBuses audio;
    audio.buses[1] = {true, -5};
    audio.buses[3] = {true, 127};
    const auto audioRead = OldStreams::roundTrip(audio, binary);
    for (int i = 0; i < AudioBuses::BusCount; ++i) {
        QCOMPARE(audioRead->buses[size_t(i)].enabled, audio.buses[size_t(i)].enabled);
        QCOMPARE(audioRead->buses[size_t(i)].setting, audio.buses[size_t(i)].setting);
    }

    EthernetSources ethernet;
    // 200 does not fit a signed byte and would come back as -56 if read as one; -2 checks the sign
    // of the 16-bit field.
    ethernet.sources[4] = {200, 0x0A000001, -2};
    const auto ethernetRead = OldStreams::roundTrip(ethernet, binary);
    QCOMPARE(ethernetRead->sources[4].sourceKind, 200);
    QCOMPARE(ethernetRead->sources[4].address, 0x0A000001u);
    QCOMPARE(ethernetRead->sources[4].sourceParameter, qint16(-2));
    QCOMPARE(ethernetRead->sources[0].address, 0xE0000001u);

    CustomProperties custom;
    custom.categories[-1][QStringLiteral("Room")][7] = QStringLiteral("Hall <1>");
    // The key -1 has to keep its sign. A null and an empty QString compare equal, so what counts
    // here is that the entry itself survives.
    custom.categories[-1][QStringLiteral("Room")][-1] = QString();
    custom.categories[3][QStringLiteral("Floor")][0] = QStringLiteral("2");
    // With a single count byte, 300 would wrap to 44 and leave 256 values unread.
    for (int i = 0; i < 300; ++i)
        custom.categories[4][QStringLiteral("Many")][i] = QString::number(i); // beyond one byte
    const auto customRead = OldStreams::roundTrip(custom, binary);
    QCOMPARE(customRead->categories, custom.categories);

    NonLocalControllerAddresses addresses;
    addresses.addresses = {QStringLiteral("10.0.0.1"), QStringLiteral("example.org:38008")};
    const auto addressesRead = OldStreams::roundTrip(addresses, binary);
    QVERIFY(addressesRead->addresses == addresses.addresses);

    std::unique_ptr<CustomProperties> copy(custom.clone());
    QCOMPARE(copy->categories, custom.categories);
    QCOMPARE(copy->objectId(), Archive::NoObject);
}

void tst_ControllerSideRecords::storedCountsAreNotTrusted_data()
{
    QTest::addColumn<int>("storedCount");
    QTest::newRow("7 buses stored") << 7;
    QTest::newRow("0 buses stored") << 0;
}

// The stream states 7 or 0 entries yet carries four buses and five sources in both rows. Reading
// has to follow the fixed array sizes: if 0 were believed, bus 2 would stay disabled, and 7 would
// run past the data.
void tst_ControllerSideRecords::storedCountsAreNotTrusted()
{
    QFETCH(int, storedCount);
    const auto audio = readAt<AudioBuses>(275, [&](OutStream &out) {
        out << quint8(storedCount);
        for (int i = 0; i < 4; ++i)
            out << (i == 2) << quint8(i);
    });
    QVERIFY(audio->buses[2].enabled);
    QCOMPARE(audio->buses[3].setting, qint8(3));
    const auto ethernet = readAt<EthernetSources>(275, [&](OutStream &out) {
        out << quint8(storedCount);
        for (int i = 0; i < 5; ++i)
            out << quint8(i) << quint32(i) << quint16(i);
    });
    QCOMPARE(ethernet->sources[4].sourceKind, 4);
    QCOMPARE(ethernet->sources[4].address, 4u);
}

void tst_ControllerSideRecords::customPropertyValueCounts_data()
{
    QTest::addColumn<int>("version");
    QTest::newRow("22: one byte") << 22;
    QTest::newRow("23: two bytes") << 23;
}

// Both rows hold the same content, category 9 with one name and two values; only the width of the
// value count differs. Reading one byte at version 23 would leave the second count byte to be
// taken for part of the first key.
void tst_ControllerSideRecords::customPropertyValueCounts()
{
    QFETCH(int, version);
    const auto custom = readAt<CustomProperties>(quint16(version), [&](OutStream &out) {
        out << quint8(1) << quint32(9) << quint8(1) << QStringLiteral("Name");
        if (version >= 23)
            out << quint16(2);
        else
            out << quint8(2);
        out << quint32(1) << QStringLiteral("a") << quint32(2) << QStringLiteral("b");
    });
    // value() yields an empty container for a missing key, so a lost category or name shows up as
    // a wrong size.
    const CustomProperties::Values values = custom->categories.value(9).value(QStringLiteral("Name"));
    QCOMPARE(values.size(), 2);
    QCOMPARE(values.value(2), QStringLiteral("b"));
}

// Category 1 with name N is stored twice. In the first, key 5 gets x and then y, so y wins. The
// second adds key 6, and key 5 must still be there afterwards: a repeat is merged into the
// existing values and does not replace them.
void tst_ControllerSideRecords::customPropertiesRepeatedKeyOverwrites()
{
    const auto custom = readAt<CustomProperties>(275, [&](OutStream &out) {
        out << quint8(2);
        out << quint32(1) << quint8(1) << QStringLiteral("N") << quint16(2) << quint32(5) << QStringLiteral("x")
            << quint32(5) << QStringLiteral("y");
        out << quint32(1) << quint8(1) << QStringLiteral("N") << quint16(1) << quint32(6) << QStringLiteral("z");
    });
    const CustomProperties::Values values = custom->categories.value(1).value(QStringLiteral("N"));
    QCOMPARE(values.value(5), QStringLiteral("y"));
    QCOMPARE(values.value(6), QStringLiteral("z"));
}

void tst_ControllerSideRecords::customPropertiesBeyondTheStoredBoundsAreRefused()
{
    // The category count is one byte wide and can state 255 at most; 256 would wrap to 0.
    CustomProperties custom;
    for (int i = 0; i < 256; ++i)
        custom.categories[i][QStringLiteral("p")][0] = QString();
    // Truncated counts would make the rest of the file unreadable; the save fails instead.
    const QString error = OldStreams::streamError([&] { OldStreams::roundTrip(custom, true); });
    QCOMPARE(error, QStringLiteral("Too many custom property categories"));
}

void tst_ControllerSideRecords::addressForms_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("30: numbers") << 30 << QStringList{"10.0.0.1", "192.168.10.5"};
    QTest::newRow("31: texts") << 31 << QStringList{"controller.local", "10.0.0.9"};
}

void tst_ControllerSideRecords::addressForms()
{
    QFETCH(int, version);
    QFETCH(QStringList, expected);
    const auto record = readAt<NonLocalControllerAddresses>(quint16(version), [&](OutStream &out) {
        out.writeOpeningTag(9, true);
        out << quint32(2);
        // Up to version 30 an address is a 32-bit number with the first octet in the top byte, so
        // 0xC0A80A05 becomes 192.168.10.5. From 31 on it is text, which also allows host names.
        if (version <= 30)
            out << quint32(0xC0A80A05) << quint32(0x0A000001);
        else
            out << expected[0] << expected[1];
        out.writeClosingTag(9);
    });
    // Compared as sets, so the order in which the addresses were written does not matter.
    std::set<QString> wanted(expected.begin(), expected.end());
    QVERIFY(record->addresses == wanted);
}

QTEST_GUILESS_MAIN(tst_ControllerSideRecords)
#include "tst_controllersiderecords.moc"
