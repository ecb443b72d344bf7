/*
 * Checks how project-wide settings objects load from old stream versions, survive a save and load,
 * and start out when newly made. A round trip saves an object and loads it back, so it covers the
 * current layout. The version tests instead write the bytes of a chosen version by hand through
 * readAt and inspect what the loader makes of them, so the order and width of each write are part
 * of the test. Class registration runs before the tests, and databases that a test opens are noted
 * in a shared list that is emptied after it.
 */
#include "lx_objects/guifeatures.h"
#include "lx_objects/importedprojectdatabase.h"
#include "lx_objects/lxobjectsregistry.h"
#include "lx_objects/projectproperties.h"
#include "lx_objects/projectprovenance.h"
#include "lx_objects/projectreplication.h"
#include "lx_objects/textslotvalues.h"
#include "lx_objects/timecodebuses.h"
#include "lx_objects/webinterfaceproperties.h"

#include "oldstreams.h"

#include "archive/databases.h"
#include "archive/editing.h"
#include "archive/edittransaction.h"
#include "files/loadparameters.h"
#include "streams/registry.h"
#include "streams/streamcontainers.h"

#include <QtTest>

using OldStreams::readAt;
using OldStreams::writtenBytes;

namespace {

// Project properties in the layout of the stream's version, with the longitude's hemisphere
// byte given and each gated field holding a value of its own.
void writeProperties(OutStream &out, quint8 longitudeFlag)
{
    // The stream is read back in exactly this order and with these widths, so a value's C++ type
    // matters as much as its number. A gate placed wrongly here shifts the fields after it.
    const quint16 v = out.version();
    out << QStringLiteral("P") << QStringLiteral("Shown") << QString() << QString();
    // Goes to valueA. Below version 80 nothing is written and the object keeps its initial 2,
    // which is what gates() expects there.
    if (v >= 80)
        out << quint32(5);
    if (v >= 120)
        out << quint32(6);
    // Latitude first, then longitude, four bytes each. The second latitude byte is the 51 degrees
    // that longitudeHemisphere() checks.
    out << quint8(0) << quint8(51) << quint8(30) << quint8(0);
    out << longitudeFlag << quint8(0) << quint8(7) << quint8(0);
    out << qint16(-300) << QStringLiteral("Europe/London");
    // The two daylight saving rules, start and then end. Their last fields differ, 60 and 120, so
    // reading the end rule's minutes as 120 also shows that the two were not swapped.
    out << quint8(3) << quint8(0) << quint8(0) << quint8(1) << quint16(60);
    out << quint8(10) << quint8(0) << quint8(0) << quint8(1) << quint16(120);
    // The 4 is read as defaultController. It has no gate, but it sits behind the gated fields at
    // 80 and 120, so it comes out wrong if either of those is misread.
    out << true << quint32(4) << quint32(8);
    if (v >= 190)
        out << true;
    // Goes to valueD. A negative number shows that the sign is kept; versions up to 21 leave the
    // field at 0.
    if (v >= 22)
        out << qint32(-22);
    out << QStringLiteral("%X") << QStringLiteral("%x") << quint32(1) << quint32(2);
    if (v >= 100)
        out << quint16(100);
    // The texts are not stored in the order in which they were introduced: the newest pair, C and
    // D, precedes E from version 261 and F from version 259. A stream of version 265 therefore
    // holds E and then F, without C and D.
    if (v >= 271)
        out << QStringLiteral("C") << QStringLiteral("D");
    if (v >= 261)
        out << QStringLiteral("E");
    if (v >= 259)
        out << QStringLiteral("F");
    out.writeOpeningTag(LayoutProperties::TypeCode, true);
    out << QSize(640, 480) << quint32(0xFFFFFFFF);
    // Up to version 61 a single 32-bit number stands here, later a UUID and a string. The test
    // versions 21, 22, 34 and 35 take the first form, those from 258 on the second.
    if (v <= 61)
        out << quint32(77); // the resource number of those versions
    else
        out << QUuid() << QString();
    out << quint8(2) << false << quint32(0xFF000000) << quint32(5) << quint32(9);
    out.writeClosingTag(LayoutProperties::TypeCode);
}

} // namespace

