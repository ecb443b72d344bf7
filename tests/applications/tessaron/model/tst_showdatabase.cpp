/*
 * Checks a show database from its static layout table through to a saved and reopened copy. Class
 * registration happens once, before the first test. After that, each test, and each data row, gets
 * a fresh temporary folder and makes its own databases, whose ids are recorded so that they can be
 * deleted afterwards. The tests compare the table with the arrays really created, look up the
 * objects that must exist in a new database, make and clone registered classes by code, save and
 * reload a playlist directory, and fill one array to its limit.
 */
#include "lx_objects/objectfolder.h"
#include "model/jumpplayaction.h"
#include "model/mediaclip.h"
#include "model/mediaclipusage.h"
#include "model/mediaresource.h"
#include "model/mediaresourceusage.h"
#include "model/objectfolderusage.h"
#include "model/overrideproperties.h"
#include "model/panorama.h"
#include "model/panoramacontentinstance.h"
#include "model/panoramausage.h"
#include "model/panoramaviewstate.h"
#include "model/passwordstore.h"
#include "model/playlist.h"
#include "model/playlistdirectory.h"
#include "model/playlistusage.h"
#include "model/project.h"
#include "model/projectusage.h"
#include "model/projectviewstate.h"
#include "model/resourcemanager.h"
#include "model/scheduleviewstate.h"
#include "model/showdatabase.h"
#include "model/showdatabaselayout.h"
#include "model/showmodelregistry.h"
#include "model/userusage.h"

#include "archive/archive.h"
#include "files/loadparameters.h"
#include "streams/registry.h"

#include <QtTest>

#include <memory>

using namespace Vesk;

// Qt Test runs the private slots by name: a slot ending in _data supplies the rows for the slot
// without that suffix, and init() and cleanup() surround every row, not just every function.
class tst_ShowDatabase : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void layoutRows_data();
    void layoutRows();
    void newLocationHoldsTheFixedObjects();
    void classesAreRegistered_data();
    void classesAreRegistered();
    void savingSkipsTheUsageTablesAndReopeningKeepsTheDirectory();
    void playlistArrayIsFullAt200();

private:
    // Wrap each ShowDatabase::create() in this. A failed QCOMPARE or QVERIFY returns from the test
    // at once, so deletion at the end of a test body could be skipped, while cleanup() still runs.
    int track(int id)
    {
        m_databases << id;
        return id;
    }

    // Replaced by init() and not released in cleanup(), so the databases are deleted while the
    // folder still exists.
    QScopedPointer<QTemporaryDir> m_dir;
    QList<int> m_databases;
};

void tst_ShowDatabase::initTestCase()
{
    // Objects are made by numeric code through a registry shared by the whole process, so it must
    // be filled before any test asks for a class.
    registerShowModelClasses();
}

void tst_ShowDatabase::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
}

void tst_ShowDatabase::cleanup()
{
    // qAsConst makes the loop use the const iterators, so the list cannot detach. Ids whose
    // database no longer exists are skipped.
    for (int id : qAsConst(m_databases))
        if (Archive::databaseExists(id))
            Archive::deleteDatabase(id);
    m_databases.clear();
}

void tst_ShowDatabase::layoutRows_data()
{
    // The values streamed into a row must have exactly the column's type, hence qint64(4) and 0u
    // instead of plain literals.
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("arrayId");
    QTest::addColumn<QString>("name");
    QTest::addColumn<quint32>("flags");
    QTest::addColumn<qint64>("capacity");
    const quint32 persistent = 0x80000000u;
    // The row is the position in the table and arrayId the number the Archive calls take; the two
    // differ, as with panorama at row 1 with id 2.
    QTest::newRow("misc") << 0 << 0 << "misc" << persistent << qint64(4);
    QTest::newRow("panorama") << 1 << 2 << "panorama" << persistent << qint64(50);
    QTest::newRow("object_folder") << 2 << 4 << "object_folder" << persistent << qint64(256);
    QTest::newRow("user") << 3 << 11 << "user" << persistent << qint64(50);
    QTest::newRow("project") << 4 << 1 << "project" << persistent << qint64(200);
    QTest::newRow("panorama_content") << 5 << 8 << "panorama_content" << persistent << qint64(5000);
    QTest::newRow("media_clip") << 6 << 3 << "media_clip" << persistent << qint64(200);
    QTest::newRow("playlist") << 7 << 5 << "playlist" << persistent << qint64(200);
    QTest::newRow("schedule") << 8 << 6 << "schedule" << persistent << qint64(200);
    QTest::newRow("media_resources") << 9 << 9 << "media_resources" << persistent << qint64(20000);
    QTest::newRow("user_interface_state") << 10 << 7 << "user_interface_state" << persistent << qint64(3);
    // These flags have every bit set except bit 30. The top bit is therefore set here as in the
    // other arrays and does not by itself tell this one apart, though it is the array that gets no
    // file on saving.
    QTest::newRow("usage_tracker") << 11 << 10 << "usage_tracker" << 0xbfffffffu << qint64(8);
    // The closing row: its id of -1 is what stops a loop over the table.
    QTest::newRow("end") << 12 << -1 << "" << 0u << qint64(0);
}

