/*
 * Checks how a Universe object is built, written, read back and compared. Field tests write the
 * stream by hand with writeKey and writeGvjPatches in the order the reader expects, hand it to
 * readAt with a saved version, and then look at the object that comes out. Round trips and key
 * tests use the program's own writers instead, so the two approaches cover both old layouts and
 * the current one. The remaining cases are pure value checks on channel limits and on the ordering
 * that the patch set relies on.
 */
#include "lx_objects/lxobjectsregistry.h"
#include "lx_objects/universe.h"

#include "oldstreams.h"

#include <QtTest>

using OldStreams::readAt;

namespace {

// Writes a key by hand, independently of writeUniverseKey. The kind decides the width of what
// follows: 8, 128 and 256 take a 32-bit number and a 16-bit sub, 64 takes the 32-bit number alone,
// and the rest a 16-bit number. For those last two groups sub is dropped.
void writeKey(OutStream &out, quint32 kind, quint32 number, quint16 sub)
{
    out.writeOpeningTag(190, true);
    out << kind;
    if (kind == 8 || kind == 128 || kind == 256)
        out << number << sub;
    else if (kind == 64)
        out << number;
    else
        out << quint16(number);
    out.writeClosingTag(190);
}

// Writes a counted list with one tagged record per target. Only the target varies, so passing the
// same target twice produces two fully equal records, which equalRangesCollapseAndRemove depends
// on.
void writeGvjPatches(OutStream &out, const QList<quint32> &targets)
{
    out.writeOpeningTag(9, true);
    out << quint32(targets.size());
    for (quint32 target : targets) {
        out.writeOpeningTag(252, true);
        out << target << quint32(256) << quint16(10) << quint16(4);
        out.writeClosingTag(252);
    }
    out.writeClosingTag(9);
}

// Builds a record for the comparison and limit tests. The default param matches the one
// writeGvjPatches writes.
PatchRecord range(quint32 target, quint16 start, quint16 count, quint32 param = 256)
{
    PatchRecord r;
    r.target = target;
    r.start = start;
    r.count = count;
    r.patchParam = param;
    return r;
}

} // namespace

class tst_Universe : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void constructors();
    void roundTrip_data();
    void roundTrip();
    void keyForms_data();
    void keyForms();
    void channelCounts_data();
    void channelCounts();
    void rangeOrder();
    void levelTableVersions_data();
    void levelTableVersions();
    void levelTableLongerThan512IsDamage();
    void settingByteOfKind4_data();
    void settingByteOfKind4();
    void gvjTargetVersions_data();
    void gvjTargetVersions();
    void equalRangesCollapseAndRemove();
};

void tst_Universe::initTestCase()
{
    // Qt Test runs this once before the first case, so the classes are registered before anything
    // is read from a stream.
    registerLxObjectClasses();
}

void tst_Universe::constructors()
{
    Universe plain;
    QCOMPARE(plain.typeId(), 189u);
    QCOMPARE(plain.key.kind, 65535);
    QCOMPARE(plain.settingByte, quint8(0));
    QVERIFY(plain.idSet.empty() && plain.gvjPatches.empty());

    UniverseKey levels;
    levels.kind = 16;
    // A key of kind 16 makes the constructor fill in 100, 3 and a table of 255s. The version tests
    // below expect these same values where an old stream has nothing to replace them.
    Universe upgraded(7, levels);
    QCOMPARE(upgraded.controllerId, 7u);
    QCOMPARE(upgraded.settingByte, quint8(100));
    QCOMPARE(upgraded.trailingByte, quint8(3));
    for (quint8 level : upgraded.levelTable)
        QCOMPARE(level, quint8(255));

    UniverseKey setting;
    setting.kind = 4;
    // Kind 4 also uses the setting byte, but starts it at 0 rather than 100.
    QCOMPARE(Universe(1, setting).settingByte, quint8(0));
}

void tst_Universe::roundTrip_data()
{
    QTest::addColumn<bool>("binary");
    QTest::addColumn<int>("kind");
    // Seven kinds in two formats give 14 rows. Kind 8 is left to keyForms.
    for (int kind : {1, 4, 16, 32, 64, 128, 256}) {
        QTest::addRow("binary kind %d", kind) << true << kind;
        QTest::addRow("text kind %d", kind) << false << kind;
    }
}

