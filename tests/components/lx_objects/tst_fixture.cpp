/*
 * Tests how fixtures, their elements, instances, groups, functions and model specs are read and
 * written, along with a few lookups on them. Round-trip tests write an object in binary or text
 * form and compare the copy read back. Legacy tests write the fields by hand as an older format
 * version had them, then read them with that version number. Old data that the present classes do
 * not hold goes into the CarryOver tables under the object's id. Those tables outlive a single
 * test, so cleanup() empties them.
 */
#include "lx_objects/carryovertables.h"
#include "lx_objects/draftellayout.h"
#include "lx_objects/fixture.h"
#include "lx_objects/fixtureelement.h"
#include "lx_objects/fixtureinstance.h"
#include "lx_objects/fixturemodel.h"
#include "lx_objects/function.h"
#include "lx_objects/group.h"
#include "lx_objects/importedprojectdatabase.h"
#include "lx_objects/lxobjectsregistry.h"

#include "oldfixtures.h"
#include "oldstreams.h"

#include "archive/databases.h"
#include "archive/editing.h"
#include "archive/edittransaction.h"

#include <QtTest>

using OldFixtures::Channels;
using OldFixtures::Positions;
using OldFixtures::writeLegacyElement;
using OldFixtures::writeSpec;
using OldFixtures::writeUintVector;
using OldStreams::readAt;

namespace {

// Writes a list with one patch: the count under tag 9, then the record under tag 129. The tags
// must close in reverse order. The first number, 3, comes back as the patch's target in
// legacyElement().
void writePatches(OutStream &out)
{
    out.writeOpeningTag(9, true);
    out << quint32(1);
    out.writeOpeningTag(129, true);
    out << quint32(3) << quint32(256) << quint16(1) << quint16(2);
    out.writeClosingTag(129);
    out.writeClosingTag(9);
}

// Builds a key from its raw bytes, so that a test can state the exact layout it expects.
FixOrGroupKey keyOf(std::array<quint8, 8> bytes)
{
    FixOrGroupKey key;
    key.bytes = bytes;
    return key;
}

} // namespace

class tst_Fixture : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void functionFlags_data();
    void functionFlags();
    void functionRoundTrip_data();
    void functionRoundTrip();
    void fixtureRoundTrip_data();
    void fixtureRoundTrip();
    void legacyFixture();
    void legacyDaliFixture();
    void daliKeyedBytes_data();
    void daliKeyedBytes();
    void daliKeyedBytesBeyondTheStoredCount();
    void elementRoundTrip_data();
    void elementRoundTrip();
    void legacyElement();
    void instanceRoundTrip_data();
    void instanceRoundTrip();
    void groupRoundTrip_data();
    void groupRoundTrip();
    void groupKeyForms_data();
    void groupKeyForms();
    void groupMembers();
    void modelKeyForms_data();
    void modelKeyForms();
    void specName_data();
    void specName();
    void specForms_data();
    void specForms();
    void footprint_data();
    void footprint();
    void elementIndex();
    void daliDeviceClass_data();
    void daliDeviceClass();

private:
    // -1 while no database exists. cleanup() deletes the database, so it goes away even when a
    // check ends the test early.
    int m_db = -1;
};

void tst_Fixture::initTestCase()
{
    registerLxObjectClasses();
}

void tst_Fixture::cleanup()
{
    CarryOver::clearAll();
    if (m_db >= 0 && Archive::databaseExists(m_db))
        Archive::deleteDatabase(m_db);
    m_db = -1;
}

