/*
 * Builds a small project on disk in old record layouts and follows it through the upgrade, a save,
 * a second load and a second save. Small writer functions supply the fields of single records;
 * writeOldProject hands them to writeArrayFile, which adds the tags around them. openAndFinish
 * loads a folder, runs the upgrade and reports the version found and the commits made. Several
 * records refer to ids the project does not hold, and the test checks what the upgrade makes of
 * them. Classes must be registered before the first load; cleanup deletes the databases and clears
 * the carry-over tables.
 */
#include "lx_interface/interfaceconfiguration.h"
#include "lx_interface/interfacepageswitcher.h"
#include "lx_interface/interfaceregistry.h"
#include "lx_objects/carryovertables.h"
#include "lx_objects/composition.h"
#include "lx_objects/controller.h"
#include "lx_objects/draftellayout.h"
#include "lx_objects/fixture.h"
#include "lx_objects/fixtureelement.h"
#include "lx_objects/group.h"
#include "lx_objects/guifeatures.h"
#include "lx_objects/importedprojectdatabase.h"
#include "lx_objects/importedprojectupgrade.h"
#include "lx_objects/lxobjectsregistry.h"
#include "lx_objects/patchrecord.h"
#include "lx_objects/pixelmatrix.h"
#include "lx_objects/projectproperties.h"
#include "lx_objects/timeline.h"
#include "lx_objects/timelineviewstate.h"
#include "lx_objects/trigger.h"
#include "lx_objects/universe.h"
#include "lx_objects/userinterfacestate.h"

#include "oldelements.h"
#include "oldfixtures.h"
#include "oldstreams.h"
#include "upgradeproject.h"

#include "archive/archive.h"
#include "archive/database.h"
#include "archive/typediterator.h"
#include "streams/productconstants.h"
#include "streams/streamcontainers.h"

#include <QDirIterator>
#include <QtTest>

#include <list>
#include <memory>

// A whole project written by the tests in the record layouts of version 26, in the folder form
// an imported project's database takes: loaded, upgraded and saved, then loaded and upgraded
// again.

