/*
 * Checks how a frame array record is created, cloned, saved and loaded, and which name and colour
 * belong to a content target index. Records travel through real stream files in a temporary folder
 * that init() replaces before every test and data row. readBack() takes a record body spelled out
 * field by field, writes it at a chosen stream version and loads it again. It gives null when the
 * reader stopped at the wrong place, so its callers check the pointer before they use the record.
 */
#include "lx_objects/contenttarget.h"
#include "lx_objects/framearray.h"
#include "lx_objects/lxobjectsregistry.h"

#include "streams/binaryinstream.h"
#include "streams/binaryoutstream.h"

#include "streamfiletesthelpers.h"

#include <QtTest>

#include <functional>

namespace {

// A fixed value, so a uuid that came from the stream can be told from one freshly generated on
// loading.
const QUuid stored(QStringLiteral("{5e0f0d3a-6b2c-4f51-8a43-1c2d3e4f5a6b}"));
constexpr quint32 Sentinel = 0xC0FFEE;

} // namespace

class tst_FrameArray : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void newRecordHasOneFreshUuid();
    void roundTripAtTheCurrentVersion_data();
    void roundTripAtTheCurrentVersion();
    void olderVersions_data();
    void olderVersions();
    void surplusUuidsAreDropped();
    void cloneCopiesEverythingButTheId();
    void contentTargets_data();
    void contentTargets();

private:
    // Writes one frame array record at a version with the given field writer, then a sentinel,
    // and reads the record back.
    std::unique_ptr<FrameArray> readBack(quint16 version, const std::function<void(OutStream &)> &fields);

    // Replacing the folder in init() lets tests and data rows reuse the same file names without
    // meeting each other's files.
    QScopedPointer<QTemporaryDir> m_dir;
};

void tst_FrameArray::initTestCase()
{
    registerLxObjectClasses();
    registerLxObjectClasses(); // a second call does nothing
}

void tst_FrameArray::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
}

// The field writer supplies only what stands between the record's tags, and it must match the
// layout of the given version. A wrong length shows up as a null result, not as an exception,
// unless the reader itself throws first.
std::unique_ptr<FrameArray> tst_FrameArray::readBack(quint16 version, const std::function<void(OutStream &)> &fields)
{
    const QString path = m_dir->filePath(QStringLiteral("record.tolm"));
    {
        // The inner scope closes and destroys the writer before the same path is opened for
        // reading.
        BinaryOutStream out(version);
        out.open(path);
        out.writeOpeningTag(FrameArray::TypeCode, true);
        fields(out);
        out.writeClosingTag(FrameArray::TypeCode);
        out << Sentinel;
        out.close();
    }
    BinaryInStream in;
    // The number passed here is 275 whatever version was written, so the reader has to take the
    // version that selects the layout from the file itself.
    in.open(path, 275);
    std::unique_ptr<FrameArray> record = in.readObjectAs<FrameArray>();
    quint32 after = 0;
    in >> after;
    // A reader that leaves four bytes of the record behind, for example, would fetch those instead
    // of the sentinel.
    if (after != Sentinel)
        return nullptr; // the record read more or less than was written
    return record;
}

void tst_FrameArray::newRecordHasOneFreshUuid()
{
    FrameArray a;
    FrameArray b;
    QVERIFY(!a.uuids()[0].isNull());
    QVERIFY(a.uuids()[0] != b.uuids()[0]);
    // Only slot 0 is filled in a new record; the remaining slots must be null, not random.
    for (int i = 1; i < FrameArray::UuidCount; ++i)
        QVERIFY(a.uuids()[size_t(i)].isNull());
    QCOMPARE(a.targetId(), -1);
    QCOMPARE(a.typeId(), quint32(167));
    QCOMPARE(a.objectId(), Archive::NoObject);
}

void tst_FrameArray::roundTripAtTheCurrentVersion_data()
{
    QTest::addColumn<bool>("binary");
    QTest::newRow("binary") << true;
    QTest::newRow("text") << false;
}

void tst_FrameArray::roundTripAtTheCurrentVersion()
{
    QFETCH(bool, binary);
    FrameArray original;
    // Each slot gets a different uuid, so a skipped or swapped slot makes the comparison below
    // fail.
    for (int i = 0; i < FrameArray::UuidCount; ++i)
        original.setUuid(i, QUuid::createUuid());
    original.setTargetId(37);
    const QString path = m_dir->filePath(binary ? QStringLiteral("a.tolm") : QStringLiteral("a.tolmt"));
    std::unique_ptr<FrameArray> loaded;
    const auto write = [&](OutStream &out) { out.writeObject(&original); };
    const auto read = [&](InStream &in) { loaded = in.readObjectAs<FrameArray>(); };
    if (binary)
        StreamFileTest::writeThenRead<StreamFileTest::BinaryForm>(path, write, read);
    else
        StreamFileTest::writeThenRead<StreamFileTest::TextForm>(path, write, read);
    // QVERIFY leaves the test function on failure, which keeps the lines below from using a null
    // pointer.
    QVERIFY(loaded);
    QCOMPARE(loaded->uuids(), original.uuids());
    QCOMPARE(loaded->targetId(), 37);
}

// The rows sit on both sides of each layout change: 111 and 112, 119 and 120, 124 and 125. The old
// form comes back for 120 to 124, so a single "older than" comparison cannot choose the layout.
void tst_FrameArray::olderVersions_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<bool>("oldForm");
    QTest::newRow("32: map without the leading number") << 32 << true;
    QTest::newRow("111: old form") << 111 << true;
    QTest::newRow("112: one uuid") << 112 << false;
    QTest::newRow("119: one uuid") << 119 << false;
    QTest::newRow("120: old form again") << 120 << true;
    QTest::newRow("124: old form") << 124 << true;
    QTest::newRow("125: one uuid") << 125 << false;
    QTest::newRow("149: one uuid") << 149 << false;
}

