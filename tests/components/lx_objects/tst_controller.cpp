/*
 * Checks how a Controller is read from many stream versions, stored in the current form, cloned
 * and given a display name. The write helpers put out the parts in stream order: head,
 * replications, serial block, then the fields of the kind, which a test writes itself, and last
 * the tail. One version number has to go to the helpers and to readAt(), or the two sides disagree
 * about the layout. Old placements do not stay in the controller but land in a shared carry-over
 * table, which cleanup() empties after each test together with any database.
 */
#include "lx_objects/carryovertables.h"
#include "lx_objects/controller.h"
#include "lx_objects/draftellayout.h"
#include "lx_objects/importedprojectdatabase.h"
#include "lx_objects/lxobjectsregistry.h"

#include "oldstreams.h"

#include "archive/databases.h"
#include "archive/editing.h"
#include "archive/edittransaction.h"

#include <QtTest>

using OldStreams::readAt;

namespace {

// The largest quint32, 4294967295. A new controller has it in its three id fields as well as in
// commonValueB and serialOption.
constexpr quint32 None = quint32(-1);

// The common part up to the replications, in the layout of version v.
void writeHead(OutStream &out, quint16 v, quint8 kind, quint16 number = 4, const QString &name = QStringLiteral("C"))
{
    out << kind << quint32(600);
    // Read into commonValueB. Older streams go straight on to the number, and the field keeps
    // None.
    if (v >= 135)
        out << quint32(77);
    out << number << name;
}

// Each value is its key plus 10, so key 0 carries 10 and key 5 carries 15. A test can tell from
// the value alone which record it got.
void writeReplicationMap(OutStream &out, const QList<QPair<quint32, QString>> &entries)
{
    out.writeOpeningTag(8, true);
    out << quint32(entries.size());
    for (const auto &entry : entries) {
        out << entry.first;
        out.writeOpeningTag(407, true);
        out << entry.second << quint16(entry.first + 10);
        out.writeClosingTag(407);
    }
    out.writeClosingTag(8);
}

// The replications in the layout of version v: one serial, the dropped map or the record map.
void writeReplications(OutStream &out, quint16 v, const QString &serial = QStringLiteral("S1"))
{
    // Up to 137 there is just one serial, which the reader files under key 0 with the value 0.
    if (v <= 137) {
        out << serial;
    } else if (v <= 185) {
        // From 138 to 185 the map holds plain strings without records. The reader has to walk over
        // all three entries to stay in step, but keeps none of them: entry 0 remains with an empty
        // serial. The serial argument is therefore not written here.
        out.writeOpeningTag(8, true);
        out << quint32(3) << quint32(0) << QStringLiteral("a") << quint32(1) << QStringLiteral("b") << quint32(2)
            << QStringLiteral("c");
        out.writeClosingTag(8);
    } else {
        writeReplicationMap(out, {{0, serial}, {5, QStringLiteral("S5")}});
    }
}

// Fields 7-13 of the common part.
void writeSerialBlock(OutStream &out, quint16 v)
{
    // Read into commonValueC, which keeps its default of 2 in streams older than 81.
    if (v >= 81)
        out << quint32(3);
    // The baud rate is followed by three single bytes, of which the third is the parity. Their
    // values 7, 2 and 1 differ, so a swapped order shows.
    out << quint32(9600) << quint8(7) << quint8(2) << quint8(1) << quint32(5);
    // Each byte holds its own index. Finding 23 in the last one proves that all 24 were read and
    // nothing was skipped before them.
    for (int i = 0; i < 24; ++i)
        out << quint8(i);
}

void writeTail(OutStream &out, quint16 v)
{
    // The tail holds flagA, then flagB from 257, then flagC and flagD from 78. The newer flag
    // stands in the middle, so the gates cannot be put in order of version.
    out << true;
    if (v >= 257)
        out << true;
    if (v >= 78)
        out << true << false;
}

void writeOrvik(OutStream &out, quint16 v, const QString &name, qint32 rotation)
{
    // One placement in the old layout: the name from 77 on, then position, size, rotation, offset,
    // the two mask words 5 and 6, and four factors. The rotation is given as stored; the reader
    // multiplies it by 360.
    out.writeOpeningTag(258, true);
    if (v >= 77)
        out << name;
    out << QPointF(1, 2) << QSize(30, 40) << rotation << QPointF(3, 4) << quint32(5) << quint32(6) << 0.5f << 0.25f
        << 2.f << 1.f;
    out.writeClosingTag(258);
}

} // namespace