namespace {

// Sets the stream version and picks the layout in the helpers that take a version. The first
// openAndFinish must report the same number back.
constexpr quint16 Old = 26;


// The outer tag encloses the record count and the records of one array, the inner one a single
// stored object with its id.
constexpr quint32 ArrayRecord = 51;
constexpr quint32 ObjectRecord = 52;

using Bytes = OldElements::Bytes;

// One stored record: its id, class and the fields between its tags.
struct OldRecord
{
    // Stored with the record, so ids need not start at 0: the group array holds just 4 and 5.
    // Records in other arrays refer to this number.
    quint32 id;
    quint32 typeCode;
    // Called once by writeArrayFile between the tags of typeCode. It must write the fields in
    // layout order, since nothing in the stream names them.
    OldStreams::Fields fields;
};

// The whole-array file of the folder form, in the layouts of the version.
void writeArrayFile(const QString &folder, const QString &array, quint16 version, const QList<OldRecord> &records)
{
    // The stream is created with the version the fields are laid out for. The two must agree, or
    // the loader would read the fields by another layout.
    BinaryOutStream out(version);
    out.open(folder + QLatin1Char('/') + array + QStringLiteral(".tolm"));
    out.writeOpeningTag(ArrayRecord, true);
    // The count comes before the records and must equal the number the loop writes.
    out << quint32(records.size());
    for (const OldRecord &record : records) {
        out.writeOpeningTag(ObjectRecord, true);
        out << record.id << quint32(1) << quint32(0);
        out.writeOpeningTag(record.typeCode, true);
        record.fields(out);
        out.writeClosingTag(record.typeCode);
        out.writeClosingTag(ObjectRecord);
    }
    out.writeClosingTag(ArrayRecord);
    out.close();
}

// Writes an empty byte array and two fresh ids. The ids differ on each run, which does not disturb
// the byte comparison later: it covers the saved folder, not this one.
void writeIndexFile(const QString &folder)
{
    QFile file(folder + QStringLiteral("/.orvik_project"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QDataStream out(&file);
    // Fixes the encoding of the values, which would otherwise follow the Qt release the test is
    // built with.
    out.setVersion(QDataStream::Qt_5_4);
    out << QByteArray() << QUuid::createUuid() << QUuid::createUuid();
}

// A fixture with its own fixture type, as every fixture was then: both share one type.
OldStreams::Fields oldFixture(quint16 number, quint32 elementId)
{
    // Captures by value, since the callable runs later in writeArrayFile, when the parameters of
    // this call are gone.
    return [=](OutStream &out) {
        out << number << QStringLiteral("Par %1").arg(number);
        out.writeOpeningTag(121, true);
        // Both fixtures embed the same spec under the same name, so the upgrade can fold them into
        // one model; the test expects equal fixtureModelId values.
        OldFixtures::writeSpec(out, Old, QStringLiteral("Par"));
        out.writeClosingTag(121);
        OldFixtures::writeUintVector(out, {elementId});
        OldFixtures::writeUintVector(out, {elementId});
        OldStreams::writeEmptyContainer(out, Archive::StreamCode::Map);
        OldStreams::writeEmptyContainer(out, Archive::StreamCode::Vector);
        out << quint32(65536) << false;
    };
}

// The fixture's element with its embedded type element and one patch on universe 0.
OldStreams::Fields oldElement(quint32 fixtureId, quint16 start, quint16 count)
{
    // The patch range decides the outcome: start 12 with 500 channels ends at 12 + 500 = 512 and
    // fits universe 0, while start 13 ends at 513 and is removed by the upgrade.
    return [=](OutStream &out) {
        out << fixtureId;
        OldFixtures::writeLegacyElement(out, 1, {{0, {{QStringLiteral("Dimmer"), 0}}}});
        out.writeOpeningTag(Archive::StreamCode::Set, true);
        // Number of entries in the set: one patch record, in its own tag.
        out << quint32(1);
        out.writeOpeningTag(PatchRecord::TypeCode, true);
        PatchRecord patch;
        patch.target = 0;
        patch.start = start;
        patch.count = count;
        patch.save(out);
        out.writeClosingTag(PatchRecord::TypeCode);
        out.writeClosingTag(Archive::StreamCode::Set);
    };
}

// Kind-7 members held the fixture number in bytes 3 and 4 then.
OldStreams::Fields oldGroup(const std::vector<Bytes> &members)
{
    return [=](OutStream &out) {
        // Without members the key list is written empty; group 4 is made that way, and the upgrade
        // deletes it. The member {7, 0, 0, 0, 0} of group 5 names fixture 0, and its byte 3 later
        // becomes that fixture's class byte.
        out << quint32(0) << QStringLiteral("Group");
        OldFixtures::writeModelKey(out, Old);
        std::vector<FixOrGroupKey> keys;
        for (const Bytes &bytes : members) {
            // Starts from a default key and replaces just its bytes, so whatever else the key
            // holds keeps its default.
            keys.emplace_back();
            keys.back().bytes = bytes;
        }
        Archive::writeElement(out, keys);
    };
}

// Kind 1, a short-numbered universe with nothing of its own after the key.
void oldUniverse(OutStream &out)
{
    out << quint32(0);
    out.writeOpeningTag(UniverseKey::TypeCode, true);
    // Kind 1 and number 1. The patches of both elements point at this universe, so its size
    // decides which of them survive.
    out << quint32(1) << quint16(1);
    out.writeClosingTag(UniverseKey::TypeCode);
}

// A placement of the first fixture's element, and one of a fixture that is gone.
void oldPixelMatrix(OutStream &out)
{
    PixelMatrix matrix;
    matrix.name = QStringLiteral("Wall");
    matrix.size = QSize(4, 4);
    // The upgrade keeps this placement and drops the next, because fixture 9 is not in the
    // project. The kept one sits at (1, 1) inside the 4 by 4 grid, so the rebuilt map has one
    // inside cell.
    matrix.addPlacement(matrixPlacement(0, 0, QPoint(1, 1)));
    matrix.addPlacement(matrixPlacement(9, 90, QPoint(2, 2)));
    matrix.save(out);
}

// Fields shared by both controllers, up to the point where the layouts of the kinds part. The
// number also goes into the name, so 2 gives "Controller 2".
void writeControllerHead(OutStream &out, quint8 kind, quint16 number)
{
    out << kind << quint32(512) << number << QStringLiteral("Controller %1").arg(number) << QStringLiteral("S");
    out << quint32(38400) << quint8(8) << quint8(1) << quint8(0) << quint32(0xFFFFFFFF);
    for (int i = 0; i < 24; ++i)
        out << quint8(0);
}

// A video controller showing pixel matrix 0: it gets a video universe.
void oldVideoController(OutStream &out)
{
    // Stored under id 0, so the upgrade must make a universe with key kind 32 whose controllerId
    // is 0.
    writeControllerHead(out, 2, 1);
    out << quint8(0) << quint32(0) << quint8(0) << quint8(0) << quint8(0) << quint32(0) << quint32(0);
    out << quint32(0); // the word of versions up to 111
    out << false << quint32(0) << qint32(0) << qint32(0) << quint16(0) << quint8(0) << quint16(0);
    out << false;
}

// A kind-4 controller without a layout: it gets a composition.
void oldMediaController(OutStream &out)
{
    // Has number 2 but is stored under id 1, and the second timeline fragment refers to it by that
    // id.
    writeControllerHead(out, 4, 2);
    out << quint32(0) << quint32(0xFFFFFFFF);
    out << false;
}

// One fragment on fixture 0, one on the kind-4 controller.
void oldTimeline(OutStream &out)
{
    OldElements::OldFragment onFixture;
    // Byte 0 is the kind, 7 for a fixture; the zeros in bytes 3 and 4 name fixture 0. The upgrade
    // puts the fixture's class byte into byte 3.
    onFixture.targets = {Bytes{{7, 0, 0, 0, 0, 0, 0, 0}}};
    OldElements::OldFragment onController;
    // Kind 10 with 1 in byte 2 stands for the controller stored under id 1. After the upgrade this
    // fragment belongs to composition 0, while the one on the fixture has -1.
    onController.targets = {Bytes{{10, 0, 1, 0, 0, 0, 0, 0}}};
    OldElements::writeTimeline(out, {onFixture, onController});
}

// The one view state of the time: timeline 5 is gone, and was the current one.
void oldUserInterfaceState(OutStream &out)
{
    UserInterfaceState s;
    // Timeline 0 exists and 5 does not, so the upgraded tabs are {0} and the current tab goes from
    // 5 to 0.
    s.timelineTabs.tabs = {0, 5};
    s.timelineTabs.current = 5;
    // A tab row is stored as its tab list followed by the current tab.
    const auto writeRow = [&](const UserInterfaceState::TabRow &row) {
        Archive::writeElement(out, row.tabs);
        out << row.current;
    };
    // The members go out one at a time in the order of the old layout; apart from the timeline
    // tabs they hold the defaults of a new state object. Swapping two of them would shift what the
    // loader reads into each member.
    Archive::writeElement(out, s.colourListA);
    Archive::writeElement(out, s.colourListB);
    Archive::writeElement(out, s.keyFlags);
    writeRow(s.layoutTabs);
    Archive::writeElement(out, s.layoutViews);
    writeRow(s.daliTabs);
    writeRow(s.pixelMatrixTabs);
    Archive::writeElement(out, s.pixelMatrixViews);
    writeRow(s.timelineTabs);
    Archive::writeElement(out, s.timelineTransforms);
    writeRow(s.interfaceTabs);
    Archive::writeElement(out, s.triggerList);
    writeRow(s.triggerTabs);
    Archive::writeElement(out, s.reportTables);
    Archive::writeElement(out, s.exportSelections);
}

// Lists its own page switcher, one of another configuration and a missing one.
void oldConfiguration(OutStream &out)
{
    out.writeOpeningTag(InterfaceConfigurationHeader::TypeCode, true);
    out << QStringLiteral("Panel") << quint8(0) << QString();
    out.writeClosingTag(InterfaceConfigurationHeader::TypeCode);
    out << quint32(0) << quint32(0xFFFFFFFF);
    Archive::writeElement(out, std::vector<quint32>());
    // Switcher 0 belongs to configuration 0, switcher 1 to configuration 3, and 7 is not stored,
    // so the upgrade must cut the set down to {0}.
    Archive::writeElement(out, std::set<quint32>{0, 1, 7});
    out << quint32(0xFFFFFFFF) << QString() << quint8(3) << qint32(0);
}

// The number is separate from the stored id: ids 0 and 1 carry numbers 1 and 2. The configuration
// id decides whether configuration 0 may keep the switcher in its list.
OldStreams::Fields oldSwitcher(quint32 number, quint32 configurationId)
{
    return [=](OutStream &out) {
        // A default object supplies the appearance values, so the two records differ just in
        // number and configuration id.
        const InterfacePageSwitcher s;
        out << QStringLiteral("Switcher") << number << quint8(0) << quint8(0);
        Archive::writeElement(out, std::vector<quint32>());
        out << configurationId << s.backgroundGradient << s.backgroundOpacity << s.buttonFontSize;
        out << s.buttonTextColour << s.buttonHighlight << s.buttonHighlightOpacity << s.showPageNames << s.showTime
            << s.showDate << s.timeFormat << s.dateFormat << s.dateTimeAtEnd << s.dateTimeFontSize;
    };
}

// A trigger on a timer event whose condition is gone.
void oldTrigger(OutStream &out)
{
    out << quint8(2) << QStringLiteral("Trigger") << QString() << quint32(1) << quint8(0) << true << true;
    // The project stores no condition 7, so the upgraded trigger must end up without conditions.
    Archive::writeElement(out, std::list<quint32>{7});
    Archive::writeElement(out, std::list<quint32>());
    out << quint32(0) << quint32(10) << quint32(20);
}

// The ids refer to each other across the arrays: fixture 0 owns element 0, both elements patch
// universe 0, and the timeline targets fixture 0 and controller 1. Changing an id here means
// changing those references and the checks in upgradesOnceAndSettles as well.
void writeOldProject(const QString &folder)
{
    // The folder has to exist before the index and array files are opened in it.
    QVERIFY(QDir().mkpath(folder));
    writeIndexFile(folder);
    // The old view state sits under id 1 of misc. After the upgrade that id is empty and the
    // timeline tabs are found in the UserInterfaceState array.
    writeArrayFile(folder, QStringLiteral("misc"), Old, {{1, UserInterfaceState::TypeCode, oldUserInterfaceState}});
    writeArrayFile(folder, QStringLiteral("fixture"), Old,
                   {{0, Fixture::TypeCode, oldFixture(1, 0)}, {1, Fixture::TypeCode, oldFixture(2, 1)}});
    writeArrayFile(folder, QStringLiteral("fixture_element"), Old,
                   {{0, FixtureElement::TypeCode, oldElement(0, 12, 500)},
                    {1, FixtureElement::TypeCode, oldElement(1, 13, 500)}});
    writeArrayFile(folder, QStringLiteral("group"), Old,
                   {{4, Group::TypeCode, oldGroup({})}, {5, Group::TypeCode, oldGroup({Bytes{{7, 0, 0, 0, 0}}})}});
    writeArrayFile(folder, QStringLiteral("pixel_matrix"), Old, {{0, PixelMatrix::TypeCode, oldPixelMatrix}});
    writeArrayFile(folder, QStringLiteral("timeline"), Old, {{0, Timeline::TypeCode, oldTimeline}});
    writeArrayFile(folder, QStringLiteral("trigger"), Old, {{0, Trigger::TypeCode, oldTrigger}});
    writeArrayFile(folder, QStringLiteral("controller"), Old,
                   {{0, Controller::TypeCode, oldVideoController}, {1, Controller::TypeCode, oldMediaController}});
    writeArrayFile(folder, QStringLiteral("universe"), Old, {{0, Universe::TypeCode, oldUniverse}});
    writeArrayFile(folder, QStringLiteral("interface_configuration"), Old,
                   {{0, InterfaceConfiguration::TypeCode, oldConfiguration}});
    writeArrayFile(folder, QStringLiteral("interface_page_switcher"), Old,
                   {{0, InterfacePageSwitcher::TypeCode, oldSwitcher(1, 0)},
                    {1, InterfacePageSwitcher::TypeCode, oldSwitcher(2, 3)}});
}

// Every file below the folder by its relative path, with its bytes.
QMap<QString, QByteArray> filesOf(const QString &folder)
{
    // A map sorted by path, so two snapshots can be compared whatever order the directory is
    // walked in.
    QMap<QString, QByteArray> files;
    // Hidden files are included because the name of the index file starts with a dot.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            files.insert(QDir(folder).relativeFilePath(path), file.readAll());
    }
    return files;
}

// Loads the project and finishes it as the store does; counts the commits of the finish. The
// database goes into the list for the cleanup as soon as it exists.
struct Opened
{
    // Stays -1 until the load has returned an id.
    int database = -1;
    quint16 savedVersion = 0;
    int commits = 0;
};

Opened openAndFinish(const QString &folder, QList<int> &databases)
{
    Opened opened;
    // Lives until the function returns, so it spans both the load, which parks old data in the
    // CarryOver tables, and the finish, which uses it.
    ImportedProjectUpgrade::CarryOverGuard guard;
    opened.database = ImportedProjectDatabase::load(folder, nullptr, &opened.savedVersion);
    databases.append(opened.database);
    // Shared with the hook, which keeps its own reference to the counter.
    const auto commits = std::make_shared<int>(0);
    // Set after the load, so commits made while loading are not counted.
    Archive::database(opened.database)->setAfterCommitHook([commits](qint32) { ++*commits; });
    ImportedProjectUpgrade::finishImportedProject(opened.database, opened.savedVersion);
    // Taken off again, so commits after the finish no longer reach the counter.
    Archive::database(opened.database)->setAfterCommitHook({});
    opened.commits = *commits;
    return opened;
}

} // namespace

// QtTest calls cleanup after the test function even when a failed check has returned early, so the
// databases are deleted on failure too.
class tst_OldProject : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void upgradesOnceAndSettles();

private:
    // Ids of loaded databases still to be deleted: openAndFinish appends them and cleanup empties
    // the list.
    QList<int> m_databases;
};

