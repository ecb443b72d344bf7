/*
 * Checks that devices, power supplies and resource keys survive saving and loading, and that the
 * layouts of older stream versions load with the right values. The round-trip tests fill an
 * object, pass it through OldStreams::roundTrip and compare what comes back. The version tests
 * write the bytes by hand in a lambda, let readAt load them at a given version and compare the
 * fields; for devices that lambda begins with writeHead.
 */
#include "lx_objects/kinetpowersupply.h"
#include "lx_objects/lxobjectsregistry.h"
#include "lx_objects/remotedevice.h"
#include "lx_objects/resourcekeys.h"

#include "oldstreams.h"

#include <QtTest>

using OldStreams::readAt;

namespace {

// Writes what precedes the type-specific values of a device: the tagged key with number 4, the
// reference 12 and the names. From version 138 the names are a counted table in tag 8, empty here;
// before that a single string stands in its place, and only then is `name` used. Pass the same
// version as to readAt, or the names will not have the form the loader expects.
void writeHead(OutStream &out, quint16 v, quint8 type, const QString &name = QString())
{
    out.writeOpeningTag(162, true);
    out << type << quint8(4);
    out.writeClosingTag(162);
    out << quint32(12);
    if (v >= 138) {
        out.writeOpeningTag(8, true);
        out << quint32(0);
        out.writeClosingTag(8);
    } else {
        out << name;
    }
}

} // namespace

class tst_RemoteDevice : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    // Qt Test finds the rows of a test by the _data suffix, so a test and its table must be
    // renamed together.
    void roundTrip_data();
    void roundTrip();
    void entriesKeepTheirStoredLength();
    void entryLengths_data();
    void entryLengths();
    void wideDeviceGates_data();
    void wideDeviceGates();
    void namesForms();
    void modedDevice_data();
    void modedDevice();
    void powerSupplyForms_data();
    void powerSupplyForms();
    void resourceKeysReadTheirOwnSave_data();
    void resourceKeysReadTheirOwnSave();
};

// Qt Test runs this slot once before the other tests, so the classes are registered before an
// object is loaded.
void tst_RemoteDevice::initTestCase()
{
    registerLxObjectClasses();
}

void tst_RemoteDevice::roundTrip_data()
{
    QTest::addColumn<bool>("binary");
    QTest::addColumn<int>("type");
    for (int type : {101, 102, 103, 104, 105, 106, 107, 108, 109, 255}) {
        QTest::addRow("binary %d", type) << true << type;
        QTest::addRow("text %d", type) << false << type;
    }
}

void tst_RemoteDevice::roundTrip()
{
    QFETCH(bool, binary);
    QFETCH(int, type);
    RemoteDevice device;
    device.key.type = quint8(type);
    device.key.number = 3;
    // 0 and 0xFFFFFFFF are the two ends of the unsigned key range.
    device.names = {{0, QStringLiteral("Door")}, {0xFFFFFFFF, QStringLiteral("x")}};
    for (int i = 0; i < RemoteDevice::ValueCount; ++i)
        device.values[size_t(i)] = quint32(i % 2);
    // For type 105 the first value is a mode that decides which other values are stored, and the
    // loop above left it at 0. Mode 1 stores them all.
    if (type == 105)
        device.values[0] = 1; // mode 1
    // The length has to be the one the type stores. A shorter list comes back padded, as
    // entriesKeepTheirStoredLength shows, and the comparison of entries would fail.
    const int entryBytes = type <= 103 ? 24 : type == 104 ? 16 : type == 107 ? 32 : 0;
    for (int i = 0; i < entryBytes; ++i)
        device.entries.push_back(quint8(i));
    const auto loaded = OldStreams::roundTrip(device, binary);
    QVERIFY(loaded->key == device.key);
    // No reference was set above, so this is the default carried through the save.
    QCOMPARE(loaded->reference, 0xFFFFFFFFu);
    QVERIFY(loaded->names == device.names);
    QVERIFY(loaded->entries == device.entries);
    // Values the type stores come back; the others are 0.
    for (int i = 0; i < RemoteDevice::ValueCount; ++i)
        QVERIFY(loaded->values[size_t(i)] == device.values[size_t(i)] || loaded->values[size_t(i)] == 0);
    std::unique_ptr<RemoteDevice> copy(device.clone());
    QVERIFY(copy->entries == device.entries);
}