// Tests that need a database keep its number in m_db and leave the deletion to cleanup().
class tst_Controller : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void newControllerHasTheDefaults();
    void roundTrip_data();
    void roundTrip();
    void cloneCopiesEverythingButTheId();
    void replicationForms_data();
    void replicationForms();
    void commonGates_data();
    void commonGates();
    void kind1LegacyShort_data();
    void kind1LegacyShort();
    void kind2Gates_data();
    void kind2Gates();
    void kind4Gates();
    void kind5LegacyPlacements();
    void placementGates_data();
    void placementGates();
    void unknownKindHasNoBlock();
    void wrongReplicationTagFails();
    void displayName_data();
    void displayName();
    void displayNameOfMissingController();

private:
    // A value of -1 means that the current test has created no database.
    int m_db = -1;
};

void tst_Controller::initTestCase()
{
    registerLxObjectClasses();
}

// Qt Test calls this after each test and each data row, also when a check has failed and left the
// test early. Deleting the database at the end of a test would miss that case.
void tst_Controller::cleanup()
{
    // Reading an old controller of kind 4 or 5 fills a table that outlives the test. Left there,
    // its entries would be counted by the next test that calls takeAll().
    CarryOver::clearAll();
    if (m_db >= 0 && Archive::databaseExists(m_db))
        Archive::deleteDatabase(m_db);
    // Resetting the number keeps the next test, which may create no database, from deleting by an
    // old number.
    m_db = -1;
}

void tst_Controller::newControllerHasTheDefaults()
{
    Controller c;
    QCOMPARE(c.typeId(), 111u);
    QCOMPARE(c.kind(), quint8(0));
    QCOMPARE(c.commonValueA, 512u);
    QCOMPARE(c.commonValueB, None);
    QCOMPARE(c.commonValueC, 2u);
    QCOMPARE(c.serialBaudRate, 38400u);
    QCOMPARE(c.serialOption, None);
    QVERIFY(c.transientFlag);
    QCOMPARE(c.videoPixelMatrixId(), None);
    QCOMPARE(c.pixtureContainerId(), None);
    QCOMPARE(c.linkedControllerId(), None);
    QVERIFY(!c.hasVideoOutput());
    // Setting the kind also lays out the block of values for it. For kind 3 that is 22 slots,
    // which start at 0.
    c.setKind(3);
    QCOMPARE(int(c.kindBlock().size()), 22);
    for (quint32 value : c.kindBlock())
        QCOMPARE(value, 0u);
}

void tst_Controller::roundTrip_data()
{
    QTest::addColumn<bool>("binary");
    QTest::addColumn<int>("kind");
    // Kind 9 stands for a kind without a block of its own. With seven kinds and two forms this
    // makes 14 rows.
    for (int kind : {1, 2, 3, 4, 5, 6, 9}) {
        QTest::addRow("binary kind %d", kind) << true << kind;
        QTest::addRow("text kind %d", kind) << false << kind;
    }
}

void tst_Controller::roundTrip()
{
    QFETCH(bool, binary);
    QFETCH(int, kind);
    Controller c;
    c.setKind(quint8(kind));
    c.setNumber(42);
    // The quotation marks make the text form deal with a character that could also end a string.
    c.setName(QStringLiteral("Stage \"left\""));
    c.setReplication(0, {QStringLiteral("A-1"), 3});
    // 65535 is the largest value the 16-bit field can hold, and key 9 leaves a gap after key 0.
    c.setReplication(9, {QStringLiteral("B-2"), 65535});
    c.commonValueA = 1;
    c.commonValueB = 2;
    c.commonValueC = 3;
    c.serialParity = 2;
    c.byteTriples[23] = 200;
    // Only B and D are set, while A and C stay false. As neighbours in the stream then differ,
    // flags read in the wrong order are noticed.
    c.flagB = true;
    c.flagD = true;
    // Values that keep their bits in each field's width: booleans 1, bytes below 256.
    for (int i = 0; i < int(c.kindBlock().size()); ++i)
        c.setKindValue(i, quint32(i % 2));
    const std::unique_ptr<Controller> loaded = OldStreams::roundTrip(c, binary);
    QVERIFY(loaded);
    QCOMPARE(int(loaded->kind()), kind);
    QCOMPARE(loaded->number(), quint16(42));
    QCOMPARE(loaded->name(), c.name());
    QVERIFY(loaded->replications() == c.replications());
    QCOMPARE(loaded->commonValueA, 1u);
    QCOMPARE(loaded->commonValueB, 2u);
    QCOMPARE(loaded->commonValueC, 3u);
    QCOMPARE(loaded->serialParity, 2);
    QVERIFY(loaded->byteTriples == c.byteTriples);
    QVERIFY(loaded->kindBlock() == c.kindBlock());
    QVERIFY(!loaded->flagA);
    QVERIFY(loaded->flagB);
    QVERIFY(!loaded->flagC);
    QVERIFY(loaded->flagD);
}