// Both libraries have to register, because the project holds records from each, such as Fixture
// and InterfaceConfiguration.
void tst_OldProject::initTestCase()
{
    registerLxObjectClasses();
    registerInterfaceClasses();
}

void tst_OldProject::cleanup()
{
    for (int id : qAsConst(m_databases))
        Archive::deleteDatabase(id);
    // Emptied so that a later cleanup does not delete the same ids again.
    m_databases.clear();
    CarryOver::clearAll();
}

void tst_OldProject::upgradesOnceAndSettles()
{
    QTemporaryDir dir;
    // Here archive.tolm is a folder, not a file; writeOldProject creates it together with its
    // parent.
    const QString old = dir.filePath(QStringLiteral("old/archive.tolm"));
    writeOldProject(old);

    const Opened first = openAndFinish(old, m_databases);
    const int db = first.database;
    QCOMPARE(first.savedVersion, Old);
    // The upgrade steps of the old project must share a single commit.
    QCOMPARE(first.commits, 1);

    // What the steps made of it.
    QVERIFY(!Archive::findObject(DraftelArray::Group, 4, db).isValid());
    QVERIFY(!Archive::findObject(DraftelArray::Misc, 1, db).isValid());
    const Archive::ObjectPtr<Fixture> fixtureA = Archive::findObject(DraftelArray::Fixture, 0, db);
    const Archive::ObjectPtr<Fixture> fixtureB = Archive::findObject(DraftelArray::Fixture, 1, db);
    QVERIFY(fixtureA->fixtureModelId != quint32(-1));
    QCOMPARE(fixtureB->fixtureModelId, fixtureA->fixtureModelId);
    QCOMPARE(Archive::ObjectPtr<FixtureElement>(Archive::findObject(DraftelArray::FixtureElement, 0, db))->patches.size(), size_t(1));
    QVERIFY(Archive::ObjectPtr<FixtureElement>(Archive::findObject(DraftelArray::FixtureElement, 1, db))->patches.empty());
    const Archive::ObjectPtr<PixelMatrix> matrix = Archive::findObject(DraftelArray::PixelMatrix, 0, db);
    QCOMPARE(matrix->placements().size(), size_t(1));
    QCOMPARE(matrix->insideCells().size(), size_t(1));
    const Archive::ObjectPtr<Group> group = Archive::findObject(DraftelArray::Group, 5, db);
    QCOMPARE(group->members.front().bytes[3], fixtureA->classByte(db));
    const Archive::ObjectPtr<Timeline> timeline = Archive::findObject(DraftelArray::Timeline, 0, db);
    QCOMPARE(timeline->element(0).targets.begin()->bytes[3], fixtureA->classByte(db));
    QCOMPARE(Archive::ObjectPtr<ProjectProperties>(Archive::findObject(DraftelArray::Misc, 0, db))->defaultController, 0);
    const Archive::ObjectPtr<Composition> composition = Archive::findObject(DraftelArray::Composition, 0, db);
    QCOMPARE(composition->compositionValue, quint32(1));
    QCOMPARE(timeline->element(0).composition, -1);
    QCOMPARE(timeline->element(1).composition, 0);
    // The id of the new universe is not assumed: the loop walks the whole array and remembers
    // whether a match was seen.
    bool videoUniverse = false;
    Archive::TypedIterator<Universe> universes(Archive::objectIterator(DraftelArray::Universe, db));
    while (universes.next()) {
        const Archive::ObjectPtr<Universe> universe = universes.current();
        videoUniverse = videoUniverse || (universe->key.kind == 32 && universe->controllerId == 0);
    }
    QVERIFY(videoUniverse);
    QCOMPARE(Archive::ObjectPtr<InterfaceConfiguration>(Archive::findObject(DraftelArray::InterfaceConfiguration, 0, db))->pageSwitcherIds,
             (std::set<quint32>{0}));
    QVERIFY(Archive::ObjectPtr<Trigger>(Archive::findObject(DraftelArray::Trigger, 0, db))->conditionIds.empty());
    const Archive::ObjectPtr<TimelineViewState> timelineTabs = Archive::findObject(DraftelArray::UserInterfaceState, 8, db);
    QCOMPARE(timelineTabs->tabs(), QVector<qint32>{0});
    QCOMPARE(timelineTabs->currentTab(), 0);
    QCOMPARE(Archive::ObjectPtr<GuiFeatures>(Archive::findObject(DraftelArray::Misc, 2, db))->feature(37), 1);
    // The fixture types embedded in the old fixtures must be used up by now, with none left
    // parked.
    QCOMPARE(CarryOver::legacyFixtureSpecs().size(), size_t(0));

    // Saved as the store saves a project: every file carries the current version.
    const QString saved = dir.filePath(QStringLiteral("saved/archive.tolm"));
    // Makes just the parent; the archive folder itself is left to the save.
    QVERIFY(QDir().mkpath(QFileInfo(saved).path()));
    Archive::saveDatabaseAs(saved, Archive::currentFormatVersion, 1, 2, QUuid(), db);
    // Pins the current number, so raising the format version fails here until the test is
    // adjusted.
    QCOMPARE(Archive::currentFormatVersion, quint16(275));
    const QMap<QString, QByteArray> before = filesOf(saved);
    QVERIFY(before.contains(QStringLiteral(".orvik_project")));
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (!it.key().endsWith(QStringLiteral(".tolm")))
            continue;
        BinaryInStream in;
        in.open(saved + QLatin1Char('/') + it.key(), Archive::currentFormatVersion);
        QVERIFY2(in.version() == Archive::currentFormatVersion, qPrintable(it.key()));
    }

    // Opened again, there is nothing left to upgrade, and a full save writes the same bytes.
    const Opened second = openAndFinish(saved, m_databases);
    QCOMPARE(second.savedVersion, Archive::currentFormatVersion);
    // Its one commit only makes the cue lists, which are never stored.
    QCOMPARE(second.commits, 1);
    // The commit that makes the cue lists must not mark the database as changed, or a project that
    // was merely opened would look unsaved.
    QVERIFY(!Archive::database(second.database)->isModified());
    QVERIFY(Archive::findObject(DraftelArray::Cuelist, 0, second.database).isValid());
    // Writes back into the folder the database was loaded from, so the next snapshot shows whether
    // any byte moved.
    Archive::saveDatabase(second.database, 1);
    const QMap<QString, QByteArray> after = filesOf(saved);
    // The loop below walks the earlier files and would miss an added one, so the file lists are
    // compared as well.
    QCOMPARE(after.keys(), before.keys());
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        QVERIFY2(after.value(it.key()) == it.value(), qPrintable(it.key()));
}

QTEST_GUILESS_MAIN(tst_OldProject)
#include "tst_oldproject.moc"