// QtTest runs the private slots as tests. A slot ending in _data supplies the rows for the slot of
// the same name, which is then run once for each row.
class tst_ProjectProperties : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls this once before the first test, and cleanup() after each test function and
    // each data row, also when a check failed.
    void initTestCase();
    void cleanup();
    void newProperties();
    void roundTrips_data();
    void roundTrips();
    void longitudeHemisphere_data();
    void longitudeHemisphere();
    void gates_data();
    void gates();
    void provenance();
    void replicationNames();
    void registryValues();
    void featureDefaults();
    void featureLoad_data();
    void featureLoad();
    void featureCountBeyondOneByte();
    void timecodeBuses_data();
    void timecodeBuses();
    void webInterfaceForms_data();
    void webInterfaceForms();
    void textSlots();

private:
    // Ids of the databases a test created, for cleanup() to delete. A test adds its id as soon as
    // the database exists.
    QList<int> m_databases;
};

void tst_ProjectProperties::initTestCase()
{
    registerLxObjectClasses();
}

void tst_ProjectProperties::cleanup()
{
    // qAsConst keeps the range loop from detaching the shared list. The existence check lets a
    // test delete its own database without upsetting the cleanup.
    for (int id : qAsConst(m_databases))
        if (Archive::databaseExists(id))
            Archive::deleteDatabase(id);
    m_databases.clear();
}

void tst_ProjectProperties::newProperties()
{
    // These initial values are also what a loaded object keeps for a field its stream version
    // lacks, such as valueA with 2. The hemisphere flag starts at 255, which is neither of the two
    // stored directions 0 and 1.
    const ProjectProperties p;
    QCOMPARE(p.defaultController, -1);
    QCOMPARE(p.hexFormat1, QStringLiteral("%X"));
    QCOMPARE(p.hexFormat2, QStringLiteral("%x"));
    QCOMPARE(p.colour1, 0xFFFF0000u);
    QCOMPARE(p.colour2, 0xFF0000FFu);
    QCOMPARE(p.location.latitude.flag, quint8(255));
    QCOMPARE(p.valueA, 2u);
}

void tst_ProjectProperties::roundTrips_data()
{
    // Supplies the rows with the boolean column "binary", so the whole of roundTrips() runs for
    // each stream form.
    OldStreams::addFormRows();
}

void tst_ProjectProperties::roundTrips()
{
    QFETCH(bool, binary);
    ProjectProperties p;
    // Only the name is set, yet shownName() is expected to return it below.
    p.name = QStringLiteral("Hall");
    p.location.gmtOffset = -300;
    // A hemisphere flag of 1 must come back as 1. If the current layout were treated like version
    // 34, it would return as 0 and the comparison of the locations would fail.
    p.location.longitude.flag = 1;
    p.location.daylightSavingStart.month = 3;
    p.defaultController = 7;
    p.textF = QStringLiteral("f");
    p.layout.size = QSize(100, 50);
    const auto loaded = OldStreams::roundTrip(p, binary);
    QCOMPARE(loaded->location, p.location);
    QCOMPARE(loaded->location.gmtOffset, qint16(-300));
    QCOMPARE(loaded->defaultController, 7);
    QCOMPARE(loaded->textF, QStringLiteral("f"));
    QCOMPARE(loaded->layout.size, QSize(100, 50));
    QCOMPARE(loaded->shownName(), QStringLiteral("Hall"));

    ProjectProvenance provenance;
    // A negative key next to a positive one: the entry must be found again under -1, so the id has
    // to keep its sign through the stream.
    provenance.entries[-1].version = SoftwareVersion(1, 2, 3);
    provenance.entries[-1].textA = QStringLiteral("a");
    provenance.entries[4].value = 9;
    const auto loadedProvenance = OldStreams::roundTrip(provenance, binary);
    QCOMPARE(loadedProvenance->entries.at(-1).version, SoftwareVersion(1, 2, 3));
    QCOMPARE(loadedProvenance->entries.at(4).value, quint16(9));

    ProjectReplication replication;
    replication.name = QStringLiteral("North");
    replication.uuid = QUuid::createUuid();
    const auto loadedReplication = OldStreams::roundTrip(replication, binary);
    QCOMPARE(loadedReplication->uuid, replication.uuid);

    GuiFeatures features;
    // Feature 36 starts at 0, so a load that merely produced the defaults would fail the
    // comparison.
    features.setFeature(36, 1);
    const auto loadedFeatures = OldStreams::roundTrip(features, binary);
    QCOMPARE(loadedFeatures->features(), features.features());

    TimecodeBuses buses;
    // One bus more than the 12 a new object has, so neither padding nor cutting to 12 goes
    // unnoticed. The last bus carries the largest 16-bit value, which must not be narrowed.
    buses.buses.resize(13);
    buses.buses[12].valueB = 0xFFFF;
    buses.buses[0].enabled = true;
    const auto loadedBuses = OldStreams::roundTrip(buses, binary);
    QCOMPARE(loadedBuses->buses.size(), size_t(13));
    QCOMPARE(loadedBuses->buses[12].valueB, quint16(0xFFFF));
    QVERIFY(loadedBuses->buses[0].enabled);

    WebInterfaceProperties web;
    web.entries[QStringLiteral("index.html")] = {QByteArray("<html>"), 3};
    web.flag = true;
    web.text = QStringLiteral("t");
    const auto loadedWeb = OldStreams::roundTrip(web, binary);
    QCOMPARE(loadedWeb->entries.at(QStringLiteral("index.html")).data, QByteArray("<html>"));
    QCOMPARE(loadedWeb->entries.at(QStringLiteral("index.html")).value, quint8(3));
    QVERIFY(loadedWeb->flag);

    TextSlotValues slots;
    slots.values[QStringLiteral("a")] = QStringLiteral("b");
    QCOMPARE(OldStreams::roundTrip(slots, binary)->values, slots.values);
}

