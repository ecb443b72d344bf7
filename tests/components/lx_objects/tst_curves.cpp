/*
 * Exercises the built-in curve tables, and the storage of crossfade paths, dimmer curves, effect
 * tables and custom presets. The stream tests push an object or hand-written bytes through the
 * OldStreams helpers and compare what is loaded, either as a round trip in binary and text form or
 * as a record of an older format version. createBuiltIn() works on a real database instead:
 * newDatabase() makes it and notes its id, and cleanup() deletes it after the test. Each slot
 * ending in _data supplies the rows for the test of the same name, which fetches the columns by
 * name.
 */
#include "lx_objects/crossfadepath.h"
#include "lx_objects/custompreset.h"
#include "lx_objects/dimmercurve.h"
#include "lx_objects/fxtable.h"
#include "lx_objects/importedprojectdatabase.h"
#include "lx_objects/lxobjectsregistry.h"

#include "oldstreams.h"

#include "archive/databases.h"
#include "archive/editing.h"
#include "archive/edittransaction.h"
#include "archive/objectaccess.h"
#include "files/loadparameters.h"
#include "streams/streamcontainers.h"

#include <QtTest>

#include <algorithm>

using OldStreams::readAt;

// Qt Test calls initTestCase() once, and cleanup() after each test function and each data row, so
// a row starts without the databases of the row before it.
class tst_Curves : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void roundTrips_data();
    void roundTrips();
    void builtInNames();
    void builtInValues();
    void createBuiltIn_data();
    void createBuiltIn();
    void brokenEffectTable17_data();
    void brokenEffectTable17();
    void oldPresetBytes_data();
    void oldPresetBytes();

private:
    int newDatabase();

    // Holds the files of all databases and outlives every cleanup(), since it goes only with the
    // test object.
    QTemporaryDir m_dir;
    QList<int> m_databases;
};

void tst_Curves::initTestCase()
{
    registerLxObjectClasses();
}

// A failed QCOMPARE returns from the test early, so databases are deleted here and not at the end
// of the test body.
void tst_Curves::cleanup()
{
    for (int id : qAsConst(m_databases))
        if (Archive::databaseExists(id))
            Archive::deleteDatabase(id);
    // Without this the next row would try the same ids again.
    m_databases.clear();
}

int tst_Curves::newDatabase()
{
    const int db = ImportedProjectDatabase::create();
    // The id is recorded before loading, so cleanup() also finds a database whose loading failed.
    m_databases.append(db);
    Archive::LoadParameters start;
    // The id in the file name keeps databases that share the directory apart.
    start.path = m_dir.filePath(QStringLiteral("project%1").arg(db));
    start.openExisting = false;
    Archive::loadDatabase(start, db);
    return db;
}

void tst_Curves::roundTrips_data()
{
    OldStreams::addFormRows();
}

void tst_Curves::roundTrips()
{
    QFETCH(bool, binary);
    std::unique_ptr<CrossfadePath> path(CrossfadePath::makeBuiltIn(7));
    const auto loadedPath = OldStreams::roundTrip(*path, binary);
    QCOMPARE(loadedPath->name, QStringLiteral("Overshoot"));
    QCOMPARE(loadedPath->stepValues, path->stepValues);
    std::unique_ptr<FxTable> table(FxTable::makeBuiltIn(15));
    const auto loadedTable = OldStreams::roundTrip(*table, binary, 17);
    QCOMPARE(loadedTable->stepValues, table->stepValues); // negative steps of the current version stay
    std::unique_ptr<DimmerCurve> curve(DimmerCurve::makeBuiltIn(6));
    // A name unlike the built-in one shows that the name comes from the stream and not from the
    // table of built-in names.
    curve->name = QStringLiteral("Mine");
    const auto loadedCurve = OldStreams::roundTrip(*curve, binary);
    QCOMPARE(loadedCurve->levels, curve->levels);
    QCOMPARE(loadedCurve->name, QStringLiteral("Mine"));
    std::unique_ptr<DimmerCurve> copy(curve->clone());
    QCOMPARE(copy->levels, curve->levels);
    QCOMPARE(copy->objectId(), Archive::NoObject);

    CustomPreset preset;
    preset.name = QStringLiteral("Sunset");
    preset.presetText = QStringLiteral("t");
    PresetValue flag;
    flag.setValueType(0);
    flag.ints[0] = 1;
    PresetValue bytes;
    bytes.setValueType(3);
    // 255 would come back as -1 if it passed through a signed byte.
    bytes.ints = {{1, 2, 255, 0}};
    preset.parameters.values = {{QStringLiteral("on"), flag}, {QStringLiteral("rgb"), bytes}};
    const auto loadedPreset = OldStreams::roundTrip(preset, binary);
    QCOMPARE(loadedPreset->presetText, QStringLiteral("t"));
    QCOMPARE(loadedPreset->parameters.values.at(QStringLiteral("on")).ints[0], 1);
    QCOMPARE(loadedPreset->parameters.values.at(QStringLiteral("rgb")).ints[2], 255);
}