// The byte in the stream is 7 in each row, so an expected 7 means the stored value was kept and
// another number means the reader replaced it. The rows sit on both sides of the limits: id 0 gets
// 1 in versions 6 and 184 but not in 5 and 185, and id 6 gets 128 in 178 but not in 179.
void tst_Fixture::functionFlags_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<quint32>("id");
    QTest::addColumn<int>("expected");
    QTest::newRow("5, id 0: stored") << 5 << 0u << 7;
    QTest::newRow("6, id 0: 1") << 6 << 0u << 1;
    QTest::newRow("100, id 0: 1") << 100 << 0u << 1;
    QTest::newRow("184, id 0: 1") << 184 << 0u << 1;
    QTest::newRow("185, id 0: stored") << 185 << 0u << 7;
    QTest::newRow("100, id 5: 128") << 100 << 5u << 128;
    QTest::newRow("178, id 6: 128") << 178 << 6u << 128;
    QTest::newRow("179, id 6: stored") << 179 << 6u << 7;
    QTest::newRow("100, id 7: stored") << 100 << 7u << 7;
    QTest::newRow("275, id 0: stored") << 275 << 0u << 7;
}

void tst_Fixture::functionFlags()
{
    QFETCH(int, version);
    QFETCH(quint32, id);
    QFETCH(int, expected);
    // The object id goes in with the stream because the flags depend on it as well as on the
    // version.
    const auto f = readAt<Function>(
        quint16(version), [](OutStream &out) { out << QStringLiteral("Hue") << quint8(7); }, id);
    QCOMPARE(f->name, QStringLiteral("Hue"));
    QCOMPARE(f->functionFlags, expected);
}

void tst_Fixture::functionRoundTrip_data()
{
    OldStreams::addFormRows();
}

void tst_Fixture::functionRoundTrip()
{
    QFETCH(bool, binary);
    Function f;
    f.name = QStringLiteral("Warm White");
    // Above 127 on purpose: read as a signed byte, 200 would come back as -56.
    f.functionFlags = 200;
    const auto loaded = OldStreams::roundTrip(f, binary, 9);
    QCOMPARE(loaded->name, f.name);
    QCOMPARE(loaded->functionFlags, 200);
    std::unique_ptr<Function> copy(f.clone());
    QCOMPARE(copy->functionFlags, 200);
}

void tst_Fixture::fixtureRoundTrip_data()
{
    QTest::addColumn<bool>("binary");
    QTest::addColumn<bool>("dali");
    QTest::newRow("binary") << true << false;
    QTest::newRow("binary DALI") << true << true;
    QTest::newRow("text") << false << false;
    QTest::newRow("text DALI") << false << true;
}

void tst_Fixture::fixtureRoundTrip()
{
    QFETCH(bool, binary);
    QFETCH(bool, dali);
    Fixture f;
    f.number = 12;
    f.name = QStringLiteral("Wash");
    f.fixtureModelId = 3;
    f.elementIds = {4, 5, 6};
    f.positionElementIds = {6, 5, 4};
    // The second entry is a default one, which does not survive storage unchanged: its kind comes
    // back as 0.
    f.patchMap = {PatchMapEntry{2, 300}, PatchMapEntry()};
    f.scale = 0x18000;
    f.flagB = true;
    f.daliValue = 9;
    f.isDali = dali;
    // Filled in for both kinds of fixture. After the round trip a fixture that is not DALI must
    // come back with default properties, while clone() copies them whatever isDali says.
    f.daliProperties.daliNumber = 17;
    // The negative key and the value above 127 show that keys are stored with a sign and bytes
    // without one.
    f.daliProperties.daliKeyedBytes = {{1, 2}, {-5, 200}};
    f.daliProperties.daliFlag = true;
    const auto loaded = OldStreams::roundTrip(f, binary, 2);
    QCOMPARE(loaded->number, quint16(12));
    QCOMPARE(loaded->name, f.name);
    QCOMPARE(loaded->fixtureModelId, 3u);
    QVERIFY(loaded->elementIds == f.elementIds);
    QVERIFY(loaded->positionElementIds == f.positionElementIds);
    QCOMPARE(loaded->patchMap[0].entryKind, 2);
    QCOMPARE(loaded->patchMap[0].entryValue, quint16(300));
    QCOMPARE(loaded->patchMap[1].entryKind, 0); // 256 does not fit the stored byte
    QCOMPARE(loaded->scale, 0x18000u);
    QVERIFY(loaded->flagB);
    QCOMPARE(loaded->daliValue, quint16(9));
    QCOMPARE(loaded->isDali, dali);
    QVERIFY(loaded->daliProperties == (dali ? f.daliProperties : DaliFixtureProperties()));
    std::unique_ptr<Fixture> copy(f.clone());
    QVERIFY(copy->daliProperties == f.daliProperties);
    QVERIFY(copy->elementIds == f.elementIds);
    // The current form refers to its model by id, so reading it must leave no spec in the
    // carry-over table.
    QCOMPARE(CarryOver::legacyFixtureSpecs().size(), size_t(0));
}

