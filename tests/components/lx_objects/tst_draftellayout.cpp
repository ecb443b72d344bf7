/*
 * Checks the static table of array layouts, then the databases built from it. The first tests read
 * the table alone: ids, names, flags and capacities. The later ones create a project database,
 * compare its arrays with the table, fill it, save it to a temporary folder and load it back.
 * Tests pass the ids of the databases they make through track(), and cleanup() deletes what was
 * tracked, so one test leaves nothing behind for the next. FrameArray records also serve as filler
 * for arrays of other kinds.
 */
#include "lx_objects/draftellayout.h"
#include "lx_objects/framearray.h"
#include "lx_objects/importedprojectdatabase.h"

#include "archive/archive_exception.h"
#include "archive/archivearray.h"
#include "archive/database.h"
#include "archive/databaseinfo.h"
#include "archive/databases.h"
#include "archive/editing.h"
#include "archive/edittransaction.h"
#include "archive/objectaccess.h"
#include "files/loadparameters.h"
#include "files/progressreporter.h"
#include "streams/productconstants.h"
#include "streams/version_exception.h"

#include <QtTest>

namespace {

// Counts up to the row whose arrayId is -1 and leaves that row out. The table must end with such a
// row, or the loop runs past its end.
int rowCount()
{
    int rows = 0;
    while (draftelDatabaseLayout[rows].arrayId != -1)
        ++rows;
    return rows;
}

// Hands the new record straight to an untyped ObjectPtr, the form addObject() is given in these
// tests. The target id is what tells one record from another.
Archive::ObjectPtr<> frameArray(qint32 target)
{
    auto *record = new FrameArray;
    record->setTargetId(target);
    return Archive::ObjectPtr<>(record);
}

} // namespace

class tst_DraftelLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void tableHas44RowsAndTheEndRow();
    void rowsKeepTheirOrderAndFlags();
    void namedIdsFollowTheTable();
    void databaseHas44Arrays();
    void controllerArrayHolds40();
    void savingWritesEveryArrayButTheCuelists();
    void frameArraysRoundTripThroughTheProjectDatabase();
    void failedLoadLeavesNoDatabase();

private:
    // Returns the id unchanged so that it can wrap a create or load call. Registering at once
    // matters because a failing QCOMPARE returns from the test early, and cleanup() must still
    // find the database.
    int track(int id)
    {
        m_databases << id;
        return id;
    }

    QScopedPointer<QTemporaryDir> m_dir;
    QList<int> m_databases;
};

void tst_DraftelLayout::init()
{
    // Replacing the pointer destroys the previous QTemporaryDir, which removes its folder. By then
    // cleanup() has deleted the databases that used it.
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
}

void tst_DraftelLayout::cleanup()
{
    for (int id : qAsConst(m_databases))
        if (Archive::databaseExists(id))
            Archive::deleteDatabase(id);
    m_databases.clear();
}

void tst_DraftelLayout::tableHas44RowsAndTheEndRow()
{
    QCOMPARE(rowCount(), 44);
    const ArrayLayout &end = draftelDatabaseLayout[44];
    QCOMPARE(end.flags, 0u);
    QVERIFY(end.name.isEmpty());
    QCOMPARE(end.capacity, qint64(0));

    // A set drops duplicates, so 44 entries from 44 rows prove that no id occurs twice.
    QSet<qint32> ids;
    for (int i = 0; i < 44; ++i)
        ids.insert(draftelDatabaseLayout[i].arrayId);
    QCOMPARE(ids.size(), 44);
    // The ids run from 0 to 44 with 37 left out: 45 candidates less one gives the 44 rows.
    for (qint32 id = 0; id <= 44; ++id)
        QCOMPARE(ids.contains(id), id != 37);
}

void tst_DraftelLayout::rowsKeepTheirOrderAndFlags()
{
    // A few rows out of id order, as the table keeps them.
    QCOMPARE(draftelDatabaseLayout[2].arrayId, 34);
    QCOMPARE(draftelDatabaseLayout[2].name, QStringLiteral("fixture_model"));
    QCOMPARE(draftelDatabaseLayout[38].arrayId, 22);
    QCOMPARE(draftelDatabaseLayout[43].arrayId, 35);
    QCOMPARE(draftelDatabaseLayout[43].name, QStringLiteral("user_interface_state"));
    QCOMPARE(draftelDatabaseLayout[43].capacity, qint64(12));
    QCOMPARE(draftelDatabaseLayout[40].capacity, qint64(163840));
    // Ordinary rows have just the top bit set. The cuelist row has every bit except bit 30, and
    // databaseHas44Arrays() checks that its array is transient.
    for (int i = 0; i < 44; ++i) {
        const ArrayLayout &row = draftelDatabaseLayout[i];
        if (row.name == QLatin1String("cuelist"))
            QCOMPARE(row.flags, 0xbfffffffu);
        else
            QCOMPARE(row.flags, 0x80000000u);
    }
}

