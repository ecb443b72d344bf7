/*
 * Checks what is created, upgraded or cleaned in a location's database when it is made or opened.
 * Tests of opening write a small location to disk, load it into a second database and run the
 * opening steps there inside an edit transaction; the others fill a fresh database in memory.
 * Results are judged by object counts, by each object's sequence number, which shows whether it
 * was rewritten, and by the contents of the objects concerned. Database 0 stays open meanwhile, so
 * a step that used it instead of the database it was given would leave traces there.
 */
#include "lx_objects/objectfolder.h"
#include "model/locationcontent.h"
#include "model/mediaresource.h"
#include "model/overrideproperties.h"
#include "model/panorama.h"
#include "model/panoramacontentinstance.h"
#include "model/panoramausage.h"
#include "model/panoramaviewstate.h"
#include "model/passwordstore.h"
#include "model/playlist.h"
#include "model/playlistdirectory.h"
#include "model/scheduleviewstate.h"
#include "model/showdatabase.h"
#include "model/showdatabaselayout.h"
#include "model/showmodelregistry.h"

#include "recordingprompt.h"
#include "showtesthelpers.h"

#include "archive/archive.h"
#include "files/loadparameters.h"

#include <QtTest>

#include <functional>
#include <map>
#include <memory>

using namespace Vesk;

using Shape = std::function<void(int db)>;
using Versions = std::map<std::pair<int, int>, quint32>;

// Lets the test table hold a Shape in a column, for addColumn() and QFETCH.
Q_DECLARE_METATYPE(Shape)

// Opening a location runs these on the new database while another location (database 0) is
// still open; every test checks that database 0 is left as it was.
class tst_LocationContent : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void newLocation();
    void rootObjectsOnOpening_data();
    void rootObjectsOnOpening();
    void anotherClassUnderARootId();
    void playlistOrder_data();
    void playlistOrder();
    void invalidContent_data();
    void invalidContent();

private:
    // Notes the database for cleanup() at the moment it is created, so it is deleted even when a
    // failed check ends the test early.
    int track(int id)
    {
        m_databases << id;
        return id;
    }
    // Writes a location (with its fixed objects unless told otherwise) that shape then changes,
    // and opens it as a new database.
    int writeAndOpen(const Shape &shape, bool fixedObjects = true);
    static Versions versions(int db);
    static void checkPreviousLocationUntouched();

    // Replaced before each test and each data row, so the fixed file name in writeAndOpen() always
    // starts in an empty directory.
    QScopedPointer<QTemporaryDir> m_dir;
    QList<int> m_databases;
};

void tst_LocationContent::initTestCase()
{
    // Runs once, ahead of the first init(), so the classes are registered before any location is
    // opened or loaded.
    registerShowModelClasses();
}

void tst_LocationContent::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
    ShowTest::openLocation();
}

void tst_LocationContent::cleanup()
{
    for (int id : qAsConst(m_databases))
        if (Archive::databaseExists(id))
            Archive::deleteDatabase(id);
    m_databases.clear();
    ShowTest::closeLocation();
}

int tst_LocationContent::writeAndOpen(const Shape &shape, bool fixedObjects)
{
    const QString folder = m_dir->filePath(QStringLiteral("archive.suld"));
    const int written = track(ShowDatabase::create());
    Archive::LoadParameters start;
    start.path = folder;
    // There is no file at this path yet, so the load has to start a new one. The second load
    // further down leaves the default in place and reads what was saved.
    start.openExisting = false;
    Archive::loadDatabase(start, written);
    // Without the fixed objects their ids stay free, so shape can put something else under one of
    // them.
    if (fixedObjects)
        ShowDatabase::ensureFixedObjects(written);
    // An empty Shape writes the location unchanged. The "complete" row relies on this.
    if (shape) {
        Archive::EditTransaction transaction(written);
        shape(written);
        transaction.commit();
    }
    Archive::saveDatabase(written, 1);
    // The database that was written is dropped before the file is loaded, so what the test sees
    // comes from the file and not from memory.
    Archive::deleteDatabase(written);

    const int db = track(ShowDatabase::create());
    Archive::LoadParameters parameters;
    parameters.path = folder;
    Archive::loadDatabase(parameters, db);
    // The opening steps have not run yet. Each test calls createRootObjects() itself, so it can
    // look at the database before and after.
    return db;
}