// In version 61 the fixture holds its whole model spec, under tag 121, in place of a model id. The
// reader leaves fixtureModelId at 0xFFFFFFFF and files the spec and the texts under the fixture's
// id, 33.
void tst_Fixture::legacyFixture()
{
    // The same version goes to readAt() and writeSpec(), because the layout of a spec depends on
    // it.
    const quint16 v = 61;
    const auto f = readAt<Fixture>(
        v,
        [&](OutStream &out) {
            out << quint16(8) << QStringLiteral("Old");
            out.writeOpeningTag(121, true);
            writeSpec(out, v, QStringLiteral("Par"), 1, 0x34);
            out.writeClosingTag(121);
            writeUintVector(out, {1, 2});
            writeUintVector(out, {2, 1});
            out.writeOpeningTag(8, true);
            // A count of 2, then pairs of number and text. The numbers are not in ascending order,
            // and the texts are looked up by them, not by position.
            out << quint32(2) << quint32(4) << QStringLiteral("four") << quint32(1) << QStringLiteral("one");
            out.writeClosingTag(8);
            OldStreams::writeEmptyContainer(out, 6);
            out << quint32(65536) << true;
        },
        33);
    QCOMPARE(f->number, quint16(8));
    QCOMPARE(f->fixtureModelId, 0xFFFFFFFFu);
    QVERIFY(!f->isDali);
    // 0x34 was written as part of the spec, so the fixture takes this value over from there.
    QCOMPARE(f->daliValue, quint16(0x34));
    QVERIFY(f->flagC);
    QVERIFY(!f->flagA && !f->flagB);
    const auto spec = CarryOver::legacyFixtureSpecs().value(33);
    QVERIFY(spec);
    QCOMPARE(spec->name, QStringLiteral("Par"));
    const auto texts = CarryOver::legacyFixtureTexts().value(33);
    QVERIFY(texts);
    QCOMPARE(texts->value(4), QStringLiteral("four"));
    QCOMPARE(texts->size(), 2);
}

// Covers the DALI block, which follows the other fixture fields under tag 199 in version 61.
void tst_Fixture::legacyDaliFixture()
{
    const quint16 v = 61;
    const auto f = readAt<Fixture>(
        v,
        [&](OutStream &out) {
            out << quint16(8) << QStringLiteral("Dali");
            out.writeOpeningTag(121, true);
            writeSpec(out, v, QStringLiteral("Ballast"), 9, 0x12);
            out.writeClosingTag(121);
            writeUintVector(out, {});
            writeUintVector(out, {});
            OldStreams::writeEmptyContainer(out, 8);
            OldStreams::writeEmptyContainer(out, 6);
            out << quint32(65536) << false;
            out.writeOpeningTag(199, true);
            // The number 4, then a single byte with no count or key. The reader files 77 under key
            // 1, as daliKeyedBytes() also checks for version 165.
            out << quint32(4) << quint8(77);
            // Byte i has the value i, so a shift by one position would show in the check of the
            // last one.
            for (int i = 0; i < 7; ++i)
                out << quint8(i);
            out << true;
            out.writeClosingTag(199);
        },
        5);
    QVERIFY(f->isDali);
    QCOMPARE(f->daliValue, quint16(0x12));
    QCOMPARE(f->daliProperties.daliNumber, 4);
    QCOMPARE(f->daliProperties.daliKeyedBytes.at(1), quint8(77));
    QCOMPARE(f->daliProperties.daliBytes[6], quint8(6));
    QVERIFY(f->daliProperties.daliFlag);
}