void tst_ProjectProperties::longitudeHemisphere_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<quint8>("stored");
    QTest::addColumn<quint8>("loaded");
    // Up to version 34 the byte has the opposite sense. 0 becomes 1 and a nonzero value becomes 0;
    // the 255 row shows that this is a logical negation and not a flip of the lowest bit, which
    // would give 254.
    QTest::newRow("34: 1 becomes 0") << 34 << quint8(1) << quint8(0);
    QTest::newRow("34: 0 becomes 1") << 34 << quint8(0) << quint8(1);
    QTest::newRow("34: 255 becomes 0") << 34 << quint8(255) << quint8(0);
    QTest::newRow("35: 1 stays") << 35 << quint8(1) << quint8(1);
    QTest::newRow("35: 0 stays") << 35 << quint8(0) << quint8(0);
}

void tst_ProjectProperties::longitudeHemisphere()
{
    QFETCH(int, version);
    QFETCH(quint8, stored);
    QFETCH(quint8, loaded);
    // Besides the flag, fields before and after it are checked: the degrees of the latitude in
    // front, the offset and the second rule behind. They would be off if the flag were read with
    // the wrong width.
    const auto p = readAt<ProjectProperties>(quint16(version), [&](OutStream &out) { writeProperties(out, stored); });
    QCOMPARE(p->location.longitude.flag, loaded);
    QCOMPARE(p->location.latitude.degrees, quint8(51));
    QCOMPARE(p->location.gmtOffset, qint16(-300));
    QCOMPARE(p->location.daylightSavingEnd.minutes, quint16(120));
}

void tst_ProjectProperties::gates_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<QString>("presentTexts"); // which of textC-textF were read
    QTest::addColumn<bool>("hasD");
    // The rows sit at the edges of the gates: 21 and 22 for valueD, 258 and 259 for textF, 261 for
    // textE and 271 for textC and textD.
    QTest::newRow("21") << 21 << QString() << false;
    QTest::newRow("22") << 22 << QString() << true;
    QTest::newRow("258") << 258 << QString() << true;
    QTest::newRow("259") << 259 << QStringLiteral("F") << true;
    QTest::newRow("261") << 261 << QStringLiteral("EF") << true;
    QTest::newRow("265") << 265 << QStringLiteral("EF") << true;
    QTest::newRow("271") << 271 << QStringLiteral("CDEF") << true;
}