// Lists the constants in table order, not in id order, and compares id and name position by
// position. A row added to the table or moved in it needs the same change here.
void tst_DraftelLayout::namedIdsFollowTheTable()
{
    const std::pair<quint32, const char *> named[] = {
        {DraftelArray::Misc, "misc"},
        {DraftelArray::Function, "function"},
        {DraftelArray::FixtureModel, "fixture_model"},
        {DraftelArray::Fixture, "fixture"},
        {DraftelArray::FixtureElement, "fixture_element"},
        {DraftelArray::FixtureInstance, "fixture_instance"},
        {DraftelArray::Group, "group"},
        {DraftelArray::Scene, "scene"},
        {DraftelArray::MediaClip, "media_clip"},
        {DraftelArray::PixelMatrix, "pixel_matrix"},
        {DraftelArray::FrameArray, "frame_array"},
        {DraftelArray::CustomPreset, "custom_preset"},
        {DraftelArray::DynamicTextFont, "dynamic_text_font"},
        {DraftelArray::DaliInterface, "dali_interface"},
        {DraftelArray::DaliScene, "dali_scene"},
        {DraftelArray::Timeline, "timeline"},
        {DraftelArray::Cuelist, "cuelist"},
        {DraftelArray::Trigger, "trigger"},
        {DraftelArray::Condition, "condition"},
        {DraftelArray::Action, "action"},
        {DraftelArray::Controller, "controller"},
        {DraftelArray::RemoteDevice, "remote_device"},
        {DraftelArray::KinetPowerSupply, "kinet_power_supply"},
        {DraftelArray::Layout, "layout"},
        {DraftelArray::InterfacePage, "interface_page"},
        {DraftelArray::ObjectFolder, "object_folder"},
        {DraftelArray::TriggerScript, "trigger_script"},
        {DraftelArray::Universe, "universe"},
        {DraftelArray::Dimmercurve, "dimmercurve"},
        {DraftelArray::Crossfadepath, "crossfadepath"},
        {DraftelArray::Fxtable, "fxtable"},
        {DraftelArray::Composition, "composition"},
        {DraftelArray::Adjustment, "adjustment"},
        {DraftelArray::PixtureContainer, "pixture_container"},
        {DraftelArray::IoModule, "io_module"},
        {DraftelArray::IoModuleInstance, "io_module_instance"},
        {DraftelArray::ProjectReplication, "project_replication"},
        {DraftelArray::PixtureGroup, "pixture_group"},
        {DraftelArray::InterfaceConfiguration, "interface_configuration"},
        {DraftelArray::InterfacePageSwitcher, "interface_page_switcher"},
        {DraftelArray::InterfaceControl, "interface_control"},
        {DraftelArray::InterfaceTheme, "interface_theme"},
        {DraftelArray::InterfaceFont, "interface_font"},
        {DraftelArray::UserInterfaceState, "user_interface_state"},
    };
    // This must come before the loop, which indexes the list by the table's row count. On a
    // mismatch QCOMPARE returns, so the loop cannot run past the end of the list.
    QCOMPARE(int(std::size(named)), rowCount());
    for (int i = 0; i < rowCount(); ++i) {
        QCOMPARE(quint32(draftelDatabaseLayout[i].arrayId), named[i].first);
        QCOMPARE(draftelDatabaseLayout[i].name, QLatin1String(named[i].second));
    }
}

void tst_DraftelLayout::databaseHas44Arrays()
{
    const int db = track(ImportedProjectDatabase::create());
    Archive::Database *database = Archive::database(db);
    QCOMPARE(int(database->arrayOrder().size()), 44);
    // The array order of the database must follow the rows, not the ids: position 2 holds id 34,
    // for example. Names and capacities are looked up by id.
    for (int i = 0; i < 44; ++i) {
        const ArrayLayout &row = draftelDatabaseLayout[i];
        QCOMPARE(qint32(database->arrayOrder()[size_t(i)]), row.arrayId);
        QCOMPARE(Archive::arrayName(quint32(row.arrayId), db), row.name);
        QCOMPARE(Archive::arrayCapacity(quint32(row.arrayId), db), row.capacity);
    }
    QCOMPARE(database->applicationName(), QStringLiteral("Orvik"));
    QCOMPARE(database->indexFileName(), QStringLiteral(".orvik_project"));
    QCOMPARE(database->autoSaveDelay(), DatabaseInfo::Never);
    // 37 is the id the table skips, so looking it up must give a null pointer.
    QVERIFY(Archive::findArray(37, db) == nullptr);
    QVERIFY(Archive::findArray(DraftelArray::Cuelist, db)->isTransient());
}