void tst_Fixture::daliKeyedBytes_data()
{
    QTest::addColumn<int>("version");
    QTest::newRow("165: one byte under key 1") << 165;
    QTest::newRow("166: counted map") << 166;
}

void tst_Fixture::daliKeyedBytes()
{
    QFETCH(int, version);
    DaliFixtureProperties properties;
    properties.daliKeyedBytes[9] = 9; // emptied by the reader
    OldStreams::readValueAt(
        quint16(version),
        [&](OutStream &out) {
            // All bits set must read back as the signed number -1.
            out << quint32(0xFFFFFFFF);
            // From version 166 a one-byte count comes first, then pairs of key and byte: 3 with 30
            // and 1 with 10. Before that there is just one byte. Both forms put 10 under key 1, so
            // one check serves both, and the size of 2 or 1 shows that the old key 9 is gone.
            if (version >= 166)
                out << quint8(2) << quint32(3) << quint8(30) << quint32(1) << quint8(10);
            else
                out << quint8(10);
            for (int i = 0; i < 7; ++i)
                out << quint8(i + 1);
            out << false;
        },
        [&](InStream &in) { properties.load(in); });
    QCOMPARE(properties.daliNumber, -1);
    QCOMPARE(properties.daliKeyedBytes.at(1), quint8(10));
    QCOMPARE(int(properties.daliKeyedBytes.size()), version >= 166 ? 2 : 1);
}

// The keyed bytes are preceded by a one-byte count, in which 256 would wrap to 0. With 256 entries
// the stream must fail with an error instead of losing them.
void tst_Fixture::daliKeyedBytesBeyondTheStoredCount()
{
    Fixture f;
    // Needed for the error to appear: the properties of a fixture that is not DALI take no part in
    // the round trip.
    f.isDali = true;
    for (int i = 0; i < 256; ++i)
        f.daliProperties.daliKeyedBytes[i] = 0;
    const QString error = OldStreams::streamError([&] { OldStreams::roundTrip(f, true); });
    QCOMPARE(error, QStringLiteral("Too many DALI fixture values"));
}

void tst_Fixture::elementRoundTrip_data()
{
    OldStreams::addFormRows();
}

void tst_Fixture::elementRoundTrip()
{
    QFETCH(bool, binary);
    FixtureElement e;
    e.fixtureId = 7;
    e.elementNumber = 3;
    // The key pairs a function number with the position of a range within that function, as
    // legacyElement() shows.
    e.functionTexts[{11, 0}] = QStringLiteral("Open");
    e.functionTexts[{19, 4}] = QStringLiteral("Strobe");
    PatchRecord patch;
    patch.target = 2;
    patch.start = 10;
    e.patches.insert(patch);
    const auto loaded = OldStreams::roundTrip(e, binary, 1);
    QCOMPARE(loaded->fixtureId, 7u);
    QCOMPARE(loaded->elementNumber, quint16(3));
    QVERIFY(loaded->functionTexts == e.functionTexts);
    QVERIFY(loaded->patches == e.patches);
    // The patch is removed before reset() is called, so the empty set proves removePatch() and not
    // the reset.
    QVERIFY(loaded->removePatch(patch));
    QVERIFY(loaded->patches.empty());
    loaded->reset();
    QCOMPARE(loaded->fixtureId, 0xFFFFFFFFu);
    QVERIFY(loaded->functionTexts.empty());
}