// Maps array and object id to the object's sequence number for the whole database. Comparing two
// such maps shows which objects were added and which were written again.
Versions tst_LocationContent::versions(int db)
{
    Versions result;
    // The layout table ends at the row with a negative array id.
    for (int row = 0; showDatabaseLayout[row].arrayId >= 0; ++row) {
        const auto array = Archive::ArrayId(showDatabaseLayout[row].arrayId);
        Archive::ObjectIterator it = Archive::objectIterator(array, db);
        while (it.next())
            result[{int(array), int(it.current().objectId())}] = it.current().sequence();
    }
    return result;
}

void tst_LocationContent::checkPreviousLocationUntouched()
{
    // These three values are the ones newLocation() sees change in its own database: one panorama,
    // next number 2 and one tab. Here they must still be 0, 1 and none. A failed check returns
    // from this function alone, so the tests call it last.
    QCOMPARE(Archive::objectCount(ShowArray::Panorama, 0), 0);
    const Archive::ObjectPtr<PanoramaUsage> usage = Archive::findObject(ShowArray::UsageTracker, 3, 0);
    QCOMPARE(usage->nextNumber(), 1u);
    const Archive::ObjectPtr<PanoramaViewState> tabs = Archive::findObject(ShowArray::UserInterfaceState, 0, 0);
    QVERIFY(tabs->tabs().isEmpty());
}

void tst_LocationContent::newLocation()
{
    const int db = track(ShowDatabase::create());
    Archive::ObjectId id = Archive::NoObject;
    {
        Archive::EditTransaction transaction(db);
        // Has to come before the default content, which puts the new panorama in the tab list and
        // advances the usage counter. Both of those are root objects.
        ShowDatabase::createRootObjects(db);
        id = LocationContent::createDefaultContent(db);
        transaction.commit();
    }
    const Versions objects = versions(db);
    // Fifteen root objects and the one panorama.
    QCOMPARE(int(objects.size()), 16);
    QCOMPARE(Archive::objectCount(ShowArray::Panorama, db), 1);
    const Archive::ObjectPtr<Panorama> panorama = Archive::findObject(ShowArray::Panorama, id, db);
    QVERIFY(panorama);
    QCOMPARE(panorama->number(), 1u);
    QCOMPARE(panorama->size(), QSize(1920, 1080));
    QCOMPARE(panorama->gridSpacing(), 10u);
    QCOMPARE(panorama->gridSubdivisions(), 10u);
    QCOMPARE(panorama->gridColour(), 0xffa0a0a4u);
    QVERIFY(panorama->isGridVisible());
    QVERIFY(panorama->name().isEmpty());
    const Archive::ObjectPtr<PanoramaViewState> tabs = Archive::findObject(ShowArray::UserInterfaceState, 0, db);
    QCOMPARE(tabs->tabs(), QVector<qint32>{qint32(id)});
    QCOMPARE(tabs->currentTab(), qint32(id));
    const Archive::ObjectPtr<PanoramaUsage> usage = Archive::findObject(ShowArray::UsageTracker, 3, db);
    QCOMPARE(usage->nextNumber(), 2u);
    checkPreviousLocationUntouched();
}

void tst_LocationContent::rootObjectsOnOpening_data()
{
    QTest::addColumn<Shape>("shape");
    QTest::addColumn<int>("missingArray");
    QTest::addColumn<int>("missingId");
    // Array and id are captured by value, because the returned Shape runs later, in
    // writeAndOpen(), when these parameters are gone.
    auto removing = [](Archive::ArrayId array, Archive::ObjectId id) {
        return Shape([array, id](int db) {
            Archive::removeObject(array, Archive::findObjectInContext(array, id, db), db);
        });
    };
    // No object has the slot -1, -1, so the check that the missing slot is absent also holds for
    // the complete file.
    QTest::newRow("complete") << Shape() << -1 << -1;
    // The plain numbers in these rows are the array's value and the object's id as versions() keys
    // them, so ShowArray::Misc with id 1 becomes 0 and 1.
    QTest::newRow("no password store") << removing(ShowArray::Misc, 1) << 0 << 1;
    QTest::newRow("no playlist order") << removing(ShowArray::Misc, 3) << 0 << 3;
    QTest::newRow("no schedule view state") << removing(ShowArray::UserInterfaceState, 2) << 7 << 2;
    QTest::newRow("no media library root") << removing(ShowArray::ObjectFolder, 0) << 4 << 0;
}