void tst_ProjectProperties::gates()
{
    QFETCH(int, version);
    QFETCH(QString, presentTexts);
    QFETCH(bool, hasD);
    const auto p = readAt<ProjectProperties>(quint16(version), [](OutStream &out) { writeProperties(out, 0); });
    QCOMPARE(p->valueD, hasD ? -22 : 0);
    // Each text holds its own letter, so joining them in field order reveals a missing, extra or
    // swapped text in one comparison. At 261, for example, two empty texts plus "E" and "F" give
    // "EF".
    QCOMPARE(p->textC + p->textD + p->textE + p->textF, presentTexts);
    QCOMPARE(p->valueA, version >= 80 ? 5u : 2u);
    QCOMPARE(p->valueE, quint16(version >= 100 ? 100 : 0));
    QCOMPARE(p->flagA, version >= 190);
    QCOMPARE(p->defaultController, 4);
    // The layout comes after all the gated fields, so its size is right only if each of them was
    // read or skipped correctly.
    QCOMPARE(p->layout.size, QSize(640, 480));
}

void tst_ProjectProperties::provenance()
{
    // A repeated entry id keeps the later record.
    const auto history = readAt<ProjectProvenance>(275, [](OutStream &out) {
        out.writeOpeningTag(Archive::StreamCode::Map, true);
        out << quint32(2);
        // Both records use id 3, with values 1 and 2. The loop variable is a quint16 because that
        // is the width the value has in the stream.
        for (quint16 value : {1, 2}) {
            out << quint32(3);
            out.writeOpeningTag(ProvenanceRecord::TypeCode, true);
            out << SoftwareVersion(4, 5, 6).toByteArray() << QStringLiteral("a") << value << QStringLiteral("b");
            out.writeClosingTag(ProvenanceRecord::TypeCode);
        }
        out.writeClosingTag(Archive::StreamCode::Map);
    });
    // One entry remains and holds 2, so the second record replaced the first and was not skipped
    // as a duplicate.
    QCOMPARE(history->entries.size(), size_t(1));
    QCOMPARE(history->entries.at(3).value, quint16(2));
    QCOMPARE(history->entries.at(3).version, SoftwareVersion(4, 5, 6));
}

void tst_ProjectProperties::replicationNames()
{
    const int db = ImportedProjectDatabase::create();
    // Noted before anything can fail: a failing QCOMPARE returns from the function at once, and
    // cleanup() still has to find the id.
    m_databases.append(db);
    QTemporaryDir dir;
    Archive::LoadParameters start;
    start.path = dir.filePath(QStringLiteral("project"));
    start.openExisting = false;
    Archive::loadDatabase(start, db);
    {
        Archive::EditTransaction transaction(db);
        // Ids 0 and 3 stay unnamed to bring out the two built-in names, "Default" and "Replication
        // 3"; id 4 has a name of its own.
        for (quint32 id : {0u, 3u, 4u}) {
            auto *r = new ProjectReplication;
            if (id == 4)
                r->name = QStringLiteral("East");
            Archive::ObjectId objectId = id;
            Archive::addObject(ProjectReplication::ArrayId, objectId, Archive::ObjectPtr<>(r), db);
        }
        transaction.commit();
    }
    // The flag is an output that is set to true for a built-in name and to false for a stored one.
    // It is reset before the call for id 3, and it is still true before the call for id 4, so each
    // check proves that the call wrote it.
    bool usedDefault = false;
    QCOMPARE(replicationDisplayName(0, &usedDefault, db), QStringLiteral("Default"));
    QVERIFY(usedDefault);
    usedDefault = false;
    QCOMPARE(replicationDisplayName(3, &usedDefault, db), QStringLiteral("Replication 3"));
    QVERIFY(usedDefault);
    QCOMPARE(replicationDisplayName(4, &usedDefault, db), QStringLiteral("East"));
    QVERIFY(!usedDefault);
    // Ids without an object give an empty string. Starting from true shows that the flag is not
    // cleared on this path.
    usedDefault = true;
    QCOMPARE(replicationDisplayName(9, &usedDefault, db), QString());
    QCOMPARE(replicationDisplayName(-1, &usedDefault, db), QString());
    QVERIFY(usedDefault); // left alone
    // The flag is optional; a null pointer is accepted.
    QCOMPARE(replicationDisplayName(3, nullptr, db), QStringLiteral("Replication 3"));
}