// An old element stores its functions with their ranges, from which the reader picks the texts.
// The full record, with its three parameters, is kept in the carry-over table under the element's
// id, 21.
void tst_Fixture::legacyElement()
{
    const quint16 v = 61;
    const auto e = readAt<FixtureElement>(
        v,
        [&](OutStream &out) {
            out << quint32(4);
            // The hidden range gets no text but still counts as a position: Open is 0, Hidden is 1
            // and Red stays at 2.
            const Channels colours = {{QStringLiteral("Open"), 0},
                                      {QStringLiteral("Hidden"), FixtureElement::HiddenRange},
                                      {QStringLiteral("Red"), 0}};
            // Functions 11 and 19 yield texts, while 12 does not and so must be missing from the
            // expected map.
            writeLegacyElement(out, 6,
                               {{11, colours},
                                {12, {{QStringLiteral("Not a text function"), 0}}},
                                {19, {{QStringLiteral("Strobe"), 0}}}});
            writePatches(out);
        },
        21);
    QCOMPARE(e->fixtureId, 4u);
    QCOMPARE(e->elementNumber, quint16(6));
    const std::map<FixtureElement::TextKey, QString> expected = {
        {{11, 0}, QStringLiteral("Open")}, {{11, 2}, QStringLiteral("Red")}, {{19, 0}, QStringLiteral("Strobe")}};
    QVERIFY(e->functionTexts == expected);
    QCOMPARE(e->patches.size(), size_t(1));
    QCOMPARE(e->patches.begin()->target, 3u);
    const auto legacy = CarryOver::legacyElementRecords().value(21);
    QVERIFY(legacy);
    QCOMPARE(legacy->position, quint16(6));
    QCOMPARE(int(legacy->parameters.size()), 3);
}

void tst_Fixture::instanceRoundTrip_data()
{
    OldStreams::addFormRows();
}

void tst_Fixture::instanceRoundTrip()
{
    QFETCH(bool, binary);
    FixtureInstance i;
    // Extreme values reveal a field stored too narrow or with the wrong sign: the highest 32-bit
    // and 16-bit numbers, a byte above 127 and a negative coordinate.
    i.value1 = 0xFFFFFFFF;
    i.point1 = QPoint(-3, 4);
    i.value5 = 65535;
    i.value6 = 200;
    i.flag1 = true;
    i.text1 = QStringLiteral("x");
    const auto loaded = OldStreams::roundTrip(i, binary);
    QCOMPARE(loaded->value1, i.value1);
    QCOMPARE(loaded->point1, i.point1);
    QCOMPARE(loaded->value5, i.value5);
    QCOMPARE(loaded->value6, i.value6);
    QVERIFY(loaded->flag1);
    QCOMPARE(loaded->text1, i.text1);
}

void tst_Fixture::groupRoundTrip_data()
{
    OldStreams::addFormRows();
}

void tst_Fixture::groupRoundTrip()
{
    QFETCH(bool, binary);
    Group g;
    g.groupValue = 3;
    g.name = QStringLiteral("All Groups");
    g.modelKey.value = 0x12345678;
    // One key made by the helper and one from raw bytes. The 0xFF in the last byte shows that the
    // full eight bytes are stored.
    g.members = {FixOrGroupKey::group(1), keyOf({7, 1, 2, 0, 0, 0, 0, 0xFF})};
    const auto loaded = OldStreams::roundTrip(g, binary);
    QCOMPARE(loaded->name, g.name);
    QCOMPARE(loaded->modelKey.value, 0x12345678u);
    QVERIFY(loaded->members == g.members);
    // Fixes the layout of a group key: 3 in byte 0 and, for group 1, a 1 in byte 2.
    QVERIFY(loaded->members[0] == keyOf({3, 0, 1, 0, 0, 0, 0, 0}));
}

// The same member key, 07 00 00 04 09 00 00 00, is written in each row. Version 36 moves bytes 3
// and 4 to places 1 and 2, giving 07 04 09, and from 37 on the bytes stay put. The later rows vary
// the form of the model key that comes before the members, which must not disturb them.
void tst_Fixture::groupKeyForms_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("36: parameter bytes moved") << 36 << QByteArray::fromHex("0704090000000000");
    QTest::newRow("37: unchanged") << 37 << QByteArray::fromHex("0700000409000000");
    QTest::newRow("263: bare two-word key") << 263 << QByteArray::fromHex("0700000409000000");
    QTest::newRow("264: two-word key in tags") << 264 << QByteArray::fromHex("0700000409000000");
    QTest::newRow("266: three-word key in tags") << 266 << QByteArray::fromHex("0700000409000000");
}