void tst_Controller::cloneCopiesEverythingButTheId()
{
    Controller c;
    c.setObjectId(5);
    c.setKind(2);
    c.setKindValue(9, 17); // the video pixel matrix
    c.setReplication(3, {QStringLiteral("X"), 1});
    // The default is true, so a false in the copy can only come from the original.
    c.transientFlag = false;
    c.flagC = true;
    std::unique_ptr<Controller> copy(c.clone());
    QCOMPARE(copy->objectId(), Archive::NoObject);
    QCOMPARE(copy->videoPixelMatrixId(), 17u);
    QVERIFY(copy->kindBlock() == c.kindBlock());
    QVERIFY(copy->replications() == c.replications());
    QVERIFY(!copy->transientFlag);
    QVERIFY(copy->flagC);
    // Changing the original after cloning shows that the copy has a map of its own.
    c.setReplication(3, {QStringLiteral("Y"), 2});
    QCOMPARE(copy->replications().at(3).serial, QStringLiteral("X"));
}

// The versions stand on both sides of the two changes, 137 to 138 and 185 to 186. Entry 0 exists
// in each row, also where the old map is dropped. At 186 the value 10 is key 0 plus 10, and key 5
// is the second entry.
void tst_Controller::replicationForms_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<QString>("serial0");
    QTest::addColumn<quint16>("value0");
    QTest::addColumn<int>("entries");
    QTest::newRow("137: one serial") << 137 << "S1" << quint16(0) << 1;
    QTest::newRow("138: old map dropped") << 138 << "" << quint16(0) << 1;
    QTest::newRow("150: old map of three dropped") << 150 << "" << quint16(0) << 1;
    QTest::newRow("185: old map dropped") << 185 << "" << quint16(0) << 1;
    QTest::newRow("186: record map") << 186 << "S1" << quint16(10) << 2;
}

void tst_Controller::replicationForms()
{
    QFETCH(int, version);
    QFETCH(QString, serial0);
    QFETCH(quint16, value0);
    QFETCH(int, entries);
    const quint16 v = quint16(version);
    const auto c = readAt<Controller>(v, [&](OutStream &out) {
        writeHead(out, v, 6);
        writeReplications(out, v);
        writeSerialBlock(out, v);
        // The block of kind 6 has the same fields in each version tested here, so only the
        // replications differ between the rows. If they were read wrongly, the fields after them
        // would be out of step too.
        out << quint8(1) << quint8(2) << quint32(3) << quint32(4) << true << false << quint32(5);
        writeTail(out, v);
    });
    QCOMPARE(int(c->replications().size()), entries);
    QCOMPARE(c->replications().at(0).serial, serial0);
    QCOMPARE(c->replications().at(0).value, value0);
    // replicationEntries() gives just the serials by key and has to agree with the full records.
    QCOMPARE(c->replicationEntries().value(0), serial0);
}