// The highest crossfade path id is 13, and 14 gives an empty string. An empty name does not mean
// that there is no table: effect table 17 has no name, yet createBuiltIn() finds its steps in the
// database.
void tst_Curves::builtInNames()
{
    QCOMPARE(CurveTables::crossfadePathName(0), QStringLiteral("Default"));
    QCOMPARE(CurveTables::crossfadePathName(13), QStringLiteral("Intensity First"));
    QCOMPARE(CurveTables::crossfadePathName(14), QString());
    QCOMPARE(CurveTables::dimmerCurveName(2), QStringLiteral("5% Preheat"));
    QCOMPARE(CurveTables::dimmerCurveName(7), QStringLiteral("Square Law"));
    QCOMPARE(CurveTables::fxTableName(5), QStringLiteral("Cosine"));
    QCOMPARE(CurveTables::fxTableName(6), QString());
    QCOMPARE(CurveTables::fxTableName(17), QString());
}

void tst_Curves::builtInValues()
{
    const CurveTables::Steps linear = CurveTables::crossfadePathSteps(1);
    QCOMPARE(CurveTables::crossfadePathSteps(0), linear);
    // The steps are not an exact formula: i * 65536 / 127 gives 516, 1032 and 1548 for steps 1 to
    // 3, where the table has 517, 1028 and 1546. The extra parentheses keep the commas inside the
    // braces from splitting the macro arguments.
    QCOMPARE((std::vector<qint32>{linear[0], linear[1], linear[2], linear[3], linear[127]}),
             (std::vector<qint32>{0, 517, 1028, 1546, 65536}));
    QVERIFY(std::is_sorted(linear.begin(), linear.end()));
    CurveTables::Steps full{};
    full.fill(65536);
    for (int id : {2, 8, 10})
        QCOMPARE(CurveTables::crossfadePathSteps(id), full);
    for (int id : {3, 9, 11})
        QCOMPARE(CurveTables::crossfadePathSteps(id), CurveTables::Steps{});
    // A step may pass the full value of 65536. The bound of 72083 is about 1.1 times that, so
    // users of a path must not take 65536 as the maximum.
    for (int id = 0; id < CurveTables::CrossfadePathCount; ++id) {
        const CurveTables::Steps steps = CurveTables::crossfadePathSteps(id);
        QVERIFY(*std::min_element(steps.begin(), steps.end()) >= 0);
        QVERIFY(*std::max_element(steps.begin(), steps.end()) <= 72083);
    }
    // Curve 0 is the identity and curve 1 a switch. Curves 2 and 3 raise low levels to a floor,
    // cut down to a whole number: 5% of 255 is 12.75, so level 0 gives 12, while level 200 stays
    // 200.
    for (int x = 0; x < 256; ++x) {
        QCOMPARE(int(CurveTables::dimmerCurveLevels(0)[size_t(x)]), x);
        QCOMPARE(int(CurveTables::dimmerCurveLevels(1)[size_t(x)]), x == 0 ? 0 : 255);
        QCOMPARE(int(CurveTables::dimmerCurveLevels(2)[size_t(x)]), std::max(x, 12));
        QCOMPARE(int(CurveTables::dimmerCurveLevels(3)[size_t(x)]), std::max(x, 25));
    }
    QCOMPARE(CurveTables::fxTableSteps(0), CurveTables::Steps{});
    const CurveTables::Steps square = CurveTables::fxTableSteps(1);
    // The pulse covers steps 1 to 64. Step 0 is still zero, so it starts one step late.
    for (int i = 0; i < 128; ++i)
        QCOMPARE(square[size_t(i)], i >= 1 && i <= 64 ? 65536 : 0);
    // Effect steps are signed and may reach twice 65536, unlike crossfade steps, which never fall
    // below zero.
    for (int id = 0; id < CurveTables::FxTableCount; ++id) {
        const CurveTables::Steps steps = CurveTables::fxTableSteps(id);
        QVERIFY(*std::min_element(steps.begin(), steps.end()) >= -65536);
        QVERIFY(*std::max_element(steps.begin(), steps.end()) <= 131072);
    }
}

void tst_Curves::createBuiltIn_data()
{
    // Both ways of creating the built-in objects must leave the same result.
    QTest::addColumn<bool>("viaEnsure");
    QTest::newRow("createBuiltIn") << false;
    QTest::newRow("ensureBuiltin") << true;
}