void tst_RemoteDevice::entriesKeepTheirStoredLength()
{
    // A device whose type changed after it was read holds fewer entry bytes than its new type
    // stores; the file must still read back.
    RemoteDevice device;
    device.key.type = 107;
    device.entries = {1, 2};
    device.values[2] = 5;
    const auto loaded = OldStreams::roundTrip(device, true);
    // The two given bytes keep their places and the other 30 are filled with 0, which makes up the
    // 32 bytes of type 107.
    QCOMPARE(int(loaded->entries.size()), 32);
    QCOMPARE(int(loaded->entries[1]), 2);
    QCOMPARE(int(loaded->entries[31]), 0);
    QCOMPARE(loaded->values[2], 5u);
}

void tst_RemoteDevice::entryLengths_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("bytesAfterP3");
    QTest::newRow("107: 32 bytes") << 107 << 32;
    QTest::newRow("104: 16 bytes") << 104 << 16;
}

void tst_RemoteDevice::entryLengths()
{
    QFETCH(int, type);
    QFETCH(int, bytesAfterP3);
    const auto device = readAt<RemoteDevice>(275, [&](OutStream &out) {
        writeHead(out, 275, quint8(type));
        out << quint8(1) << quint16(2) << quint16(3);
        // The bytes count up from 1, so the last one equals the length: 32 for type 107. A list
        // that begins at the wrong byte ends on another number.
        for (int i = 0; i < bytesAfterP3; ++i)
            out << quint8(i + 1);
    });
    QCOMPARE(int(device->entries.size()), bytesAfterP3);
    QCOMPARE(int(device->entries.back()), bytesAfterP3);
    QCOMPARE(device->values[2], 3u);
}

// The rows lie on both sides of the version gates at 93, 104 and 126.
void tst_RemoteDevice::wideDeviceGates_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<int>("type");
    QTest::newRow("92, 101") << 92 << 101;
    QTest::newRow("103, 101") << 103 << 101;
    QTest::newRow("104, 102") << 104 << 102;
    QTest::newRow("125, 101") << 125 << 101;
    QTest::newRow("126, 101") << 126 << 101;
    QTest::newRow("92, 103") << 92 << 103;
    QTest::newRow("126, 103") << 126 << 103;
}

// A flag missing from the stream loads as 1, so each flag present is written as false to tell a
// read value from a default. At version 92 with type 101, values 7, 9 and 10 are therefore 1 and
// value 8 is 0.
void tst_RemoteDevice::wideDeviceGates()
{
    QFETCH(int, version);
    QFETCH(int, type);
    const quint16 v = quint16(version);
    // Types 101 and 102 have two 16-bit values and one more flag after the entries; type 103 has
    // neither at the versions tested.
    const bool shorts = type != 103;
    const auto device = readAt<RemoteDevice>(v, [&](OutStream &out) {
        writeHead(out, v, quint8(type));
        out << quint8(1) << quint32(2) << quint8(3) << quint8(4) << quint8(5);
        for (int i = 0; i < 24; ++i)
            out << quint8(i);
        if (shorts && v >= 104)
            out << quint16(6) << quint16(7);
        if (shorts && v >= 93)
            out << false;
        out << false;
        if (v >= 126)
            out << false << false;
    });
    const auto &p = device->values;
    QCOMPARE(p[1], 2u);
    QCOMPARE(p[5], shorts && v >= 104 ? 6u : 0u);
    QCOMPARE(p[6], shorts && v >= 104 ? 7u : 0u);
    if (shorts)
        QCOMPARE(p[7], v >= 93 ? 0u : 1u);
    QCOMPARE(p[8], 0u);
    QCOMPARE(p[9], v >= 126 ? 0u : 1u);
    QCOMPARE(p[10], v >= 126 ? 0u : 1u);
}

// The single string of version 137 becomes the name under key 0. An empty table at 138 still gives
// one entry, key 0 with an empty name, so code may find key 0 after either load.
void tst_RemoteDevice::namesForms()
{
    const auto old =
        readAt<RemoteDevice>(137, [](OutStream &out) { writeHead(out, 137, 108, QStringLiteral("Entry")); });
    QVERIFY((old->names == std::map<quint32, QString>{{0, QStringLiteral("Entry")}}));
    const auto current = readAt<RemoteDevice>(138, [](OutStream &out) { writeHead(out, 138, 108); });
    QVERIFY((current->names == std::map<quint32, QString>{{0, QString()}}));
    QCOMPARE(current->reference, 12u);
    QCOMPARE(current->key.number, quint8(4));
}