// The rows stand in pairs around the gates at 78, 81, 135 and 257. Each column changes at one of
// them only, so a failing row points to the gate that is wrong.
void tst_Controller::commonGates_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<quint32>("valueB");
    QTest::addColumn<quint32>("valueC");
    QTest::addColumn<bool>("flagB");
    QTest::addColumn<bool>("flagC");
    QTest::newRow("77") << 77 << None << 2u << false << false;
    QTest::newRow("78") << 78 << None << 2u << false << true;
    QTest::newRow("80") << 80 << None << 2u << false << true;
    QTest::newRow("81") << 81 << None << 3u << false << true;
    QTest::newRow("134") << 134 << None << 3u << false << true;
    QTest::newRow("135") << 135 << 77u << 3u << false << true;
    QTest::newRow("256") << 256 << 77u << 3u << false << true;
    QTest::newRow("257") << 257 << 77u << 3u << true << true;
}

void tst_Controller::commonGates()
{
    QFETCH(int, version);
    QFETCH(quint32, valueB);
    QFETCH(quint32, valueC);
    QFETCH(bool, flagB);
    QFETCH(bool, flagC);
    const quint16 v = quint16(version);
    const auto c = readAt<Controller>(v, [&](OutStream &out) {
        // Kind 0 has no block, so the tail follows the serial block directly.
        writeHead(out, v, 0);
        writeReplications(out, v);
        writeSerialBlock(out, v);
        writeTail(out, v);
    });
    QCOMPARE(c->commonValueA, 600u);
    QCOMPARE(c->commonValueB, valueB);
    QCOMPARE(c->commonValueC, valueC);
    QCOMPARE(c->serialBaudRate, 9600u);
    QCOMPARE(c->serialParity, 1);
    QCOMPARE(c->byteTriples[23], quint8(23));
    QVERIFY(c->flagA);
    QCOMPARE(c->flagB, flagB);
    QCOMPARE(c->flagC, flagC);
    // The tail writes false for flagD right after the true for flagC, so this fails if the two are
    // swapped.
    QVERIFY(!c->flagD);
}

// Two old fields come and go with the version. The legacy word is there up to 111 and again from
// 120 to 124, so one upper limit would not describe it. The legacy short is written in the rows
// 153, 160 and 185.
void tst_Controller::kind1LegacyShort_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<bool>("legacyWord");
    QTest::addColumn<bool>("legacyShort");
    QTest::newRow("103: no 104 fields, legacy word") << 103 << true << false;
    QTest::newRow("111: legacy word") << 111 << true << false;
    QTest::newRow("112: neither") << 112 << false << false;
    QTest::newRow("120: legacy word again") << 120 << true << false;
    QTest::newRow("124: legacy word") << 124 << true << false;
    QTest::newRow("125: neither") << 125 << false << false;
    QTest::newRow("153: legacy short") << 153 << false << true;
    QTest::newRow("160: legacy short") << 160 << false << true;
    QTest::newRow("185: legacy short") << 185 << false << true;
    QTest::newRow("275: neither") << 275 << false << false;
}

void tst_Controller::kind1LegacyShort()
{
    QFETCH(int, version);
    QFETCH(bool, legacyWord);
    QFETCH(bool, legacyShort);
    const quint16 v = quint16(version);
    const auto c = readAt<Controller>(v, [&](OutStream &out) {
        writeHead(out, v, 1);
        writeReplications(out, v);
        writeSerialBlock(out, v);
        out << quint8(1) << quint8(2);
        // These two fields start at 104. Without them slot 2 of the block stays 0, as the check
        // for 103 expects.
        if (v >= 104)
            out << quint16(3) << quint16(4);
        out << true;
        if (v >= 126)
            out << false;
        out << true << quint32(8) << quint32(9);
        // The word stands directly before the linked controller id. A reader that did not skip it
        // would take 0xDEAD for the id, and one that skipped it in a version without it would
        // swallow the 12.
        if (legacyWord)
            out << quint32(0xDEAD);
        if (legacyShort)
            out << quint16(4711);
        out << quint32(12) << quint8(11) << quint16(12) << quint8(13) << quint16(14) << quint16(15) << quint8(16)
            << quint16(17) << quint8(18);
        writeTail(out, v);
    });
    QCOMPARE(c->linkedControllerId(), 12u);
    // The legacy short is not kept in the block but becomes the value of replication 0, whose map
    // was dropped in these versions. Without it the value is 0 + 10 = 10 from the record map at
    // 186 and later, and 0 before.
    QCOMPARE(c->replications().at(0).value, quint16(legacyShort ? 4711 : (v >= 186 ? 10 : 0)));
    QCOMPARE(c->kindBlock()[2], v >= 104 ? 3u : 0u);
    QCOMPARE(c->kindBlock()[5], v >= 126 ? 0u : 1u); // absent: true
    // The last slot gets the last field written, so 18 here means that the whole block was read in
    // step.
    QCOMPARE(c->kindBlock().back(), 18u);
}