void tst_Universe::roundTrip()
{
    QFETCH(bool, binary);
    QFETCH(int, kind);
    UniverseKey key;
    key.kind = kind;
    // The condition groups as (kind == 64 || kind >= 128). Kinds with a 32-bit number get -2 to
    // check that the sign survives; the others get 513, which fits 16 bits but not one byte.
    key.number = kind == 64 || kind >= 128 ? -2 : 513;
    // The sub number is stored only for the kinds from 128 up in this list, so it stays 0
    // elsewhere; another value would be lost and the key comparison would fail.
    key.subNumber = kind >= 128 ? qint16(-3) : 0;
    Universe u(11, key);
    // These values differ from what the constructor sets (0 or 100, 255 and 3), so a field that
    // was skipped on reading shows up as a mismatch.
    u.settingByte = 42;
    u.levelTable[511] = 9;
    u.trailingByte = 1;
    u.idSet = {1, 0xFFFFFFFF};
    u.gvjPatches.insert(GvjPatchRecord());
    GvjPatchRecord second;
    second.target = 3;
    // All bits set, which the ordering treats as -1. The range 500 + 12 ends exactly at 512.
    second.patchParam = quint32(-1);
    second.start = 500;
    second.count = 12;
    u.gvjPatches.insert(second);
    const auto loaded = OldStreams::roundTrip(u, binary);
    QCOMPARE(loaded->controllerId, 11u);
    QVERIFY(loaded->key == key);
    QVERIFY(loaded->idSet == u.idSet);
    QVERIFY(loaded->gvjPatches == u.gvjPatches);
    // The setting byte is checked just for the two kinds that store it, and the table and trailing
    // byte for kind 16 alone.
    if (kind == 4 || kind == 16)
        QCOMPARE(loaded->settingByte, quint8(42));
    if (kind == 16) {
        QVERIFY(loaded->levelTable == u.levelTable);
        QCOMPARE(loaded->trailingByte, quint8(1));
    }
    std::unique_ptr<Universe> copy(u.clone());
    // A clone copies the fields but not the identity: it has no object id until it is added
    // somewhere. Unlike a stream, it carries the level table over for every kind.
    QCOMPARE(copy->objectId(), Archive::NoObject);
    QVERIFY(copy->gvjPatches == u.gvjPatches);
    QVERIFY(copy->levelTable == u.levelTable);
}

void tst_Universe::keyForms_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("bytesAfterKind");
    QTest::newRow("kind 1: uint16") << 1 << 2;
    QTest::newRow("kind 32: uint16") << 32 << 2;
    QTest::newRow("kind 64: uint32") << 64 << 4;
    QTest::newRow("kind 8: uint32 and uint16") << 8 << 6;
    QTest::newRow("kind 128: uint32 and uint16") << 128 << 6;
    QTest::newRow("kind 256: uint32 and uint16") << 256 << 6;
}

void tst_Universe::keyForms()
{
    QFETCH(int, kind);
    QFETCH(int, bytesAfterKind);
    UniverseKey key;
    key.kind = kind;
    key.number = 300;
    key.subNumber = kind == 8 || kind >= 128 ? 5 : 0;
    const QByteArray written = OldStreams::writtenBytes([&](OutStream &out) { writeUniverseKey(out, key); });
    // The kind itself takes 4 bytes, so kind 1 gives 4 + 2 = 6 and kind 128 gives 4 + 6 = 10.
    QCOMPARE(written.size(), 4 + bytesAfterKind);
    UniverseKey read;
    OldStreams::readValueAt(
        275, [&](OutStream &out) { writeUniverseKey(out, key); }, [&](InStream &in) { readUniverseKey(in, read); });
    QVERIFY(read == key);
}