void tst_RemoteDevice::modedDevice_data()
{
    QTest::addColumn<int>("mode");
    // `stored` is in stream order and `values` in field order. In mode 2 the bytes 3, 2, 7 go to
    // p3, p2 and p7, p1 holds the mode itself, and the fields that are not stored stay 0.
    QTest::addColumn<QList<int>>("stored");
    QTest::addColumn<QList<int>>("values"); // p1 to p7
    QTest::newRow("mode 1") << 1 << QList<int>{2, 3, 4, 5, 6, 7} << QList<int>{1, 2, 3, 4, 5, 6, 7};
    QTest::newRow("mode 2: p3 first") << 2 << QList<int>{3, 2, 7} << QList<int>{2, 2, 3, 0, 0, 0, 7};
    QTest::newRow("mode 9: p7 only") << 9 << QList<int>{7} << QList<int>{9, 0, 0, 0, 0, 0, 7};
}

void tst_RemoteDevice::modedDevice()
{
    QFETCH(int, mode);
    QFETCH(QList<int>, stored);
    QFETCH(QList<int>, values);
    const auto device = readAt<RemoteDevice>(275, [&](OutStream &out) {
        writeHead(out, 275, 105);
        out << quint8(mode);
        for (int value : stored)
            out << quint8(value);
    });
    for (int i = 0; i < values.size(); ++i)
        QCOMPARE(int(device->values[size_t(i)]), values[i]);
    // Saving the loaded device again shows that writer and reader agree on which values a mode
    // stores.
    const auto again = OldStreams::roundTrip(*device, true);
    QVERIFY(again->values == device->values);
}

void tst_RemoteDevice::powerSupplyForms_data()
{
    QTest::addColumn<int>("version");
    QTest::newRow("99") << 99;
    QTest::newRow("100") << 100;
}

// Before version 100 one word stands where the name, value1, a byte and the flag stand later. It
// is read past and dropped: 0xDEAD shows up in no compared field, and the name stays empty.
void tst_RemoteDevice::powerSupplyForms()
{
    QFETCH(int, version);
    const auto supply = readAt<KinetPowerSupply>(quint16(version), [&](OutStream &out) {
        if (version >= 100)
            out << QStringLiteral("PDS") << quint32(5) << quint8(6) << true;
        else
            out << quint32(0xDEAD);
        out << quint32(0xC0A80101) << quint32(8) << QStringLiteral("a") << QStringLiteral("b");
    });
    QCOMPARE(supply->name, version >= 100 ? QStringLiteral("PDS") : QString());
    QCOMPARE(supply->value1, version >= 100 ? 5u : 0u);
    QCOMPARE(supply->flag, version >= 100);
    QCOMPARE(supply->ipAddress, 0xC0A80101u);
    QCOMPARE(supply->text2, QStringLiteral("b"));
    // A new supply starts with 0x0A000000, which is 167772160.
    QCOMPARE(KinetPowerSupply().ipAddress, 167772160u);
    const auto again = OldStreams::roundTrip(*supply, false);
    QCOMPARE(again->value3, 8u);
}

void tst_RemoteDevice::resourceKeysReadTheirOwnSave_data()
{
    OldStreams::addFormRows();
}

void tst_RemoteDevice::resourceKeysReadTheirOwnSave()
{
    QFETCH(bool, binary);
    ResourceKeys keys;
    keys.keys = {{1, QStringLiteral("one")}, {0xFFFFFFFF, QStringLiteral("last")}};
    const auto loaded = OldStreams::roundTrip(keys, binary);
    QVERIFY(loaded->keys == keys.keys);
    const auto stored = readAt<ResourceKeys>(275, [](OutStream &out) {
        // This leading word is not the number of keys: it is 99, while the table after it
        // announces 1 and holds key 4 alone.
        out << quint32(99);
        out.writeOpeningTag(8, true);
        out << quint32(1) << quint32(4) << QStringLiteral("four");
        out.writeClosingTag(8);
    });
    QCOMPARE(stored->keys.at(4), QStringLiteral("four"));
}

// Supplies main() with a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is declared in a source file, not a header.
QTEST_GUILESS_MAIN(tst_RemoteDevice)
#include "tst_remotedevice.moc"