void tst_Controller::kind2Gates_data()
{
    QTest::addColumn<int>("version");
    QTest::newRow("55") << 55;
    QTest::newRow("56") << 56;
    QTest::newRow("62") << 62;
    QTest::newRow("63") << 63;
    QTest::newRow("68") << 68;
    QTest::newRow("69") << 69;
    QTest::newRow("122: legacy word") << 122;
    QTest::newRow("134") << 134;
    QTest::newRow("192") << 192;
}

void tst_Controller::kind2Gates()
{
    QFETCH(int, version);
    const quint16 v = quint16(version);
    // The second field is missing at 55 and once more at 62 alone, while 56 and 63 have it. The
    // version 62 is thus an exception and not the start of a range.
    const bool second = v > 55 && v != 62;
    const auto c = readAt<Controller>(v, [&](OutStream &out) {
        writeHead(out, v, 2);
        writeReplications(out, v);
        writeSerialBlock(out, v);
        out << quint8(1);
        // Writes false because a missing field comes out as 1; slot 1 then tells whether the field
        // was read or filled in.
        if (second)
            out << false;
        out << quint32(3) << quint8(4) << quint8(5) << quint8(6) << quint32(7) << quint32(8);
        // Present up to 111 and from 120 to 124, the same ranges as for kind 1. The row 122 covers
        // the second range.
        if (v <= 111 || (v >= 120 && v <= 124))
            out << quint32(0xDEAD); // the legacy word
        // The two negative numbers are held as quint32 in the block: -11 becomes 4294967285. The
        // check has to cast back to qint32 to see the sign again.
        out << true << quint32(33) << qint32(-11) << qint32(-12) << quint16(13);
        if (v >= 134)
            out << quint8(14);
        out << quint8(15) << quint16(16);
        if (v >= 192)
            out << quint8(17);
        if (v >= 69)
            out << true << quint16(800) << quint16(600);
        writeTail(out, v);
    });
    const std::vector<quint32> &b = c->kindBlock();
    QCOMPARE(c->videoPixelMatrixId(), 33u);
    QCOMPARE(b[1], second ? 0u : 1u);
    QCOMPARE(qint32(b[10]), -11);
    QCOMPARE(b[13], v >= 134 ? 14u : 0u);
    // Slots for fields that a version lacks are filled with values other than 0 here: 100 before
    // 192, and 1920 and 1080 before 69. Loading an old controller must set them, not leave them
    // empty.
    QCOMPARE(b[16], v >= 192 ? 17u : 100u);
    QCOMPARE(b[17], v >= 69 ? 1u : 0u);
    QCOMPARE(b[18], v >= 69 ? 800u : 1920u);
    QCOMPARE(b[19], v >= 69 ? 600u : 1080u);
}

void tst_Controller::kind4Gates()
{
    // At 65 a kind 4 block consists of the legacy word and the container id alone, so nearly all
    // its slots must get their defaults.
    const quint16 v = 65;
    const auto c = readAt<Controller>(v, [&](OutStream &out) {
        writeHead(out, v, 4);
        writeReplications(out, v);
        writeSerialBlock(out, v);
        out << quint32(0xDEAD); // legacy word without fields 1-3
        out << quint32(21);     // the pixture container
        out.writeOpeningTag(8, true);
        // The version lies within the range that has placements, so the map must be written even
        // with no entries; the tail is read only after it.
        out << quint32(0);
        out.writeClosingTag(8);
        writeTail(out, v);
    });
    const std::vector<quint32> &b = c->kindBlock();
    QCOMPARE(b[0], 1u);
    QCOMPARE(b[1], 0u);
    QCOMPARE(b[2], 0u);
    QCOMPARE(b[3], 1u);
    QCOMPARE(b[4], 0u);
    QCOMPARE(b[7], 1u);
    QCOMPARE(b[9], 0u);
    // 0xFFFF is 65535, the largest 16-bit value, and stands here for a field that the stream does
    // not have.
    QCOMPARE(b[10], 0xFFFFu);
    QCOMPARE(b[11], 100u);
    QCOMPARE(c->pixtureContainerId(), 21u);
    QVERIFY(!c->hasVideoOutput());
}