void tst_FrameArray::olderVersions()
{
    QFETCH(int, version);
    QFETCH(bool, oldForm);
    const quint16 v = quint16(version);
    std::unique_ptr<FrameArray> record = readBack(v, [&](OutStream &out) {
        // From version 33 a number precedes either form. Its value 99 is not checked afterwards,
        // but it must be consumed, or everything after it is read four bytes off.
        if (v >= 33)
            out << quint32(99);
        if (oldForm) {
            out.writeOpeningTag(8, true);
            // A map of two entries, 1 to 10 and 2 to 20. None of it survives in the record, yet
            // the reader has to pass over all of it to reach the sentinel.
            out << quint32(2) << quint32(1) << quint32(10) << quint32(2) << quint32(20);
            out.writeClosingTag(8);
        } else {
            out << stored << quint32(12);
        }
    });
    QVERIFY(record);
    // The old form has neither a uuid nor a target, so the record keeps what a new one has: a
    // fresh uuid in slot 0 and target -1.
    if (oldForm) {
        QCOMPARE(record->targetId(), -1);
        QVERIFY(!record->uuids()[0].isNull());
        QVERIFY(record->uuids()[0] != stored);
    } else {
        QCOMPARE(record->targetId(), 12);
        QCOMPARE(record->uuids()[0], stored);
    }
    for (int i = 1; i < FrameArray::UuidCount; ++i)
        QVERIFY(record->uuids()[size_t(i)].isNull());
}

void tst_FrameArray::surplusUuidsAreDropped()
{
    std::unique_ptr<FrameArray> record = readBack(275, [](OutStream &out) {
        out.writeOpeningTag(34, true);
        out << quint32(45);
        // Only position 40 holds the known uuid, so finding it in slot 40 proves that the order is
        // kept up to there.
        for (int i = 0; i < 45; ++i)
            out << (i == 40 ? stored : QUuid::createUuid());
        out.writeClosingTag(34);
        // The target follows the uuid list. It reads as 5 only if all 45 uuids were consumed,
        // including those that have no slot.
        out << quint32(5);
    });
    QVERIFY(record);
    QCOMPARE(record->uuids()[40], stored);
    QCOMPARE(record->targetId(), 5);

    // A count beyond what the stream holds is a damaged record, not an allocation.
    const QString path = m_dir->filePath(QStringLiteral("damaged.tolm"));
    {
        BinaryOutStream out(275);
        out.open(path);
        out.writeOpeningTag(FrameArray::TypeCode, true);
        out.writeOpeningTag(34, true);
        // The file ends right after the count and neither tag is closed, so the reader must fail
        // on the first uuids it tries to fetch or on the count itself.
        out << quint32(0x7fffffff);
        out.close();
    }
    BinaryInStream in;
    in.open(path, 275);
    // The macro also accepts exceptions derived from std::runtime_error.
    QVERIFY_EXCEPTION_THROWN(in.readObjectAs<FrameArray>(), std::runtime_error);
}

void tst_FrameArray::cloneCopiesEverythingButTheId()
{
    FrameArray original;
    original.setUuid(3, stored);
    original.setTargetId(8);
    original.setObjectId(17);
    // clone() returns a raw pointer that the caller owns, so it goes straight into a unique_ptr.
    std::unique_ptr<FrameArray> copy(original.clone());
    QCOMPARE(copy->uuids(), original.uuids());
    QCOMPARE(copy->targetId(), 8);
    // The copy has no id although the original has 17, so two objects never claim the same place
    // in a database.
    QCOMPARE(copy->objectId(), Archive::NoObject);
}

void tst_FrameArray::contentTargets_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("name");
    QTest::addColumn<quint32>("colour");
    QTest::newRow("primary") << 0 << QStringLiteral("Primary") << 0xff0000ffu;
    QTest::newRow("secondary") << 1 << QStringLiteral("Secondary") << 0xffff0000u;
    QTest::newRow("names count from one") << 2 << QStringLiteral("Target 3") << 0xff00c641u;
    QTest::newRow("target 4") << 3 << QStringLiteral("Target 4") << 0xffffdb00u;
    QTest::newRow("target 5") << 4 << QStringLiteral("Target 5") << 0xff00ffd4u;
    QTest::newRow("target 6") << 5 << QStringLiteral("Target 6") << 0xffff7400u;
    QTest::newRow("target 7") << 6 << QStringLiteral("Target 7") << 0xff8b0034u;
    QTest::newRow("target 8") << 7 << QStringLiteral("Target 8") << 0xff8b5600u;
    QTest::newRow("beyond the targets") << 8 << QStringLiteral("Unknown") << 0u;
    QTest::newRow("253 has only a colour") << 253 << QStringLiteral("Unknown") << 0xff404040u;
    QTest::newRow("all targets") << 255 << QStringLiteral("All Content Targets") << 0u;
    // 0x101 & 0xFF is 1, which selects the same entry as index 1.
    QTest::newRow("only the low byte counts") << 0x101 << QStringLiteral("Secondary") << 0xffff0000u;
    // The low byte of -1 is 255, so it gives the same result as the row above for 255.
    QTest::newRow("minus one is all targets") << -1 << QStringLiteral("All Content Targets") << 0u;
}

void tst_FrameArray::contentTargets()
{
    QFETCH(int, index);
    QFETCH(QString, name);
    QFETCH(quint32, colour);
    QCOMPARE(contentTargetName(index), name);
    QCOMPARE(contentTargetColour(index), colour);
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc output is included
// below because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(tst_FrameArray)
#include "tst_framearray.moc"