void tst_Fixture::groupKeyForms()
{
    QFETCH(int, version);
    QFETCH(QByteArray, expected);
    const quint16 v = quint16(version);
    const auto g = readAt<Group>(v, [&](OutStream &out) {
        out << quint32(1) << QStringLiteral("G");
        OldFixtures::writeModelKey(out, v);
        out.writeOpeningTag(6, true);
        out << quint32(1);
        out.writeOpeningTag(127, true);
        // The key is written as one 64-bit number with byte 0 lowest. The conversion gives that
        // number on a host of either byte order.
        out << qFromLittleEndian<quint64>(reinterpret_cast<const uchar *>("\x07\x00\x00\x04\x09\x00\x00\x00"));
        out.writeClosingTag(127);
        out.writeClosingTag(6);
    });
    QCOMPARE(g->modelKey.keyPartA(), 5u);
    QCOMPARE(g->modelKey.keyPartB(), 6u);
    QCOMPARE(g->modelKey.keyPartC(), 7u);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(g->members[0].bytes.data()), 8), expected);
}

// A position of -1 or one past the end appends, and 0 puts the member in front: a, then a b, then
// c a b. removeMember() returns the position the member had, or -1 if it was not there, in which
// case the list stays as it is.
void tst_Fixture::groupMembers()
{
    Group g;
    const FixOrGroupKey a = FixOrGroupKey::group(1), b = FixOrGroupKey::group(2), c = FixOrGroupKey::group(3);
    QVERIFY(g.insertMember(a, -1));
    QVERIFY(g.insertMember(b, 5));
    QVERIFY(g.insertMember(c, 0));
    QVERIFY((g.members == std::vector<FixOrGroupKey>{c, a, b}));
    QCOMPARE(g.removeMember(FixOrGroupKey::group(9)), -1);
    QCOMPARE(int(g.members.size()), 3);
    QCOMPARE(g.removeMember(a), 1);
    QVERIFY((g.members == std::vector<FixOrGroupKey>{c, b}));
}

// A key packs three parts into 32 bits: 15 bits from bit 0, 10 from bit 15 and 7 from bit 25.
// Version 266 stores a word for each part. Version 265 has two words, the second holding the
// middle part above six bits of the last one: (2 << 6) | 3 is 131, which splits into 2 and 3.
void tst_Fixture::modelKeyForms_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<QList<int>>("words");
    QTest::addColumn<quint32>("key");
    QTest::newRow("266: none") << 266 << QList<int>{0x7FFF, 0x3FF, 127} << 0xFFFFFFFFu;
    QTest::newRow("266: parts") << 266 << QList<int>{1, 2, 3} << (1u | 2u << 15 | 3u << 25);
    QTest::newRow("265: two words") << 265 << QList<int>{1, (2 << 6) | 3} << (1u | 2u << 15 | 3u << 25);
    // Six bits of model: all bits set in two words is not the no-type key.
    QTest::newRow("100: two words, all bits") << 100 << QList<int>{0xFFFF, 0xFFFF} << 0x7FFFFFFFu;
}

void tst_Fixture::modelKeyForms()
{
    QFETCH(int, version);
    QFETCH(QList<int>, words);
    QFETCH(quint32, key);
    FixtureModelKey read;
    OldStreams::readValueAt(
        quint16(version),
        [&](OutStream &out) {
            for (int word : words)
                out << quint16(word);
        },
        [&](InStream &in) { readFixtureModelKey(in, read); });
    QCOMPARE(read.value, key);
    // What was read is written and read again in version 275, so each old key must also survive
    // the three-part form.
    FixtureModelKey again;
    OldStreams::readValueAt(
        275, [&](OutStream &out) { writeFixtureModelKey(out, read); },
        [&](InStream &in) { readFixtureModelKey(in, again); });
    QCOMPARE(again.value, key);
}