void tst_DraftelLayout::controllerArrayHolds40()
{
    const int db = track(ImportedProjectDatabase::create());
    // There is no commit: the ids and the limit are checked while the transaction is still open.
    Archive::EditTransaction transaction(db);
    for (int i = 0; i < 40; ++i) {
        // Starts as NoObject, and addObject() fills in the number it gave. An empty array hands
        // out 0, 1, 2 and so on up to 39.
        Archive::ObjectId id = Archive::NoObject;
        Archive::addObject(DraftelArray::Controller, id, frameArray(i), db);
        QCOMPARE(id, Archive::ObjectId(i));
    }
    Archive::ObjectId id = Archive::NoObject;
    // The array is full with 40 objects, so the next one must throw with code 16. If nothing is
    // thrown, QFAIL records the failure and returns.
    try {
        Archive::addObject(DraftelArray::Controller, id, frameArray(40), db);
        QFAIL("a 41st controller was added");
    } catch (const Archive::archive_exception &e) {
        QCOMPARE(e.code(), 16);
    }
}

void tst_DraftelLayout::savingWritesEveryArrayButTheCuelists()
{
    const int db = track(ImportedProjectDatabase::create());
    Archive::LoadParameters start;
    start.path = m_dir->filePath(QStringLiteral("project"));
    // The folder holds no project yet, so the database is told not to expect one.
    start.openExisting = false;
    Archive::loadDatabase(start, db);
    {
        // The inner block ends the transaction before the save. The cuelist array gets an object
        // so that its missing file cannot be put down to the array being empty.
        Archive::EditTransaction transaction(db);
        Archive::ObjectId id = Archive::NoObject;
        Archive::addObject(DraftelArray::Cuelist, id, frameArray(1), db);
        transaction.commit();
    }
    Archive::saveDatabase(db, 1);
    // The index file name starts with a dot, which makes it hidden on Unix, so without
    // QDir::Hidden it would be missing from the list.
    const QStringList files = QDir(start.path).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(files.size(), 44); // 43 arrays and the index file
    QVERIFY(files.contains(QStringLiteral(".orvik_project")));
    QVERIFY(files.contains(QStringLiteral("interface_control.tolm")));
    QVERIFY(!files.contains(QStringLiteral("cuelist.tolm")));
}

void tst_DraftelLayout::frameArraysRoundTripThroughTheProjectDatabase()
{
    const int db = track(ImportedProjectDatabase::create());
    const QString folder = m_dir->filePath(QStringLiteral("project"));
    Archive::LoadParameters start;
    start.path = folder;
    start.openExisting = false;
    Archive::loadDatabase(start, db);
    QUuid second = QUuid::createUuid();
    {
        Archive::EditTransaction transaction(db);
        for (int i = 0; i < 3; ++i) {
            auto *record = new FrameArray;
            record->setTargetId(100 + i);
            // The three records share this second uuid, which gives the loaded copies a known
            // value to match besides their own uuids.
            record->setUuid(1, second);
            Archive::ObjectId id = Archive::NoObject;
            Archive::addObject(DraftelArray::FrameArray, id, Archive::ObjectPtr<>(record), db);
        }
        transaction.commit();
    }
    Archive::saveDatabase(db);

    int progressCalls = 0;
    // The callback captures nothing and reaches the counter through the context pointer, which is
    // passed as the last argument.
    ProgressReporter progress([](qint64, qint64, void *context) { ++*static_cast<int *>(context); }, nullptr,
                              &progressCalls);
    quint16 versionRead = 0;
    // The source database stays open while its folder is loaded into a second one, so the records
    // can be compared side by side by array and object id.
    const int loaded = track(ImportedProjectDatabase::load(folder, &progress, &versionRead));
    QCOMPARE(versionRead, Archive::currentFormatVersion);
    QVERIFY(progressCalls > 0);
    QCOMPARE(Archive::objectCount(DraftelArray::FrameArray, loaded), 3);
    for (Archive::ObjectId id = 0; id < 3; ++id) {
        const Archive::ObjectPtr<FrameArray> before = Archive::findObject(DraftelArray::FrameArray, id, db);
        const Archive::ObjectPtr<FrameArray> after = Archive::findObject(DraftelArray::FrameArray, id, loaded);
        QVERIFY(after.isValid());
        QCOMPARE(after->uuids(), before->uuids());
        QCOMPARE(after->targetId(), qint32(100 + id));
        QCOMPARE(after->uuids()[1], second);
    }
}

// A load from a folder that does not exist must throw code 5, remove the database it had begun and
// leave the default database as it was.
void tst_DraftelLayout::failedLoadLeavesNoDatabase()
{
    const int before = Archive::defaultDatabase();
    int created = -1;
    try {
        created = ImportedProjectDatabase::load(m_dir->filePath(QStringLiteral("missing")));
        QFAIL("loaded");
    } catch (const Archive::archive_exception &e) {
        QCOMPARE(e.code(), 5);
        // load() never returns here, so the id of the discarded database can only come from the
        // exception. It replaces the initial -1, which the check for a positive id below relies
        // on.
        created = e.databaseId();
    }
    QVERIFY(created > 0);
    QVERIFY(!Archive::databaseExists(created));
    QCOMPARE(Archive::defaultDatabase(), before);
}

QTEST_GUILESS_MAIN(tst_DraftelLayout)
#include "tst_draftellayout.moc"