void tst_Curves::createBuiltIn()
{
    QFETCH(bool, viaEnsure);
    const int db = newDatabase();
    {
        Archive::EditTransaction transaction(db);
        // Slot 3 is taken before the built-in curves are created, to show that creation fills free
        // slots and leaves a user's object alone.
        auto *own = new DimmerCurve;
        own->name = QStringLiteral("Own");
        Archive::ObjectId id = 3;
        Archive::addObject(DimmerCurve::ArrayId, id, Archive::ObjectPtr<>(own), db);
        if (viaEnsure) {
            ensureBuiltinDimmerCurves(db);
            ensureBuiltinCrossfadePaths(db);
            ensureBuiltinFxTables(db);
        } else {
            DimmerCurve::createBuiltIn(db);
            CrossfadePath::createBuiltIn(db);
            FxTable::createBuiltIn(db);
        }
        transaction.commit();
    }
    for (int id = 0; id < 8; ++id) {
        const Archive::ObjectPtr<DimmerCurve> curve = Archive::findObject(DimmerCurve::ArrayId, quint32(id), db);
        QVERIFY(curve.isValid());
        QCOMPARE(curve->name, id == 3 ? QStringLiteral("Own") : CurveTables::dimmerCurveName(id));
    }
    // The built-in curves end at id 7.
    QVERIFY(!Archive::findObject(DimmerCurve::ArrayId, 8, db).isValid());
    QCOMPARE(Archive::ObjectPtr<CrossfadePath>(Archive::findObject(CrossfadePath::ArrayId, 13, db))->name,
             QStringLiteral("Intensity First"));
    QCOMPARE(Archive::ObjectPtr<FxTable>(Archive::findObject(FxTable::ArrayId, 17, db))->stepValues,
             CurveTables::fxTableSteps(17));
    // A second run adds nothing and changes nothing.
    {
        Archive::EditTransaction transaction(db);
        DimmerCurve::createBuiltIn(db);
        transaction.commit();
    }
    // All eight slots were taken in the second run, and the name in slot 3 would give away an
    // overwrite.
    QCOMPARE(Archive::ObjectPtr<DimmerCurve>(Archive::findObject(DimmerCurve::ArrayId, 3, db))->name,
             QStringLiteral("Own"));
}

// The stored steps give way to the built-in table when three things hold together: an affected
// version, object id 17 and a negative step. The first row meets all three, and the next three
// rows each change one of them. Versions 120 and 124 are affected as well, 112 and 125 are not.
void tst_Curves::brokenEffectTable17_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<quint32>("objectId");
    QTest::addColumn<bool>("negative");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("111, id 17, negative") << 111 << 17u << true << true;
    QTest::newRow("111, id 17, all positive") << 111 << 17u << false << false;
    QTest::newRow("111, id 16") << 111 << 16u << true << false;
    QTest::newRow("112, id 17") << 112 << 17u << true << false;
    QTest::newRow("120, id 17") << 120 << 17u << true << true;
    QTest::newRow("124, id 17") << 124 << 17u << true << true;
    QTest::newRow("125, id 17") << 125 << 17u << true << false;
}

void tst_Curves::brokenEffectTable17()
{
    QFETCH(int, version);
    QFETCH(quint32, objectId);
    QFETCH(bool, negative);
    QFETCH(bool, replaced);
    CurveTables::Steps stored{};
    stored.fill(3);
    // One negative step among the 128 is enough to have the whole table replaced.
    if (negative)
        stored[100] = -1;
    const auto table = readAt<FxTable>(
        quint16(version),
        [&](OutStream &out) {
            // The steps follow the name without a count, because their number is fixed.
            out << QStringLiteral("fx");
            for (qint32 value : stored)
                out << value;
        },
        objectId);
    QCOMPARE(table->stepValues, replaced ? CurveTables::fxTableSteps(17) : stored);
    // Replacement touches the steps alone; the stored name stays.
    QCOMPARE(table->name, QStringLiteral("fx"));
}

void tst_Curves::oldPresetBytes_data()
{
    QTest::addColumn<int>("version");
    QTest::newRow("69") << 69;
    QTest::newRow("70") << 70;
}

void tst_Curves::oldPresetBytes()
{
    QFETCH(int, version);
    const auto preset = readAt<CustomPreset>(quint16(version), [&](OutStream &out) {
        out << QStringLiteral("P") << QStringLiteral("text");
        // Before version 70 a byte array stood between the text and the parameters. The reader has
        // to consume it, or it would look for the opening tag in the wrong place.
        if (version < 70)
            out << QByteArray("dropped");
        // The tags nest as parameter map, generic map, value, and close in reverse order. The map
        // body is a count followed by key and value pairs.
        out.writeOpeningTag(PresetParameterMap::TypeCode, true);
        out.writeOpeningTag(Archive::StreamCode::Map, true);
        out << quint32(1) << QStringLiteral("k");
        out.writeOpeningTag(PresetValue::TypeCode, true);
        // The checks below find the second quint16 as the value type, the third double in
        // doubles[2] and the closing byte, widened, in ints[0].
        out << quint16(1) << quint16(2) << 0.5 << 1.5 << 2.5 << quint8(9);
        out.writeClosingTag(PresetValue::TypeCode);
        out.writeClosingTag(Archive::StreamCode::Map);
        out.writeClosingTag(PresetParameterMap::TypeCode);
    });
    QCOMPARE(preset->presetText, QStringLiteral("text"));
    const PresetValue &value = preset->parameters.values.at(QStringLiteral("k"));
    QCOMPARE(value.valueType(), quint16(2));
    QCOMPARE(value.doubles[2], 2.5);
    QCOMPARE(value.ints[0], 9);
}

// Supplies main() with a QCoreApplication, so no display is needed. The .moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(tst_Curves)
#include "tst_curves.moc"