void tst_Universe::channelCounts_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("fits");
    // These pairs sit on either side of the limit: 1500 + 36 = 1536 still fits and 1537 does not.
    // For kind 1 the edge is 500 + 12 = 512.
    QTest::newRow("kind 256: 1500 + 36") << 256 << 1500 << 36 << true;
    QTest::newRow("kind 256: 1500 + 37") << 256 << 1500 << 37 << false;
    QTest::newRow("kind 1: 500 + 12") << 1 << 500 << 12 << true;
    QTest::newRow("kind 1: 500 + 13") << 1 << 500 << 13 << false;
    QTest::newRow("kind 128: 0 + 513") << 128 << 0 << 513 << false;
    // The sum is 131070, which needs more than 16 bits; cut to a signed 16-bit value it would be
    // -2 and seem to fit.
    QTest::newRow("largest start and count") << 256 << 65535 << 65535 << false;
}

void tst_Universe::channelCounts()
{
    QFETCH(int, kind);
    QFETCH(int, start);
    QFETCH(int, count);
    QFETCH(bool, fits);
    UniverseKey key;
    key.kind = kind;
    QCOMPARE(fitsChannelCount(range(0, quint16(start), quint16(count)), channelCount(key)), fits);
}

void tst_Universe::rangeOrder()
{
    // target and start unsigned, then patchParam signed, then count.
    QVERIFY(range(1, 0, 1) < range(0xFFFFFFFF, 0, 1));
    // As a signed 16-bit number 0x8000 would be negative and sort before 2. The next check is the
    // opposite case: 0xFFFFFFFF counts as -1 there and sorts before 0.
    QVERIFY(range(1, 2, 1) < range(1, 0x8000, 1));
    QVERIFY(range(1, 2, 1, 0xFFFFFFFF) < range(1, 2, 1, 0));
    QVERIFY(range(1, 2, 1) < range(1, 2, 2));
    QVERIFY(range(1, 2, 3) == range(1, 2, 3));
}

void tst_Universe::levelTableVersions_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<bool>("hasTable");
    QTest::addColumn<bool>("keeps");
    QTest::newRow("24: no table") << 24 << false << false;
    // Versions 25 to 27 contain a table that must still be consumed, or the fields after it would
    // be read from the wrong place, but its contents give way to 255s.
    QTest::newRow("25: table overwritten") << 25 << true << false;
    QTest::newRow("26: table overwritten") << 26 << true << false;
    QTest::newRow("27: table overwritten") << 27 << true << false;
    QTest::newRow("28: table kept") << 28 << true << true;
    QTest::newRow("253: no trailing byte") << 253 << true << true;
    QTest::newRow("254: trailing byte") << 254 << true << true;
}

void tst_Universe::levelTableVersions()
{
    QFETCH(int, version);
    QFETCH(bool, hasTable);
    QFETCH(bool, keeps);
    const quint16 v = quint16(version);
    // The order of these writes is the format: id, key, setting byte, table, trailing byte from
    // 254, id set from 251, patches from 62.
    const auto u = readAt<Universe>(v, [&](OutStream &out) {
        out << quint32(2);
        writeKey(out, 16, 1, 0);
        out << quint8(50);
        if (hasTable) {
            out.writeOpeningTag(34, true);
            out << quint32(3) << quint8(1) << quint8(2) << quint8(3);
            out.writeClosingTag(34);
        }
        if (v >= 254)
            out << quint8(9);
        if (v >= 251) {
            out.writeOpeningTag(9, true);
            out << quint32(1) << quint32(44);
            out.writeClosingTag(9);
        }
        if (v >= 62)
            writeGvjPatches(out, {});
    });
    QCOMPARE(u->settingByte, quint8(50));
    QCOMPARE(u->levelTable[0], quint8(keeps ? 1 : 255));
    QCOMPARE(u->levelTable[2], quint8(keeps ? 3 : 255));
    // Only 3 of 512 levels are stored. A kept table is zero beyond them, while a missing or
    // overwritten one is 255 throughout.
    QCOMPARE(u->levelTable[511], quint8(keeps ? 0 : 255));
    QCOMPARE(u->trailingByte, quint8(v >= 254 ? 9 : 3));
    QCOMPARE(u->idSet.size(), size_t(v >= 251 ? 1 : 0));
}