// The ending " (Legacy)" is cut from the name on reading and turned into a flag. The match is
// case-sensitive, and a name made of nothing else becomes empty.
void tst_Fixture::specName_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("legacy");
    QTest::newRow("suffix") << "Spot (Legacy)" << "Spot" << true;
    QTest::newRow("suffix in other case") << "Spot (legacy)" << "Spot (legacy)" << false;
    QTest::newRow("no suffix") << "Spot" << "Spot" << false;
    QTest::newRow("suffix alone") << " (Legacy)" << "" << true;
}

void tst_Fixture::specName()
{
    QFETCH(QString, stored);
    QFETCH(QString, name);
    QFETCH(bool, legacy);
    FixtureModelSpec spec;
    OldStreams::readValueAt(
        275, [&](OutStream &out) { writeSpec(out, 275, stored); }, [&](InStream &in) { spec.read(in); });
    QCOMPARE(spec.name, name);
    QCOMPARE(spec.legacy, legacy);
    // Writing the spec and reading it again must give the same short name and the same flag, so
    // the ending may be neither lost nor doubled.
    FixtureModelSpec again;
    QString written;
    OldStreams::readValueAt(
        275, [&](OutStream &out) { spec.write(out); }, [&](InStream &in) { again.read(in); });
    QCOMPARE(again.name, name);
    QCOMPARE(again.legacy, legacy);
    QCOMPARE(again.modelKey.value, spec.modelKey.value);
    QVERIFY(again.rdmKeys == spec.rdmKeys);
    QVERIFY(again.elementPositions == spec.elementPositions);
    QCOMPARE(again.modelInt64, quint64(12));
    QCOMPARE(again.modelShortD, quint16(14));
}

// The rows stand on both sides of each change of form. The uuid begins with 7 and the set of keys
// with 110. Positions are fixed point in 55 and 61, whole cells again in 62 and fixed point in 63,
// so a single "from version" test would not do.
void tst_Fixture::specForms_data()
{
    QTest::addColumn<int>("version");
    QTest::newRow("6: no uuid, one inline key, whole cells") << 6;
    QTest::newRow("7: uuid") << 7;
    QTest::newRow("54: whole cells") << 54;
    QTest::newRow("55: fixed point") << 55;
    QTest::newRow("61: fixed point") << 61;
    QTest::newRow("62: whole cells") << 62;
    QTest::newRow("63: fixed point") << 63;
    QTest::newRow("109: one inline key") << 109;
    QTest::newRow("110: set of keys") << 110;
}

void tst_Fixture::specForms()
{
    QFETCH(int, version);
    FixtureModelSpec spec;
    OldStreams::readValueAt(
        quint16(version),
        [&](OutStream &out) { writeSpec(out, quint16(version), QStringLiteral("P"), 1, 0, {{2, 3}, {0, 1}}); },
        [&](InStream &in) { spec.read(in); });
    // Whichever form was stored, positions end up in units of 1/65536 cell: 2 becomes 131072 and 3
    // becomes 196608.
    const std::vector<FixtureModelSpec::Position> positions = {{131072, 196608}, {0, 65536}};
    QVERIFY(spec.elementPositions == positions);
    QCOMPARE(spec.uuid.isNull(), version < 7);
    QCOMPARE(spec.rdmKeys.size(), size_t(1));
    QCOMPARE(spec.rdmKeys.begin()->rdmDevice, quint16(2));
    QCOMPARE(spec.rdmKeys.begin()->rdmPersonality, quint8(3));
    spec.reset();
    QCOMPARE(spec.modelKey.value, 0xFFFFFFFFu);
    QVERIFY(spec.rdmKeys.empty());
    QCOMPARE(spec.modelByte2, 1);
    // A reset spec keeps one position at the origin instead of an empty list.
    QVERIFY((spec.elementPositions == std::vector<FixtureModelSpec::Position>{{0, 0}}));
}