void tst_ProjectProperties::registryValues()
{
    QCOMPARE(Archive::Registry::nameForCode(118), QStringLiteral("GeoCoord"));
    // The factory must yield the same starting state as a member of new project properties, here
    // again a flag of 255.
    const std::unique_ptr<GeoCoord> coord = Archive::Registry::makeAs<GeoCoord>(118);
    QCOMPARE(coord->flag, quint8(255));
    const std::unique_ptr<DaylightSavingRule> rule = Archive::Registry::makeAs<DaylightSavingRule>(119);
    QCOMPARE(rule->month, quint8(0));
    QVERIFY(Archive::Registry::hasFactory(117));
    QVERIFY(Archive::Registry::hasFactory(366));
    for (quint32 code : {100u, 101u, 104u, 177u, 207u, 336u, 365u}) {
        std::unique_ptr<Archive::ObjectBase> made = Archive::Registry::makeAs<Archive::ObjectBase>(code);
        QCOMPARE(made->typeId(), code);
        made->setObjectId(2);
        // A clone starts without an object id even though its source has id 2, so it cannot be
        // taken for the stored object. The unique_ptr owns the returned copy.
        QCOMPARE(std::unique_ptr<Archive::ObjectBase>(made->clone())->objectId(), Archive::NoObject);
    }
}

void tst_ProjectProperties::featureDefaults()
{
    GuiFeatures features;
    // Ids 0 to 39 exist from the start, with a default of 0, 1 or 2 depending on the id.
    QCOMPARE(features.features().size(), size_t(40));
    for (qint32 id : {14, 15, 19, 24, 27})
        QCOMPARE(features.feature(id), 2);
    for (qint32 id : {18, 20, 23, 28, 30, 31, 34, 35, 36})
        QCOMPARE(features.feature(id), 0);
    for (qint32 id : {0, 13, 16, 17, 21, 22, 25, 26, 29, 32, 33, 37, 38, 39})
        QCOMPARE(features.feature(id), 1);
    // Setting an id that is not in the set is ignored: 45 reads as 0 and no 41st entry appears.
    // Loading behaves differently and does add unknown ids, see featureLoad().
    features.setFeature(45, 1);
    QCOMPARE(features.feature(45), 0);
    QCOMPARE(features.features().size(), size_t(40));
    features.setFeature(36, 1);
    QCOMPARE(features.feature(36), 1);
}

void tst_ProjectProperties::featureLoad_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("loaded");
    // A stored 1 for id 14, whose default is 2, is loaded as 0. Ids 16 and 36, with defaults of 1
    // and 0, keep a stored 1, and id 14 keeps a stored 2.
    QTest::newRow("(14, 1) is off") << 14 << 1 << 0;
    QTest::newRow("(16, 1) stays") << 16 << 1 << 1;
    QTest::newRow("(14, 2) stays") << 14 << 2 << 2;
    QTest::newRow("(36, 1) stays") << 36 << 1 << 1;
    QTest::newRow("(200, 7) is added") << 200 << 7 << 7;
}

void tst_ProjectProperties::featureLoad()
{
    QFETCH(int, id);
    QFETCH(int, stored);
    QFETCH(int, loaded);
    // The layout is a count byte followed by id and value bytes, so the one pair here takes three
    // bytes in all.
    const auto features = readAt<GuiFeatures>(20, [&](OutStream &out) { out << quint8(1) << quint8(id) << quint8(stored); });
    QCOMPARE(features->feature(id), loaded);
    // Loaded pairs are laid over the 40 defaults. An id below 40 replaces its default, while 200
    // makes 41 entries; a count of 0 leaves the defaults as they are.
    QCOMPARE(features->features().size(), size_t(id < 40 ? 40 : 41));
    const auto none = readAt<GuiFeatures>(275, [](OutStream &out) { out << quint8(0); });
    QCOMPARE(none->features(), GuiFeatures().features());
}

void tst_ProjectProperties::featureCountBeyondOneByte()
{
    // Every one-byte id: 256 features, whose count a byte cannot hold. Saving refuses instead of
    // writing a file that cannot be read back.
    const auto features = readAt<GuiFeatures>(275, [](OutStream &out) {
        // Only the ids 40 to 255 are stored, 216 pairs, and the 40 defaults make up the rest. The
        // loop counter is an int because a quint8 could never reach 256.
        out << quint8(216);
        for (int id = 40; id < 256; ++id)
            out << quint8(id) << quint8(1);
    });
    QCOMPARE(features->features().size(), size_t(256));
    const QString error = OldStreams::streamError([&] { writtenBytes([&](OutStream &out) { features->save(out); }); });
    QCOMPARE(error, QStringLiteral("Too many feature switches"));
    // Id 255 can be set now because loading added it, unlike id 45 in featureDefaults().
    features->setFeature(255, 0);
    QCOMPARE(features->feature(255), 0);
}