// The usage tables are never saved, so every opening adds those eight; the rest is added only
// when missing, and what the file holds keeps its version.
void tst_LocationContent::rootObjectsOnOpening()
{
    QFETCH(Shape, shape);
    QFETCH(int, missingArray);
    QFETCH(int, missingId);
    const int db = writeAndOpen(shape);
    const Versions before = versions(db);
    // A complete file gives seven objects, and one with an object removed gives six.
    QCOMPARE(int(before.size()), missingArray < 0 ? 7 : 6);
    QVERIFY(!before.count({missingArray, missingId}));
    {
        Archive::EditTransaction transaction(db);
        ShowDatabase::createRootObjects(db);
        transaction.commit();
    }
    const Versions after = versions(db);
    // The total is the same in each row: 7 + 8 for the complete file, or 6 + 8 + 1 when one object
    // was missing.
    QCOMPARE(int(after.size()), 15);
    for (const auto &[slot, sequence] : before)
        QCOMPARE(after.at(slot), sequence);
    // The total alone would not show that the right class came back under each id, so the four
    // removable objects are looked up by type.
    QVERIFY(Archive::ObjectPtr<PasswordStore>(Archive::findObject(ShowArray::Misc, 1, db)));
    QVERIFY(Archive::ObjectPtr<PlaylistDirectory>(Archive::findObject(ShowArray::Misc, 3, db)));
    QVERIFY(Archive::ObjectPtr<ScheduleViewState>(Archive::findObject(ShowArray::UserInterfaceState, 2, db)));
    QVERIFY(Archive::ObjectPtr<ObjectFolder>(Archive::findObject(ShowArray::ObjectFolder, 0, db)));
    checkPreviousLocationUntouched();
}

void tst_LocationContent::anotherClassUnderARootId()
{
    const int db = writeAndOpen(
        [](int written) {
            // The id is given here instead of NoObject, so the object lands exactly where the
            // password store belongs. This is also why the fixed objects are left out of the file.
            Archive::ObjectId id = 1;
            Archive::addObject(ShowArray::Misc, id, Archive::ObjectPtr<>(new OverrideProperties), written);
        },
        false);
    Archive::EditTransaction transaction(db);
    try {
        ShowDatabase::createRootObjects(db);
        QFAIL("a password store was added over another object");
    } catch (const Archive::archive_exception &error) {
        // The error has to name the occupied slot: object 1 in array 0, which is ShowArray::Misc.
        // The transaction is left without a commit.
        QCOMPARE(error.code(), 16);
        QCOMPARE(error.objectId(), 1);
        QCOMPARE(error.arrayId(), 0);
    }
}

void tst_LocationContent::playlistOrder_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("firstListed");
    QTest::addColumn<PlaylistDirectory::KeyMap>("order");
    // Playlists 0, 2 and 3: playlist 1 was deleted before the file was saved.
    QTest::newRow("180") << 180 << false << PlaylistDirectory::KeyMap{{1, 0}, {2, 2}, {3, 3}};
    QTest::newRow("100") << 100 << false << PlaylistDirectory::KeyMap{{1, 0}, {2, 2}, {3, 3}};
    // From format 181 on the upgrade does nothing, so the playlists stay unlisted. 180 is the last
    // format that is upgraded.
    QTest::newRow("181") << 181 << false << PlaylistDirectory::KeyMap{};
    // Playlist 3 already holds key 1 and keeps it. The unlisted playlists 0 and 2 follow in id
    // order under keys 2 and 3.
    QTest::newRow("180, one listed already") << 180 << true << PlaylistDirectory::KeyMap{{1, 3}, {2, 0}, {3, 2}};
}