// The size spans the outermost cells and includes both of them: x from -2 to 1 gives 1 - (-2) + 1
// = 4, and y from -1 to 0 gives 2. Gaps between cells do not reduce it.
void tst_Fixture::footprint_data()
{
    QTest::addColumn<Positions>("cells");
    QTest::addColumn<QSizeF>("size");
    QTest::newRow("3 x 2") << Positions{{0, 0}, {1, 0}, {2, 1}} << QSizeF(3, 2);
    QTest::newRow("one cell") << Positions{{0, 0}} << QSizeF(1, 1);
    QTest::newRow("negative positions") << Positions{{-2, -1}, {1, 0}} << QSizeF(4, 2);
}

void tst_Fixture::footprint()
{
    QFETCH(Positions, cells);
    QFETCH(QSizeF, size);
    FixtureModelSpec spec;
    // A reset spec holds one position at the origin, so the list is emptied first to let the row's
    // cells alone decide the size.
    spec.elementPositions.clear();
    for (const auto &cell : cells)
        spec.elementPositions.emplace_back(cell.first * 65536, cell.second * 65536);
    QCOMPARE(spec.footprint(), size);
}

// Returns the position in elementIds, with -1 for an id that is not listed. Asking for -1 itself
// must also give -1.
void tst_Fixture::elementIndex()
{
    Fixture f;
    f.elementIds = {10, 20, 30};
    QCOMPARE(f.elementIndex(20), 1);
    QCOMPARE(f.elementIndex(40), -1);
    QCOMPARE(f.elementIndex(-1), -1);
}

// The result is 255 without DALI and 1 when the model cannot be found. Otherwise the functions and
// flags decide. With flag 1, functions 1 and 2 give 1 and function 5 gives 3. Without it, function
// 4 gives 2 even when 6 is present, 6 alone gives 3, and function 0 gives 0.
void tst_Fixture::daliDeviceClass_data()
{
    QTest::addColumn<bool>("dali");
    QTest::addColumn<bool>("modelExists");
    QTest::addColumn<int>("flags");
    QTest::addColumn<QList<int>>("functions");
    QTest::addColumn<int>("expected");
    QTest::newRow("no DALI device") << false << true << 1 << QList<int>{} << 255;
    QTest::newRow("missing type") << true << false << 0 << QList<int>{} << 1;
    QTest::newRow("colour mixing") << true << true << 1 << QList<int>{1, 2} << 1;
    QTest::newRow("colour mixing with amber") << true << true << 1 << QList<int>{5} << 3;
    QTest::newRow("function 4") << true << true << 0 << QList<int>{4} << 2;
    QTest::newRow("function 4 and white") << true << true << 0 << QList<int>{4, 6} << 2;
    QTest::newRow("white") << true << true << 0 << QList<int>{6} << 3;
    QTest::newRow("plain") << true << true << 0 << QList<int>{0} << 0;
}

void tst_Fixture::daliDeviceClass()
{
    QFETCH(bool, dali);
    QFETCH(bool, modelExists);
    QFETCH(int, flags);
    QFETCH(QList<int>, functions);
    QFETCH(int, expected);
    m_db = ImportedProjectDatabase::create();
    // Given as 2 instead of NoObject, so that the model is stored under the id the fixture refers
    // to below.
    Archive::ObjectId modelId = 2;
    if (modelExists) {
        Archive::EditTransaction transaction(m_db);
        auto *model = new FixtureModel;
        // The plain element comes first and the one with the flags and functions second, so
        // looking at the first element alone would not give the expected class.
        FixtureModelElement plain;
        FixtureModelElement element;
        element.flags = quint16(flags);
        // The function numbers are the keys of the map, and default parameters are enough because
        // the rows differ in keys and flags alone.
        for (int function : functions)
            element.parameters[quint32(function)] = Parameter();
        model->elements = {plain, element};
        Archive::addObject(DraftelArray::FixtureModel, modelId, Archive::ObjectPtr<>(model), m_db);
        transaction.commit();
    }
    Fixture f;
    f.isDali = dali;
    // Set even when no model was added. That makes the "missing type" row a reference to an id the
    // database does not have.
    f.fixtureModelId = 2;
    QCOMPARE(f.daliDeviceClass(m_db), expected);
}

QTEST_GUILESS_MAIN(tst_Fixture)
#include "tst_fixture.moc"