void tst_ProjectProperties::timecodeBuses_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("loaded");
    QTest::newRow("3 padded to 12") << 3 << 12;
    QTest::newRow("14 kept") << 14 << 14;
}

void tst_ProjectProperties::timecodeBuses()
{
    QFETCH(int, stored);
    QFETCH(int, loaded);
    const auto buses = readAt<TimecodeBuses>(275, [&](OutStream &out) {
        out.writeOpeningTag(Archive::StreamCode::Vector, true);
        out << quint32(stored);
        for (int i = 0; i < stored; ++i) {
            out.writeOpeningTag(TimecodeBus::TypeCode, true);
            // valueA numbers the buses from 1, so the last stored bus holds the stored count. With
            // 3 stored, index 2 must hold 3, which shows that padding is appended behind the
            // stored buses.
            out << true << quint16(i + 1) << quint16(2);
            out.writeClosingTag(TimecodeBus::TypeCode);
        }
        out.writeClosingTag(Archive::StreamCode::Vector);
    });
    QCOMPARE(buses->buses.size(), size_t(loaded));
    QCOMPARE(buses->buses[size_t(stored - 1)].valueA, quint16(stored));
    // With 3 stored, the last of the 12 is padding and must be disabled. With 14 stored, the last
    // one is a stored, enabled bus, and the second half of the condition lets it pass.
    QVERIFY(!buses->buses.back().enabled || stored >= 12);
    QCOMPARE(TimecodeBuses().buses.size(), size_t(12));
}

void tst_ProjectProperties::webInterfaceForms_data()
{
    QTest::addColumn<int>("version");
    // The entry list appears at version 8, its content turns from text to bytes at 17, the flag
    // comes at 21, and the trailing byte array is gone from 70 on.
    QTest::newRow("7: no entries") << 7;
    QTest::newRow("16: text content") << 16;
    QTest::newRow("17: byte content") << 17;
    QTest::newRow("21: with the flag") << 21;
    QTest::newRow("69: a trailing byte array") << 69;
    QTest::newRow("70") << 70;
}

void tst_ProjectProperties::webInterfaceForms()
{
    QFETCH(int, version);
    const auto web = readAt<WebInterfaceProperties>(quint16(version), [&](OutStream &out) {
        if (version >= 8) {
            out << quint8(1) << QStringLiteral("page");
            if (version >= 17)
                out << QByteArray("bytes");
            else
                out << QStringLiteral("text");
            out << quint8(4);
        }
        if (version >= 21)
            out << true;
        out << QStringLiteral("end");
        if (version < 70)
            out << QByteArray("old");
    });
    QCOMPARE(web->entries.size(), size_t(version >= 8 ? 1 : 0));
    if (version >= 8) {
        const WebInterfaceProperties::Entry &entry = web->entries.at(QStringLiteral("page"));
        // Text content from before version 17 is read past but not kept: the entry exists with its
        // value 4 and empty data.
        QCOMPARE(entry.data, version >= 17 ? QByteArray("bytes") : QByteArray());
        QCOMPARE(entry.value, quint8(4));
    }
    QCOMPARE(web->flag, version >= 21);
    QCOMPARE(web->text, QStringLiteral("end"));
}

void tst_ProjectProperties::textSlots()
{
    const auto slots = readAt<TextSlotValues>(275, [](OutStream &out) {
        out.writeOpeningTag(Archive::StreamCode::Map, true);
        // The same key twice, first with "1" and then with "2": the later value wins, as with the
        // provenance records.
        out << quint32(2) << QStringLiteral("a") << QStringLiteral("1") << QStringLiteral("a") << QStringLiteral("2");
        out.writeClosingTag(Archive::StreamCode::Map);
    });
    // The extra parentheses are needed because the preprocessor would otherwise split the macro
    // argument at the commas inside the braces.
    QCOMPARE(slots->values, (std::map<QString, QString>{{QStringLiteral("a"), QStringLiteral("2")}}));
}

// Runs with a QCoreApplication, so no display is needed. The moc output is included below because
// the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(tst_ProjectProperties)
#include "tst_projectproperties.moc"