void tst_ShowDatabase::layoutRows()
{
    QFETCH(int, row);
    QFETCH(int, arrayId);
    QFETCH(QString, name);
    QFETCH(quint32, flags);
    QFETCH(qint64, capacity);
    const ArrayLayout &layout = showDatabaseLayout[row];
    QCOMPARE(layout.arrayId, arrayId);
    QCOMPARE(layout.name, name);
    QCOMPARE(layout.flags, flags);
    QCOMPARE(layout.capacity, capacity);
    // The closing row describes no array, so only its table values are compared. For the others,
    // create() alone must already have set up the array with the same name and capacity.
    if (arrayId >= 0) {
        const int db = track(ShowDatabase::create());
        QCOMPARE(Archive::arrayName(Archive::ArrayId(arrayId), db), name);
        QCOMPARE(Archive::arrayCapacity(Archive::ArrayId(arrayId), db), capacity);
    }
}

// Every object of a new location is a fixed object of its class under its fixed id.
void tst_ShowDatabase::newLocationHoldsTheFixedObjects()
{
    const int db = track(ShowDatabase::create());
    ShowDatabase::ensureFixedObjects(db);
    int objects = 0;
    // Counts over all arrays, not just those expected to hold something, so a stray object
    // anywhere changes the total.
    for (int row = 0; showDatabaseLayout[row].arrayId >= 0; ++row) {
        Archive::ObjectIterator it = Archive::objectIterator(Archive::ArrayId(showDatabaseLayout[row].arrayId), db);
        while (it.next())
            ++objects;
    }
    // 3 in Misc, 3 in UserInterfaceState, 8 in UsageTracker and 1 root folder make 15. The lookups
    // below name 15 different ids, so together with this count they leave no room for an extra
    // object.
    QCOMPARE(objects, 15);
    QVERIFY(Archive::ObjectPtr<PasswordStore>(Archive::findObject(ShowArray::Misc, 1, db)).isValid());
    const Archive::ObjectPtr<OverrideProperties> override = Archive::findObject(ShowArray::Misc, 2, db);
    QVERIFY(override.isValid());
    // QCOMPARE expects both sides to have the same type, which is why the literals are cast or
    // suffixed to match the getters.
    QCOMPARE(override->rowCount(), quint8(3));
    QCOMPARE(override->columnCount(), quint8(4));
    QCOMPARE(override->gridSpacing(), quint8(10));
    QCOMPARE(override->fontSize(), 15u);
    QCOMPARE(override->footerFontSize(), 18u);
    QVERIFY(override->isMasterStatusVisible());
    QCOMPARE(override->backgroundColour(), 0xffffffffu);
    QVERIFY(override->backgroundImageResource().isNull());
    QVERIFY(override->backgroundImagePath().isEmpty());
    QCOMPARE(override->backgroundTextColour(), 0xff000000u);
    QCOMPARE(override->playlistSort(), OverrideProperties::Alphabetical);
    QVERIFY(Archive::ObjectPtr<PanoramaViewState>(Archive::findObject(ShowArray::UserInterfaceState, 0, db)).isValid());
    QVERIFY(Archive::ObjectPtr<ProjectViewState>(Archive::findObject(ShowArray::UserInterfaceState, 1, db)).isValid());
    const Archive::ObjectPtr<ScheduleViewState> schedule = Archive::findObject(ShowArray::UserInterfaceState, 2, db);
    QVERIFY(schedule.isValid());
    // The extra parentheses keep the preprocessor from splitting the braced list into several
    // macro arguments.
    QCOMPARE(schedule->locationData().latitude, (GeoCoord{255, 0, 0, 0}));
    QCOMPARE(schedule->locationData().gmtOffset, qint16(0));
    QVERIFY(!schedule->locationData().daylightSaving);
    QVERIFY(Archive::ObjectPtr<PlaylistDirectory>(Archive::findObject(ShowArray::Misc, 3, db)).isValid());
    QVERIFY(Archive::ObjectPtr<Vesk::ResourceManager>(Archive::findObject(ShowArray::UsageTracker, 0, db)).isValid());
    QVERIFY(Archive::ObjectPtr<MediaClipUsage>(Archive::findObject(ShowArray::UsageTracker, 1, db)).isValid());
    QVERIFY(Archive::ObjectPtr<ObjectFolderUsage>(Archive::findObject(ShowArray::UsageTracker, 2, db)).isValid());
    QVERIFY(Archive::ObjectPtr<PanoramaUsage>(Archive::findObject(ShowArray::UsageTracker, 3, db)).isValid());
    QVERIFY(Archive::ObjectPtr<PlaylistUsage>(Archive::findObject(ShowArray::UsageTracker, 4, db)).isValid());
    QVERIFY(Archive::ObjectPtr<ProjectUsage>(Archive::findObject(ShowArray::UsageTracker, 5, db)).isValid());
    QVERIFY(Archive::ObjectPtr<MediaResourceUsage>(Archive::findObject(ShowArray::UsageTracker, 6, db)).isValid());
    QVERIFY(Archive::ObjectPtr<UserUsage>(Archive::findObject(ShowArray::UsageTracker, 7, db)).isValid());
    const Archive::ObjectPtr<ObjectFolder> root = Archive::findObject(ShowArray::ObjectFolder, 0, db);
    QVERIFY(root.isValid());
    QCOMPARE(root->parent(), -1);
    QVERIFY(root->name().isEmpty());

    // A second call adds nothing and keeps what is there.
    const quint32 sequence = Archive::findObject(ShowArray::Misc, 3, db).sequence();
    ShowDatabase::ensureFixedObjects(db);
    QCOMPARE(Archive::findObject(ShowArray::Misc, 3, db).sequence(), sequence);
}