void tst_LocationContent::playlistOrder()
{
    QFETCH(int, format);
    QFETCH(bool, firstListed);
    QFETCH(PlaylistDirectory::KeyMap, order);
    const int db = writeAndOpen([firstListed](int written) {
        // Four additions to an empty array get the ids 0 to 3, and removing id 1 afterwards leaves
        // the gap.
        for (int i = 0; i < 4; ++i) {
            Archive::ObjectId id = Archive::NoObject;
            Archive::addObject(ShowArray::Playlist, id, Archive::ObjectPtr<>(new Playlist), written);
        }
        Archive::removeObject(ShowArray::Playlist, Archive::findObjectInContext(ShowArray::Playlist, 1, written),
                              written);
        if (firstListed) {
            const Archive::ObjectPtr<PlaylistDirectory> directory = Archive::editObject(ShowArray::Misc, 3, written);
            directory->insertExisting(1, 3, written);
        }
    });
    {
        Archive::EditTransaction transaction(db);
        ShowDatabase::createRootObjects(db);
        // The directory being filled is a root object, so it must exist first. The format is
        // passed in by the test and is not taken from the file, which the current code wrote.
        LocationContent::upgradePlaylistOrder(db, quint16(format));
        transaction.commit();
    }
    const Archive::ObjectPtr<PlaylistDirectory> directory = Archive::findObject(ShowArray::Misc, 3, db);
    QCOMPARE(directory->keyMap(), order);
    // Both maps must hold the same number of entries, so no playlist is listed under two keys.
    QCOMPARE(int(directory->idMap().size()), int(order.size()));
    checkPreviousLocationUntouched();
}

namespace {

// One row of content in the order used by the braces below. Target is set as the composition id
// and still as the pixel matrix id, and an instance normally has one of the two.
struct Content
{
    qint32 panorama;
    qint32 project;
    quint32 target;
    quint32 still;
    quint8 kind;
};

} // namespace

// Must stand outside any namespace and after the complete struct, so that the test table can hold
// the list.
Q_DECLARE_METATYPE(QList<Content>)

void tst_LocationContent::invalidContent_data()
{
    QTest::addColumn<QList<Content>>("instances");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QList<int>>("offered");
    QTest::addColumn<bool>("result");
    // The unset id, all bits set in the unsigned type.
    const quint32 none = quint32(-1);
    const int ok = MessagePrompt::Ok;
    const int cancel = MessagePrompt::Cancel;
    // The first of several equal instances is kept, so of the ids 0, 1 and 2 just 1 and 2 are
    // offered for removal.
    QTest::newRow("same target twice") << QList<Content>{{0, 0, 5, none, 1}, {0, 0, 5, none, 1}, {0, 0, 5, none, 1}}
                                       << ok << QList<int>{1, 2} << true;
    QTest::newRow("same still twice") << QList<Content>{{0, 0, none, 7, 252}, {0, 0, none, 7, 252}} << ok
                                      << QList<int>{1} << true;
    // With neither id set, instance 1 is invalid by itself and not as a duplicate.
    QTest::newRow("neither target nor still") << QList<Content>{{0, 0, 5, none, 1}, {0, 0, none, none, 254}}
                                              << ok << QList<int>{1} << true;
    // 261 is 5 + 256, so both targets have the same low byte. They must still count as different,
    // which fails if the comparison narrows ids to 8 bits. The next two rows do the same with
    // projects 1 and 257 and panoramas 2 and 258.
    QTest::newRow("targets 256 apart") << QList<Content>{{0, 0, 5, none, 1}, {0, 0, 261, none, 1}} << ok
                                       << QList<int>{} << true;
    QTest::newRow("projects 256 apart") << QList<Content>{{0, 1, 5, none, 1}, {0, 257, 5, none, 1}} << ok
                                        << QList<int>{} << true;
    QTest::newRow("panoramas 256 apart") << QList<Content>{{2, 0, 5, none, 1}, {258, 0, 5, none, 1}} << ok
                                         << QList<int>{} << true;
    QTest::newRow("other panorama") << QList<Content>{{0, 0, 5, none, 1}, {1, 0, 5, none, 1}} << ok
                                    << QList<int>{} << true;
    QTest::newRow("other content type") << QList<Content>{{0, 0, 5, none, 1}, {0, 0, 5, none, 2}} << ok
                                        << QList<int>{} << true;
    // Target 5 and still 5 are different kinds of id, so the equal number does not make a
    // duplicate.
    QTest::newRow("target and still of one number") << QList<Content>{{0, 0, 5, none, 1}, {0, 0, none, 5, 252}}
                                                    << ok << QList<int>{} << true;
    QTest::newRow("declined") << QList<Content>{{0, 0, 5, none, 1}, {0, 0, 5, none, 1}} << cancel << QList<int>{1}
                              << false;
}