// One entry more than the table holds has to end in a read error instead of being cut off or
// written past the end.
void tst_Universe::levelTableLongerThan512IsDamage()
{
    const auto fields = [&](OutStream &out) {
        out << quint32(2);
        writeKey(out, 16, 1, 0);
        out << quint8(50);
        out.writeOpeningTag(34, true);
        out << quint32(513);
        for (int i = 0; i < 513; ++i)
            out << quint8(i);
        out.writeClosingTag(34);
        out << quint8(3);
        writeGvjPatches(out, {});
    };
    const QString error = OldStreams::streamError([&] { readAt<Universe>(275, fields); });
    QCOMPARE(error, QStringLiteral("Error reading from file"));
}

void tst_Universe::settingByteOfKind4_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("expected");
    // Up to version 250 the value is a bool and loads as 1 or 0; from 251 it is a full byte, so 77
    // survives. The id set also begins at 251, hence the empty one written below.
    QTest::newRow("250: bool true") << 250 << 1 << 1;
    QTest::newRow("250: bool false") << 250 << 0 << 0;
    QTest::newRow("251: byte") << 251 << 77 << 77;
}

void tst_Universe::settingByteOfKind4()
{
    QFETCH(int, version);
    QFETCH(int, stored);
    QFETCH(int, expected);
    const quint16 v = quint16(version);
    const auto u = readAt<Universe>(v, [&](OutStream &out) {
        out << quint32(2);
        writeKey(out, 4, 9, 0);
        if (v >= 251) {
            out << quint8(stored);
            out.writeOpeningTag(9, true);
            out << quint32(0);
            out.writeClosingTag(9);
        } else {
            out << (stored != 0);
        }
        writeGvjPatches(out, {});
    });
    QCOMPARE(int(u->settingByte), expected);
    QCOMPARE(u->key.number, 9);
}

void tst_Universe::gvjTargetVersions_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<bool>("hasPatches");
    QTest::addColumn<quint32>("target");
    QTest::newRow("61: no patches") << 61 << false << 0u;
    // Versions 62 to 71 store the target one higher than it is, so a stored 5 loads as 4. From 72
    // it loads as 5.
    QTest::newRow("62: one higher") << 62 << true << 4u;
    QTest::newRow("71: one higher") << 71 << true << 4u;
    QTest::newRow("72: as stored") << 72 << true << 5u;
}

void tst_Universe::gvjTargetVersions()
{
    QFETCH(int, version);
    QFETCH(bool, hasPatches);
    QFETCH(quint32, target);
    const quint16 v = quint16(version);
    const auto u = readAt<Universe>(v, [&](OutStream &out) {
        out << quint32(2);
        writeKey(out, 1, 9, 0);
        if (hasPatches)
            writeGvjPatches(out, {5});
    });
    QCOMPARE(u->gvjPatches.size(), size_t(hasPatches ? 1 : 0));
    if (hasPatches) {
        QCOMPARE(u->gvjPatches.begin()->target, target);
        // Only the target is shifted for old versions; start and count come through as written.
        QCOMPARE(u->gvjPatches.begin()->start, quint16(10));
        QCOMPARE(u->gvjPatches.begin()->count, quint16(4));
    }
}

void tst_Universe::equalRangesCollapseAndRemove()
{
    const auto u = readAt<Universe>(275, [&](OutStream &out) {
        out << quint32(2);
        writeKey(out, 1, 9, 0);
        out.writeOpeningTag(9, true);
        out << quint32(0);
        out.writeClosingTag(9);
        writeGvjPatches(out, {5, 5, 6});
    });
    // Three records were written, but the two for target 5 are equal in every field and the set
    // keeps one.
    QCOMPARE(u->gvjPatches.size(), size_t(2));
    GvjPatchRecord doomed;
    doomed.target = 5;
    doomed.start = 10;
    doomed.count = 4;
    // The first call finds the record by value and the second has nothing left to remove, so it
    // returns false and leaves target 6 alone.
    QVERIFY(u->removeGvjPatch(doomed));
    QVERIFY(!u->removeGvjPatch(doomed));
    QCOMPARE(u->gvjPatches.size(), size_t(1));
    QCOMPARE(u->gvjPatches.begin()->target, 6u);
}

QTEST_GUILESS_MAIN(tst_Universe)
#include "tst_universe.moc"