void tst_Controller::kind5LegacyPlacements()
{
    const quint16 v = 100;
    const auto c = readAt<Controller>(
        v,
        [&](OutStream &out) {
            writeHead(out, v, 5);
            writeReplications(out, v);
            writeSerialBlock(out, v);
            // For kind 5 the legacy word comes after the first three fields, not at the start as
            // in the kind 4 block above.
            out << quint8(2) << quint32(3) << quint32(4) << quint32(0xDEAD) << false;
            out << quint8(10) << quint16(11) << quint32(12);
            out.writeOpeningTag(8, true);
            // Two placements follow under the keys 0 and 3. Each key is a single byte directly
            // before its record.
            out << quint32(2) << quint8(0);
            writeOrvik(out, v, QStringLiteral("left"), 2);
            out << quint8(3);
            writeOrvik(out, v, QStringLiteral("right"), -1);
            out.writeClosingTag(8);
            writeTail(out, v);
        },
        7);
    QCOMPARE(c->pixtureContainerId(), 12u);
    // The reader puts the placements into the table under the pair of controller id and placement
    // key. The 7 in the lookups below is the id passed as the last argument of readAt().
    const auto placements = CarryOver::legacyControllerPlacements().takeAll();
    QCOMPARE(int(placements.size()), 2);
    const Orvik &left = placements.at({7u, quint8(0)});
    QCOMPARE(left.name, QStringLiteral("left"));
    // The stored rotation 2 becomes 2 * 360 = 720. The second placement gives -1 * 360 = -360, so
    // the sign has to survive.
    QCOMPARE(left.rotation, 720);
    QCOMPARE(left.size, QSize(30, 40));
    QCOMPARE(left.offset, QPointF(3, 4));
    QCOMPARE(left.maskParamB, 6u);
    QCOMPARE(left.factors[2], 2.f);
    QCOMPARE(placements.at({7u, quint8(3)}).rotation, -360);
    // takeAll() empties the table, so the same placements cannot be collected twice.
    QCOMPARE(CarryOver::legacyControllerPlacements().size(), size_t(0));
}

void tst_Controller::placementGates_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<bool>("placements");
    QTest::newRow("61: before the placements") << 61 << false;
    QTest::newRow("62: first with placements") << 62 << true;
    QTest::newRow("171: last with placements") << 171 << true;
    QTest::newRow("172: after the placements") << 172 << false;
}

// A kind 4 controller stores its placements between the two gates only; a wrong gate reads the
// tail as a placement map or leaves the map unread.
void tst_Controller::placementGates()
{
    QFETCH(int, version);
    QFETCH(bool, placements);
    const quint16 v = quint16(version);
    const auto c = readAt<Controller>(
        v,
        [&](OutStream &out) {
            writeHead(out, v, 4);
            writeReplications(out, v);
            writeSerialBlock(out, v);
            // Below 66 the block has just these two words, which applies to the rows 61 and 62.
            // The rows 171 and 172 use the longer layout, so each pair differs only in whether the
            // map is written.
            if (v < 66)
                out << quint32(0xDEAD) << quint32(21); // the legacy word, the pixture container
            else
                out << quint8(2) << quint32(3) << quint32(4) << false << false << qint32(0) << qint32(0)
                    << quint16(1) << quint8(0) << quint8(10) << quint16(11) << quint32(21);
            if (placements) {
                out.writeOpeningTag(8, true);
                out << quint32(1) << quint8(1);
                writeOrvik(out, v, QStringLiteral("only"), 90);
                out.writeClosingTag(8);
            }
            writeTail(out, v);
        },
        7);
    QCOMPARE(c->pixtureContainerId(), 21u);
    // flagA is the first value after the placements. It comes out true only if the reader finished
    // the map, or left it out, at the right place.
    QVERIFY(c->flagA);
    const auto carried = CarryOver::legacyControllerPlacements().takeAll();
    QCOMPARE(int(carried.size()), placements ? 1 : 0);
    if (placements)
        QCOMPARE(carried.at({7u, quint8(1)}).size, QSize(30, 40));
}