void tst_ShowDatabase::classesAreRegistered_data()
{
    QTest::addColumn<quint32>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("playAction");
    // Many codes share the name "Vesk", so the name does not identify a class; the code does.
    QTest::newRow("project") << 350u << "Vesk" << false;
    QTest::newRow("panorama") << 351u << "Vesk" << false;
    QTest::newRow("playlist") << 355u << "Vesk" << false;
    QTest::newRow("jump") << 357u << "Vesk" << true;
    QTest::newRow("media") << 358u << "Vesk" << true;
    QTest::newRow("delay") << 359u << "Vesk" << true;
    QTest::newRow("trigger") << 360u << "Vesk" << true;
    QTest::newRow("timeline") << 361u << "Vesk" << true;
    QTest::newRow("intensity") << 362u << "Vesk" << true;
    QTest::newRow("content instance") << 363u << "Vesk" << false;
    QTest::newRow("panorama view state") << 352u << "Vesk" << false;
    QTest::newRow("project view state") << 353u << "Vesk" << false;
    QTest::newRow("schedule view state") << 379u << "Vesk" << false;
    QTest::newRow("override properties") << 382u << "Vesk" << false;
    QTest::newRow("password store") << 381u << "Vesk" << false;
    QTest::newRow("user") << 405u << "Vesk" << false;
    QTest::newRow("schedule") << 354u << "Vesk" << false;
    QTest::newRow("media resource") << 377u << "Vesk" << false;
    QTest::newRow("playlist directory") << 404u << "Vesk" << false;
    QTest::newRow("media clip") << 180u << "MediaClip" << false;
    QTest::newRow("object folder") << 179u << "ObjectFolder" << false;
}

// Made by code, each object reports its code, and its clone is of the same class.
void tst_ShowDatabase::classesAreRegistered()
{
    QFETCH(quint32, code);
    QFETCH(QString, name);
    QFETCH(bool, playAction);
    QCOMPARE(Archive::Registry::nameForCode(code), name);
    // Play actions are made and cloned through their own base, which also offers kind() for
    // comparison. The other classes go through ObjectBase, where the object id can be checked. In
    // both branches clone() hands back a raw pointer that the caller must own.
    if (playAction) {
        const std::unique_ptr<PlayAction> made = Archive::Registry::makeAs<PlayAction>(code);
        QCOMPARE(made->typeId(), code);
        const std::unique_ptr<PlayAction> copy(made->clone());
        QCOMPARE(copy->typeId(), code);
        QCOMPARE(copy->kind(), made->kind());
    } else {
        const std::unique_ptr<Archive::ObjectBase> made = Archive::Registry::makeAs<Archive::ObjectBase>(code);
        QCOMPARE(made->typeId(), code);
        // Gives the original an id that differs from NoObject; otherwise the last check could not
        // tell a clone that drops the id from one that copies it.
        made->setObjectId(7);
        const std::unique_ptr<Archive::ObjectBase> copy(made->clone());
        QCOMPARE(copy->typeId(), code);
        QCOMPARE(copy->objectId(), Archive::NoObject);
    }
}