void tst_LocationContent::invalidContent()
{
    QFETCH(QList<Content>, instances);
    QFETCH(int, answer);
    QFETCH(QList<int>, offered);
    QFETCH(bool, result);
    const int db = track(ShowDatabase::create());
    {
        Archive::EditTransaction transaction(db);
        ShowDatabase::createRootObjects(db);
        // The array starts empty, so an instance's id equals its position in the list. The offered
        // ids and the expected remainder below both rely on that.
        for (const Content &c : qAsConst(instances)) {
            auto *instance = new PanoramaContentInstance;
            instance->setPanoramaId(c.panorama);
            instance->setProjectId(c.project);
            instance->setCompositionId(c.target);
            instance->setPixelMatrixId(c.still);
            instance->setContentKind(c.kind);
            Archive::ObjectId id = Archive::NoObject;
            Archive::addObject(ShowArray::PanoramaContent, id, Archive::ObjectPtr<>(instance), db);
            // Each instance has the media resource of a playlist's media action.
            Archive::ObjectId resourceId = Archive::NoObject;
            // The instance's id goes into the resource key, from which the check below reads it
            // back. Removing an instance must take its resource along.
            Archive::addObject(ShowArray::MediaResources, resourceId,
                               Archive::ObjectPtr<>(new MediaResource({0, 1, id}, -1, qint32(id), 0, db)), db);
        }
        transaction.commit();
    }

    RecordingPrompt prompt;
    // Rows without invalid content ask nothing, so their answer goes unused and the result is true
    // regardless.
    prompt.buttonAnswers = {answer};
    bool answered = false;
    {
        Archive::EditTransaction transaction(db);
        answered = LocationContent::cleanInvalidContent(db, nullptr);
        transaction.commit();
    }
    QCOMPARE(answered, result);
    QCOMPARE(prompt.questions.size(), offered.isEmpty() ? 0 : 1);
    if (!offered.isEmpty()) {
        QCOMPARE(prompt.questions[0].title, QStringLiteral("Clean Panorama"));
        QCOMPARE(prompt.questions[0].text, QStringLiteral("Remove invalid Panorama Contents"));
        QCOMPARE(prompt.questions[0].informativeText,
                 QStringLiteral("Invalid Panorama content detected. Remove invalid content and open file?"));
    }
    // Searched again after the cleaning: nothing may be found when it went through, while the
    // declined row must still find its duplicate.
    const bitvector found = LocationContent::findInvalidContent(db);
    QList<int> expectedLeft;
    QList<int> left;
    QList<int> resourcesLeft;
    for (int id = 0; id < instances.size(); ++id)
        if (!result || !offered.contains(id))
            expectedLeft << id;
    Archive::ObjectIterator it = Archive::objectIterator(ShowArray::PanoramaContent, db);
    while (it.next())
        left << int(it.current().objectId());
    Archive::TypedIterator<MediaResource> resources(Archive::objectIterator(ShowArray::MediaResources, db));
    while (resources.next())
        resourcesLeft << int(resources.current()->key().contentInstanceId);
    QCOMPARE(left, expectedLeft);
    // The resources left must belong to exactly the instances left, so neither an orphaned
    // resource nor a missing one passes.
    QCOMPARE(resourcesLeft, expectedLeft);
    QCOMPARE(found.none(), result);
    checkPreviousLocationUntouched();
}

// The questions go to the recording prompt, so the tests run without a GUI.
QTEST_GUILESS_MAIN(tst_LocationContent)
#include "tst_locationcontent.moc"