// A kind the program does not know must still load: it keeps its number and an empty block. flagA
// directly follows the place of the block, so it shows that nothing was read there.
void tst_Controller::unknownKindHasNoBlock()
{
    Controller c;
    c.setKind(9);
    c.flagA = true;
    QVERIFY(c.kindBlock().empty());
    const auto loaded = OldStreams::roundTrip(c, true);
    QCOMPARE(loaded->kind(), quint8(9));
    QVERIFY(loaded->flagA);
}

void tst_Controller::wrongReplicationTagFails()
{
    // Any version from 186 on would do, since the record map with its inner tags is needed here.
    const quint16 v = 200;
    const auto fields = [&](OutStream &out) {
        writeHead(out, v, 6);
        out.writeOpeningTag(8, true);
        out << quint32(1) << quint32(0);
        // The reader expects the tag 407 for a replication record and finds 258. It must stop at
        // this point, so the tags left open after it do not matter.
        out.writeOpeningTag(258, true);
    };
    const QString error = OldStreams::streamError([&] { readAt<Controller>(v, fields); });
    QCOMPARE(error, QStringLiteral("Tag mismatch when trying to read opening tag Controller"));
}

// The expected text is built from up to three parts: the number and a colon if a prefix is wanted,
// the own name or a default made with the number, and a model in brackets that depends on kind and
// brand. Kind 6 has a default name of its own. With brand 3 the model is left out: a kind 4
// controller shows its plain name there, but a model with brand 0.
void tst_Controller::displayName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("number");
    QTest::addColumn<bool>("prefix");
    QTest::addColumn<int>("brand");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("usedDefault");
    QTest::newRow("touch device, prefix, no model") << "" << 6 << 12 << true << 3 << "12: Touch Device 12" << true;
    QTest::newRow("default name") << "" << 1 << 3 << false << 3 << "Controller 3" << true;
    QTest::newRow("own name, prefix") << "Stage left" << 4 << 3 << true << 3 << "3: Stage left" << false;
    QTest::newRow("model of brand 0") << "Roof" << 4 << 1 << false << 0 << "Roof (GVJ)" << false;
    QTest::newRow("model of brand 1") << "" << 5 << 2 << true << 1 << "2: Controller 2 (Kolvar Pro)" << true;
    QTest::newRow("brand beyond 2 counts as 0") << "Roof" << 3 << 1 << false << 7 << "Roof (WDK)" << false;
}

void tst_Controller::displayName()
{
    QFETCH(QString, name);
    QFETCH(int, kind);
    QFETCH(int, number);
    QFETCH(bool, prefix);
    QFETCH(int, brand);
    QFETCH(QString, expected);
    QFETCH(bool, usedDefault);
    m_db = ImportedProjectDatabase::create();
    Archive::ObjectId id = 4;
    {
        // The inner block ends the transaction before the name is looked up. The controller has to
        // be committed by then, as controllerDisplayName() finds it only through the id and the
        // database number.
        Archive::EditTransaction transaction(m_db);
        auto *c = new Controller;
        c->setKind(quint8(kind));
        c->setNumber(quint16(number));
        c->setName(name);
        Archive::addObject(DraftelArray::Controller, id, Archive::ObjectPtr<>(c), m_db);
        transaction.commit();
    }
    // Starts with the opposite of the expected value, so the check also fails if the function
    // never writes the flag.
    bool used = !usedDefault;
    QCOMPARE(controllerDisplayName(int(id), prefix, quint8(brand), &used, m_db), expected);
    QCOMPARE(used, usedDefault);
    // The flag is optional: with a null pointer the function must return the same text.
    QCOMPARE(controllerDisplayName(int(id), prefix, quint8(brand), nullptr, m_db), expected);
}

void tst_Controller::displayNameOfMissingController()
{
    m_db = ImportedProjectDatabase::create();
    bool used = true;
    // An invalid id and one that does not exist in the new database both give an empty text, even
    // though a prefix was asked for.
    QCOMPARE(controllerDisplayName(-1, true, 0, &used, m_db), QString());
    QCOMPARE(controllerDisplayName(3, true, 0, &used, m_db), QString());
    QVERIFY(used);
}

QTEST_GUILESS_MAIN(tst_Controller)
#include "tst_controller.moc"