void tst_ShowDatabase::savingSkipsTheUsageTablesAndReopeningKeepsTheDirectory()
{
    const QString folder = m_dir->filePath(QStringLiteral("archive.suld"));
    const int db = track(ShowDatabase::create());
    Archive::LoadParameters start;
    start.path = folder;
    // The folder holds no database yet, so this load starts a new one at that path. The later load
    // leaves the setting at its default and reads back what was saved.
    start.openExisting = false;
    Archive::loadDatabase(start, db);
    ShowDatabase::ensureFixedObjects(db);
    QList<Archive::ObjectId> ids;
    {
        // The inner block ends the edit pointer and the committed transaction before the database
        // is saved.
        Archive::EditTransaction transaction(db);
        Archive::ObjectPtr<PlaylistDirectory> directory = Archive::editObject(ShowArray::Misc, 3, db);
        for (const QString &name : {QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("C")}) {
            auto *playlist = new Playlist;
            playlist->setName(name);
            Archive::ObjectId id = Archive::NoObject;
            // The id starts as NoObject and receives the id given to the new playlist; it is kept
            // because the key map is compared against these ids after reopening.
            directory->insert(PlaylistDirectory::AppendKey, Archive::ObjectPtr<Playlist>(playlist), id, db);
            ids << id;
        }
        // Appending gave B, A and C the keys 1, 2 and 3. Moving 1 to 10 leaves A at 2, C at 3 and
        // B at 10, without closing the gap.
        directory->move(1, 10, db);
        transaction.commit();
    }
    Archive::saveDatabase(db, 1);
    // The index file's name starts with a dot, so on Unix it is listed only with QDir::Hidden;
    // without that the count would be 11.
    const QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(files.size(), 12); // eleven arrays and the index file
    QVERIFY(files.contains(QStringLiteral(".vesk_project")));
    QVERIFY(files.contains(QStringLiteral("media_resources.tolm")));
    QVERIFY(!files.contains(QStringLiteral("usage_tracker.tolm")));

    const int reopened = track(ShowDatabase::create());
    Archive::LoadParameters parameters;
    parameters.path = folder;
    Archive::loadDatabase(parameters, reopened);
    // Must come before ensureFixedObjects(), which creates the usage objects again and would hide
    // whether they had been loaded.
    QVERIFY(!Archive::findObject(ShowArray::UsageTracker, 0, reopened).isValid());
    ShowDatabase::ensureFixedObjects(reopened);
    QVERIFY(Archive::ObjectPtr<Vesk::ResourceManager>(Archive::findObject(ShowArray::UsageTracker, 0, reopened)).isValid());
    const Archive::ObjectPtr<PlaylistDirectory> directory = Archive::findObject(ShowArray::Misc, 3, reopened);
    QVERIFY(directory.isValid());
    QCOMPARE(directory->keyMap(),
             (PlaylistDirectory::KeyMap{{2, ids[1]}, {3, ids[2]}, {10, ids[0]}}));
    const Archive::ObjectPtr<Playlist> moved = directory->object(10, false, reopened);
    QCOMPARE(moved->name(), QStringLiteral("B"));
}

void tst_ShowDatabase::playlistArrayIsFullAt200()
{
    const int db = track(ShowDatabase::create());
    Archive::EditTransaction transaction(db);
    // All additions share one open transaction, so the limit has to count objects that are not yet
    // committed.
    for (int i = 0; i < 200; ++i) {
        Archive::ObjectId id = Archive::NoObject;
        Archive::addObject(ShowArray::Playlist, id, Archive::ObjectPtr<>(new Playlist), db);
    }
    Archive::ObjectId id = Archive::NoObject;
    // QFAIL records the failure and returns, so it does not end up in the catch block. Only the
    // expected exception type is caught, and its code is compared too, so that another archive
    // error does not pass as a full array.
    try {
        Archive::addObject(ShowArray::Playlist, id, Archive::ObjectPtr<>(new Playlist), db);
        QFAIL("a 201st playlist was added");
    } catch (const Archive::archive_exception &e) {
        QCOMPARE(e.code(), 16);
    }
}

// Needs no GUI application. The moc output is included after it because the Q_OBJECT class is
// declared in a .cpp file.
QTEST_GUILESS_MAIN(tst_ShowDatabase)
#include "tst_showdatabase.moc"
