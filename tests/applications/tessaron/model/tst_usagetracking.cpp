/*
 * Checks the usage tables of a location: numbers, folders, addresses, playlists, schedules and
 * media resources. Most tests change objects or tables inside an edit, in many cases run
 * VeskOperations::rebuildUsageTables(), and then read the tables back through VeskOperations or
 * table(). Others work on a bare table object without a location. Reads come after the edit has
 * ended where the committed state is meant, since several lookups do not see an open edit. Failed
 * rebuilds and aborted edits are covered too.
 */
#include "lx_objects/objectfolder.h"
#include "model/concatenatingmessagehandler.h"
#include "model/draftelprojectstore.h"
#include "model/mediaclip.h"
#include "model/mediaclipundodata.h"
#include "model/mediaclipusage.h"
#include "model/mediaplayaction.h"
#include "model/mediaresource.h"
#include "model/mediaresourceusage.h"
#include "model/objectfolderusage.h"
#include "model/panorama.h"
#include "model/panoramausage.h"
#include "model/playlist.h"
#include "model/playlistusage.h"
#include "model/project.h"
#include "model/schedule.h"
#include "model/showdatabase.h"
#include "model/showdatabaselayout.h"
#include "model/usagetable.h"
#include "model/usagetracking.h"
#include "model/user.h"
#include "model/userusage.h"
#include "showtesthelpers.h"

#include "archive/archive.h"

#include <QtTest>

#include <memory>
#include <stdexcept>

using namespace Vesk;
using ShowTest::add;
using ShowTest::edit;
using ShowTest::mediaAction;

namespace {

// Looks a table up by its fixed id in database 0, the one the edit transactions here are opened
// on, and converts it to the type asked for. The tests call it with no edit open, so it shows
// committed state.
template <typename T>
Archive::ObjectPtr<T> table(Archive::ObjectId id)
{
    return Archive::findObject(ShowArray::UsageTracker, id, 0);
}

} // namespace

class tst_UsageTracking : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void emptyLocationNumbersStartAtOne();
    void rebuildFillsEveryTable();
    void playlistNumbersAreClaimedSoTheNextIsFree();
    void clipCountsUpAndDown();
    void addressesAreUniqueAcrossTheLocation();
    void removingAProjectKeepsAnotherProjectsAddress();
    void emptyAddressChangesNothing();
    void unopenedProjectsEnterOnce();
    void scheduleSets();
    void mediaResourceTable();
    void readsSeeCommittedTablesButFolderSeesTheEdit();
    void changesNeedAnEditContext();
    void abortedEditLeavesTheTables();
    void failedRebuildReportsAndHandsOutNoNumber();
    void failedRebuildMarksEveryTableLeft();
    void mediaActionWithoutClipCountsNowhere();
    void oneDatabaseBelongsToOneProject();
    void removedProjectFreesItsKeys();
    void scheduleSetsGrowToTheScheduleId();
    void numberAllocatorIsOnlyForPlaylists();
    void clipRecordTakesItsFolderFromTheTable();
};

// Qt Test calls init() before and cleanup() after each test function. Tests that expect number 1
// or empty tables rely on this pair for a fresh start.
void tst_UsageTracking::init()
{
    ShowTest::openLocation();
}

void tst_UsageTracking::cleanup()
{
    ShowTest::closeLocation();
}

void tst_UsageTracking::emptyLocationNumbersStartAtOne()
{
    ConcatenatingMessageHandler messages;
    QVERIFY(VeskOperations::rebuildUsageTables(messages));
    QVERIFY(messages.isEmpty());
    QCOMPARE(table<MediaClipUsage>(FixedObject::MediaClipUsage)->nextNumber(), 1u);
    QCOMPARE(table<PanoramaUsage>(FixedObject::PanoramaUsage)->nextNumber(), 1u);
    QCOMPARE(table<UserUsage>(FixedObject::UserUsage)->nextNumber(), 1u);
    QCOMPARE(VeskOperations::peekNumber(ShowArray::Playlist), 1u);
    // A number taken counts at once within the same edit: the second clip number is already 2.
    // After the commit the next one is 3.
    edit([] {
        QCOMPARE(VeskOperations::takeMediaClipNumber(), 1u);
        QCOMPARE(VeskOperations::takeMediaClipNumber(), 2u);
        QCOMPARE(VeskOperations::takePanoramaNumber(), 1u);
        QCOMPARE(VeskOperations::takeUserNumber(), 1u);
    });
    QCOMPARE(table<MediaClipUsage>(FixedObject::MediaClipUsage)->nextNumber(), 3u);
}

// One location with something in every array the rebuild reads.
void tst_UsageTracking::rebuildFillsEveryTable()
{
    const QUuid openUuid = QUuid::createUuid();
    QTemporaryDir syncRoot;
    // The rebuild learns from this store which database belongs to a project uuid. The store
    // therefore has to be in place, with openUuid registered for database 7, before the rebuild
    // runs.
    DraftelProjectStore::instance()->setPending(std::make_unique<DraftelProjectStore>(syncRoot.path()));
    ConcatenatingMessageHandler storeMessages;
    QVERIFY(DraftelProjectStore::instance()->replaceEntry(nullptr, storeMessages));
    DraftelProjectStore::instance()->registerProject(openUuid, 7);
    Archive::ObjectId projectId = 0, clipA = 0, clipB = 0, clipC = 0, playlistId = 0, folderX = 0, folderY = 0;
    Archive::ObjectId scheduleId = 0, resourceId = 0;
    const MediaResourceKey key{0, 2, 5};
    edit([&] {
        auto *project = new Project;
        project->setProjectUuid(openUuid);
        project->setControllerText(1, 0, QStringLiteral("10.0.0.1"));
        project->setControllerText(2, 0, QStringLiteral("10.0.0.2"));
        projectId = add(ShowArray::Project, project);
        for (Archive::ObjectId *id : {&clipA, &clipB, &clipC}) {
            auto *clip = new MediaClip;
            // Read as signed, 0xfffffff0 would be -16 and lose against 4, and the next number
            // would be 5 instead of 0xfffffff1. Two clips share number 4, which does no harm
            // because the next number follows from the largest.
            clip->setNumber(id == &clipB ? 0xfffffff0u : 4u);
            *id = add(ShowArray::MediaClip, clip);
        }
        auto *x = new ObjectFolder;
        x->insertObject(Archive::ObjectTag(0, ShowArray::MediaClip, clipA), quint32(-1));
        x->insertObject(Archive::ObjectTag(0, ShowArray::MediaClip, clipB), quint32(-1));
        // The id of clipC is entered under the panorama array on purpose. A lookup of clipC must
        // still give -1, because folder entries of other arrays do not count for media clips.
        x->insertObject(Archive::ObjectTag(0, ShowArray::Panorama, clipC), quint32(-1));
        folderX = add(ShowArray::ObjectFolder, x);
        auto *y = new ObjectFolder;
        // clipB is now in both folders. The rebuild lets the later folder win, so the lookup is
        // expected to give folderY.
        y->insertObject(Archive::ObjectTag(0, ShowArray::MediaClip, clipB), quint32(-1));
        folderY = add(ShowArray::ObjectFolder, y);
        auto *panorama = new Panorama;
        panorama->setNumber(9);
        add(ShowArray::Panorama, panorama);
        auto *playlist = new Playlist;
        playlist->setNumber(12);
        playlist->enableSection(Playlist::Start);
        playlist->enableSection(Playlist::End);
        // Three actions with the same clip in one playlist give one table entry with the count 3,
        // not three entries.
        for (int i = 0; i < 3; ++i)
            playlist->insertAction(mediaAction(clipA), Playlist::Main, quint32(-1));
        playlist->insertAction(mediaAction(clipB), Playlist::Start, 0);
        playlist->insertAction(mediaAction(clipC), Playlist::End, 0);
        playlistId = add(ShowArray::Playlist, playlist);
        auto *schedule = new Schedule;
        schedule->setPlaylistId(playlistId);
        scheduleId = add(ShowArray::Schedule, schedule);
        // This schedule names no playlist, so the schedule set of the playlist must still hold a
        // single bit.
        add(ShowArray::Schedule, new Schedule);
        auto *resource = new MediaResource(key, qint32(clipA), -1, 1000);
        resourceId = add(ShowArray::MediaResources, resource);
        auto *user = new User;
        user->setNumber(41);
        add(ShowArray::User, user);
    });

    ConcatenatingMessageHandler messages;
    QVERIFY(VeskOperations::rebuildUsageTables(messages));
    QVERIFY(messages.isEmpty());

    // The project is found under 7 because its uuid was registered with the store above.
    QCOMPARE(VeskOperations::projectForDatabase(7), qint32(projectId));
    QVERIFY(VeskOperations::isAddressRegistered(QStringLiteral("10.0.0.2")));
    QCOMPARE(VeskOperations::registeredAddresses(),
             (std::set<QString>{QStringLiteral("10.0.0.1"), QStringLiteral("10.0.0.2")}));
    // The largest clip number is compared unsigned.
    QCOMPARE(table<MediaClipUsage>(FixedObject::MediaClipUsage)->nextNumber(), 0xfffffff1u);
    QCOMPARE(VeskOperations::folderOfObject(qint32(clipA)), qint32(folderX));
    QCOMPARE(VeskOperations::folderOfObject(qint32(clipB)), qint32(folderY));
    QCOMPARE(VeskOperations::folderOfObject(qint32(clipC)), -1);
    QCOMPARE(table<PanoramaUsage>(FixedObject::PanoramaUsage)->nextNumber(), 10u);
    QVERIFY(!table<PlaylistUsage>(FixedObject::PlaylistUsage)->numbers().isFree(12));
    // Every section counts: a clip used only in the start or end section is still in use.
    const auto clips = table<MediaClipUsage>(FixedObject::MediaClipUsage);
    QCOMPARE(clips->countOf(qint32(clipA), qint32(playlistId)), 3);
    QVERIFY(VeskOperations::isMediaClipUsed(qint32(clipB)));
    QVERIFY(VeskOperations::isMediaClipUsed(qint32(clipC)));
    QCOMPARE(clips->clipsOfPlaylist(qint32(playlistId)),
             (std::vector<qint32>{qint32(clipA), qint32(clipB), qint32(clipC)}));
    // The set is indexed by schedule id and has its usual size of 200, although a single schedule
    // is marked. Larger ids make it grow, see scheduleSetsGrowToTheScheduleId().
    const bitvector schedules = VeskOperations::schedulesUsingPlaylist(qint32(playlistId));
    QCOMPARE(schedules.size(), size_t(200));
    QCOMPARE(schedules.count(), size_t(1));
    QVERIFY(schedules.test(scheduleId));
    const auto resources = table<MediaResourceUsage>(FixedObject::MediaResourceUsage);
    // One resource is reachable in two ways, by its key and through the clip it belongs to; the
    // rebuild has to fill both.
    QCOMPARE(resources->find(key), qint32(resourceId));
    QCOMPARE(resources->idsForClip(qint32(clipA)), QList<qint32>{qint32(resourceId)});
    QCOMPARE(table<UserUsage>(FixedObject::UserUsage)->nextNumber(), 42u);
    // Takes back what was put into the store, so that later tests do not meet database 7. The
    // store was also built on the path of syncRoot, which is deleted when this function returns.
    DraftelProjectStore::instance()->forgetProject(7);
    DraftelProjectStore::instance()->deleteEntry();
}

void tst_UsageTracking::playlistNumbersAreClaimedSoTheNextIsFree()
{
    edit([] {
        // The numbers leave a gap at 3. The playlist numbered 0 neither makes the rebuild fail nor
        // shifts the result.
        for (quint32 number : {1u, 2u, 0u, 4u}) {
            auto *playlist = new Playlist;
            playlist->setNumber(number);
            add(ShowArray::Playlist, playlist);
        }
    });
    ConcatenatingMessageHandler messages;
    QVERIFY(VeskOperations::rebuildUsageTables(messages));
    // The rebuild does not move the search hint: 3 is the next free number.
    QCOMPARE(VeskOperations::peekNumber(ShowArray::Playlist), 3u);
    edit([] {
        // The first call fills the gap at 3, the second skips 4, which the rebuild claimed, and
        // gives 5.
        QCOMPARE(VeskOperations::allocateNumber(ShowArray::Playlist), 3u);
        QCOMPARE(VeskOperations::allocateNumber(ShowArray::Playlist), 5u);
        // Releasing 4 does not bring it back at once: the search goes on behind the last number
        // given out. With 6 claimed by hand, the next free number is 7.
        VeskOperations::releaseNumber(ShowArray::Playlist, 4);
        VeskOperations::claimNumber(ShowArray::Playlist, 6, true);
    });
    QCOMPARE(VeskOperations::peekNumber(ShowArray::Playlist), 7u);
}

void tst_UsageTracking::clipCountsUpAndDown()
{
    edit([] {
        auto &clips = *Archive::ObjectPtr<MediaClipUsage>(
            Archive::editObject(ShowArray::UsageTracker, FixedObject::MediaClipUsage, 0));
        // countUsage() takes the playlist before the clip, while countOf() takes the clip first.
        // Here playlist 4 counts clip 9 three times and playlist 5 counts it once.
        for (int i = 0; i < 3; ++i)
            VeskOperations::countUsage(clips, 4, 9, true);
        VeskOperations::countUsage(clips, 5, 9, true);
        VeskOperations::countUsage(clips, 4, 8, false); // never counted: nothing happens
        QCOMPARE(clips.countOf(9, 4), 3);
        QCOMPARE(clips.countOf(8, 4), 0);
    });
    QVERIFY(VeskOperations::isMediaClipUsed(9));
    edit([] {
        auto &clips = *Archive::ObjectPtr<MediaClipUsage>(
            Archive::editObject(ShowArray::UsageTracker, FixedObject::MediaClipUsage, 0));
        // Counting down as often as up brings playlist 4 to zero, and the clip then disappears
        // from its list. The clip itself is still in use through playlist 5.
        for (int i = 0; i < 3; ++i)
            VeskOperations::countUsage(clips, 4, 9, false);
        QCOMPARE(clips.countOf(9, 4), 0);
        QCOMPARE(clips.clipsOfPlaylist(4), std::vector<qint32>());
    });
    QVERIFY(VeskOperations::isMediaClipUsed(9));
    QList<qint32> told;
    edit([&] {
        auto &clips = *Archive::ObjectPtr<MediaClipUsage>(
            Archive::editObject(ShowArray::UsageTracker, FixedObject::MediaClipUsage, 0));
        // The callback gets the playlists that still held the clip. It is told 5 alone, because
        // the entry of playlist 4 went away when its count reached zero.
        VeskOperations::removeMediaClipUsage(clips, 9, [&](qint32 playlistId) { told << playlistId; });
    });
    QCOMPARE(told, QList<qint32>{5});
    QVERIFY(!VeskOperations::isMediaClipUsed(9));
    QVERIFY(table<MediaClipUsage>(FixedObject::MediaClipUsage)->isEmpty());
}

void tst_UsageTracking::addressesAreUniqueAcrossTheLocation()
{
    // A registration needs both a free key and a free address; otherwise it is ignored as a whole.
    // The second call fails on its address and leaves key {2, 4, 0} free, which is why the fourth
    // call can use that key.
    edit([] {
        VeskOperations::registerAddress({1, 1, 0}, QStringLiteral("192.168.1.20"));
        VeskOperations::registerAddress({2, 4, 0}, QStringLiteral("192.168.1.20")); // address taken
        VeskOperations::registerAddress({1, 1, 0}, QStringLiteral("192.168.1.21")); // key taken
        VeskOperations::registerAddress({2, 4, 0}, QStringLiteral("192.168.1.22"));
    });
    QCOMPARE(VeskOperations::registeredAddresses(),
             (std::set<QString>{QStringLiteral("192.168.1.20"), QStringLiteral("192.168.1.22")}));
    QVERIFY(!VeskOperations::isAddressRegistered(QStringLiteral("192.168.1.21")));
    edit([] { VeskOperations::unregisterAddress(QStringLiteral("192.168.1.20")); });
    QVERIFY(!VeskOperations::isAddressRegistered(QStringLiteral("192.168.1.20")));
    // Once released, the address can be taken again under a different key.
    edit([] { VeskOperations::registerAddress({2, 5, 0}, QStringLiteral("192.168.1.20")); });
    QVERIFY(VeskOperations::isAddressRegistered(QStringLiteral("192.168.1.20")));
}

// Two projects name one address; the second's registration was ignored, so removing the second
// project must leave the first project's address taken.
void tst_UsageTracking::removingAProjectKeepsAnotherProjectsAddress()
{
    const QString shared = QStringLiteral("10.1.1.1");
    Archive::ObjectId first = 0, second = 0;
    edit([&] {
        for (Archive::ObjectId *id : {&first, &second}) {
            auto *project = new Project;
            project->setProjectUuid(QUuid::createUuid());
            project->setControllerText(3, 0, shared);
            *id = add(ShowArray::Project, project);
        }
    });
    ConcatenatingMessageHandler messages;
    QVERIFY(VeskOperations::rebuildUsageTables(messages));
    edit([&] {
        VeskOperations::removeProjectUsage(*Archive::ObjectPtr<Project>(Archive::findObject(ShowArray::Project, second, 0)));
    });
    QVERIFY(VeskOperations::isAddressRegistered(shared));
    edit([&] {
        VeskOperations::removeProjectUsage(*Archive::ObjectPtr<Project>(Archive::findObject(ShowArray::Project, first, 0)));
    });
    QVERIFY(!VeskOperations::isAddressRegistered(shared));
}

// An empty address is neither stored nor reported as registered, so controllers without an address
// cannot collide with each other.
void tst_UsageTracking::emptyAddressChangesNothing()
{
    edit([] {
        VeskOperations::registerAddress({1, 1, 0}, QString());
        VeskOperations::unregisterAddress(QString());
    });
    QVERIFY(VeskOperations::registeredAddresses().empty());
    QVERIFY(!VeskOperations::isAddressRegistered(QString()));
}

// Neither uuid is registered with a project store here, so both projects come with database -1.
// The first one entered keeps that key and the second is ignored, by the same rule that
// oneDatabaseBelongsToOneProject() checks.
void tst_UsageTracking::unopenedProjectsEnterOnce()
{
    Archive::ObjectId first = 0;
    edit([&] {
        auto *a = new Project;
        a->setProjectUuid(QUuid::createUuid());
        first = add(ShowArray::Project, a);
        auto *b = new Project;
        b->setProjectUuid(QUuid::createUuid());
        add(ShowArray::Project, b);
    });
    ConcatenatingMessageHandler messages;
    QVERIFY(VeskOperations::rebuildUsageTables(messages));
    QCOMPARE(VeskOperations::projectForDatabase(-1), qint32(first));
}

void tst_UsageTracking::scheduleSets()
{
    QCOMPARE(VeskOperations::schedulesUsingPlaylist(3).count(), size_t(0));
    edit([] {
        VeskOperations::setScheduleUsesPlaylist(3, 7, false); // a missing entry stays missing
        // 199 is the last index of a set of the usual size, so the set does not grow. Clearing
        // that bit again leaves 8 as the single member and the size at 200.
        VeskOperations::setScheduleUsesPlaylist(4, 199, true);
        VeskOperations::setScheduleUsesPlaylist(4, 8, true);
        VeskOperations::setScheduleUsesPlaylist(4, 199, false);
    });
    // Size 0 tells a missing entry from an existing one with no schedules: clearing a bit for
    // playlist 3 must not create a set of 200.
    QCOMPARE(VeskOperations::schedulesUsingPlaylist(3).size(), size_t(0));
    const bitvector set = VeskOperations::schedulesUsingPlaylist(4);
    QCOMPARE(set.size(), size_t(200));
    QCOMPARE(set.count(), size_t(1));
    QVERIFY(set.test(8));
}

void tst_UsageTracking::mediaResourceTable()
{
    namespace Usage = VeskOperations::MediaResourceUsage;
    // The qualified name picks the table class. VeskOperations has a namespace of the same name,
    // aliased above, whose functions take the table as their first argument and work here without
    // a location or an edit.
    Vesk::MediaResourceUsage t;
    const MediaResourceKey a{1, 0, 0}, b{1, 1, 0}, c{0xfffffffeu, 0, 0}, missing{2, 2, 2};
    Usage::insert(t, c, 30, 5);
    Usage::insert(t, a, 10, 5);
    Usage::insert(t, a, 11, 6); // key taken
    Usage::insert(t, b, 20, 6);
    // The second insert under key a was ignored, so 10 stays and 11 turns up in no clip list.
    QCOMPARE(Usage::find(t, a), 10);
    QCOMPARE(Usage::find(t, missing), -1);
    // The ids of a clip come in the order in which they were added to it, not in key order: 30
    // stands before 10 although key a is smaller than key c.
    QCOMPARE(Usage::idsForClip(t, 5), (QList<qint32>{30, 10}));
    // Keys compare unsigned: the large playlist id sorts last.
    QCOMPARE(t.entries().rbegin()->first, c);
    // Changing the clip takes id 20 out of the list of clip 6 and appends it to that of clip 5.
    // The call with an unknown key adds nothing.
    Usage::setClip(t, b, 5);
    Usage::setClip(t, missing, 5);
    QCOMPARE(Usage::idsForClip(t, 5), (QList<qint32>{30, 10, 20}));
    QCOMPARE(Usage::idsForClip(t, 6), QList<qint32>());
    Usage::setClip(t, c, 5); // given the same clip again: it moves behind the others
    QCOMPARE(Usage::idsForClip(t, 5), (QList<qint32>{10, 20, 30}));
    // The result is the number of entries removed. Erasing also takes the id out of the list of
    // its clip, as the last comparison shows.
    QCOMPARE(Usage::erase(t, a), 1);
    QCOMPARE(Usage::erase(t, a), 0);
    QCOMPARE(Usage::idsForClip(t, 5), (QList<qint32>{20, 30}));
}

void tst_UsageTracking::readsSeeCommittedTablesButFolderSeesTheEdit()
{
    // The transaction is opened by hand instead of through edit(), so that the tables can be read
    // between the changes and the commit.
    Archive::EditTransaction transaction(0);
    VeskOperations::setFolderOfObject(3, 9);
    VeskOperations::setScheduleUsesPlaylist(1, 2, true);
    VeskOperations::registerAddress({1, 1, 0}, QStringLiteral("10.9.9.9"));
    // The folder lookup already sees the uncommitted 9, while the schedule and address lookups
    // answer from the committed tables until commit() has run.
    QCOMPARE(VeskOperations::folderOfObject(3), 9);
    QCOMPARE(VeskOperations::schedulesUsingPlaylist(1).count(), size_t(0));
    QVERIFY(!VeskOperations::isAddressRegistered(QStringLiteral("10.9.9.9")));
    transaction.commit();
    QCOMPARE(VeskOperations::schedulesUsingPlaylist(1).count(), size_t(1));
    edit([] { VeskOperations::removeFromFolderUsage(3); });
    QCOMPARE(VeskOperations::folderOfObject(3), -1);
}

void tst_UsageTracking::changesNeedAnEditContext()
{
    try {
        // QFAIL returns from the test without throwing, so the catch block runs when the call
        // itself throws. Comparing the code keeps another archive error from passing as the
        // expected one.
        VeskOperations::setFolderOfObject(3, 9);
        QFAIL("a change without an edit context was accepted");
    } catch (const Archive::archive_exception &e) {
        QCOMPARE(e.code(), 14);
    }
}

void tst_UsageTracking::abortedEditLeavesTheTables()
{
    {
        // The transaction goes out of scope without commit(), which discards its changes. The clip
        // number taken in it is free again, so the next number is back at 1.
        Archive::EditTransaction transaction(0);
        VeskOperations::setFolderOfObject(3, 9);
        VeskOperations::takeMediaClipNumber();
    }
    QCOMPARE(VeskOperations::folderOfObject(3), -1);
    QCOMPARE(table<MediaClipUsage>(FixedObject::MediaClipUsage)->nextNumber(), 1u);
}

// The last step of the rebuild finds no user table: nothing of the earlier steps stays, the
// error reaches the handler, and no number is handed out that could repeat one in use.
void tst_UsageTracking::failedRebuildReportsAndHandsOutNoNumber()
{
    // The clip and the playlist give the earlier steps something to write. If their work stayed,
    // the clip table would hold an entry and its next number would be 6.
    edit([] {
        auto *clip = new MediaClip;
        clip->setNumber(5);
        const Archive::ObjectId clipId = add(ShowArray::MediaClip, clip);
        auto *playlist = new Playlist;
        playlist->setNumber(1);
        playlist->insertAction(mediaAction(clipId), Playlist::Main, 0);
        add(ShowArray::Playlist, playlist);
        Archive::removeObject(ShowArray::UsageTracker,
                              Archive::findObjectInContext(ShowArray::UsageTracker, FixedObject::UserUsage, 0), 0);
    });
    ConcatenatingMessageHandler messages;
    QVERIFY(!VeskOperations::rebuildUsageTables(messages));
    QCOMPARE(messages.size(), 1);
    // Just the opening of the message is compared; the text in the parentheses depends on the
    // error that stopped the rebuild.
    QVERIFY2(messages.first().startsWith(QStringLiteral("The usage tables of the location could not be built (")),
             qPrintable(messages.first()));
    const auto clips = table<MediaClipUsage>(FixedObject::MediaClipUsage);
    QVERIFY(clips->isEmpty());
    QCOMPARE(clips->nextNumber(), 1u);
    QVERIFY(clips->isRebuildFailed());
    // Peeking at a table marked as failed gives 0 instead of throwing, while taking or allocating
    // a number below does throw.
    QCOMPARE(VeskOperations::peekNumber(ShowArray::Playlist), 0u);
    // An edit is open here so that the exceptions come from the failed mark and not from a missing
    // edit context.
    Archive::EditTransaction transaction(0);
    QVERIFY_EXCEPTION_THROWN(VeskOperations::takeMediaClipNumber(), std::runtime_error);
    QVERIFY_EXCEPTION_THROWN(VeskOperations::takePanoramaNumber(), std::runtime_error);
    QVERIFY_EXCEPTION_THROWN(VeskOperations::allocateNumber(ShowArray::Playlist), std::runtime_error);
}

// The rebuild fails on the resource table, before the last table: every table still there,
// the last one too, refuses numbers afterwards.
void tst_UsageTracking::failedRebuildMarksEveryTableLeft()
{
    edit([] {
        Archive::removeObject(ShowArray::UsageTracker,
                              Archive::findObjectInContext(ShowArray::UsageTracker, FixedObject::MediaResourceUsage, 0), 0);
    });
    ConcatenatingMessageHandler messages;
    QVERIFY(!VeskOperations::rebuildUsageTables(messages));
    // The loop relies on the fixed table ids being consecutive from MediaClipUsage to UserUsage.
    // The removed table is skipped because no object is left to ask. A new table inside this range
    // is checked without further changes.
    for (Archive::ObjectId id = FixedObject::MediaClipUsage; id <= FixedObject::UserUsage; ++id) {
        if (id == FixedObject::MediaResourceUsage)
            continue;
        const Archive::ObjectPtr<UsageTable> usage = table<UsageTable>(id);
        QVERIFY2(usage->isRebuildFailed(), qPrintable(QStringLiteral("table %1").arg(id)));
    }
    Archive::EditTransaction transaction(0);
    QVERIFY_EXCEPTION_THROWN(VeskOperations::takeUserNumber(), std::runtime_error);
}

// A media action without a clip (as a new playlist has) counts nowhere in the rebuild, as it
// counts nowhere while the playlist is edited.
void tst_UsageTracking::mediaActionWithoutClipCountsNowhere()
{
    Archive::ObjectId playlistId = Archive::NoObject;
    edit([&] {
        auto *playlist = new Playlist;
        playlist->insertAction(MediaPlayAction(), Playlist::Main, 0);
        // No clip with id 3 is added: the rebuild counts the id named by the action and does not
        // need the clip itself. A default action has no clip, and the check on -1 shows that its
        // missing clip is not entered as one.
        playlist->insertAction(mediaAction(3), Playlist::Main, 1);
        playlistId = add(ShowArray::Playlist, playlist);
    });
    ConcatenatingMessageHandler messages;
    QVERIFY(VeskOperations::rebuildUsageTables(messages));
    const auto entries = table<MediaClipUsage>(FixedObject::MediaClipUsage)->entries();
    QCOMPARE(entries.size(), size_t(1));
    // The key of an entry is the pair of clip id and playlist id, in that order.
    QCOMPARE(entries.begin()->first.first, 3);
    QCOMPARE(entries.begin()->first.second, qint32(playlistId));
    QVERIFY(!VeskOperations::isMediaClipUsed(-1));
}

// A database that one project holds is not given to a second one, so removing the second
// leaves the first where it was.
void tst_UsageTracking::oneDatabaseBelongsToOneProject()
{
    // The table is used on its own, without a location or an edit. addProject() takes the project
    // id first and then the database.
    Vesk::ProjectUsage usage;
    usage.addProject(1, 5);
    usage.addProject(2, 5);
    QCOMPARE(usage.projectForDatabase(5), 1);
    usage.removeProject(2);
    QCOMPARE(usage.projectForDatabase(5), 1);
    usage.removeProject(1);
    QCOMPARE(usage.projectForDatabase(5), -1);
}

// A removed project gives up its database and its address keys: both can be taken again.
void tst_UsageTracking::removedProjectFreesItsKeys()
{
    Vesk::ProjectUsage usage;
    usage.addProject(1, 5);
    usage.registerAddress({1, 1, 0}, QStringLiteral("10.0.0.1"));
    usage.registerAddress({1, 2, 0}, QStringLiteral("10.0.0.2"));
    usage.registerAddress({2, 1, 0}, QStringLiteral("10.0.0.3"));
    // The first number of an address key is the project id, so the two addresses of project 1 go
    // and the one under {2, 1, 0} stays.
    usage.removeProject(1);
    usage.unregisterAddressesOf(1);
    QCOMPARE(usage.addresses(), std::set<QString>{QStringLiteral("10.0.0.3")});
    usage.addProject(3, 5);
    QCOMPARE(usage.projectForDatabase(5), 3);
    // The old key is reused with a new address and an old address with another key. Both calls
    // succeed only if removal cleared the key side as well as the address side.
    usage.registerAddress({1, 1, 0}, QStringLiteral("10.0.0.4"));
    usage.registerAddress({1, 2, 0}, QStringLiteral("10.0.0.1"));
    QCOMPARE(usage.addresses(), (std::set<QString>{QStringLiteral("10.0.0.1"), QStringLiteral("10.0.0.3"),
                                                   QStringLiteral("10.0.0.4")}));
    usage.unregisterAddressesOf(1);
    QCOMPARE(usage.addresses(), std::set<QString>{QStringLiteral("10.0.0.3")});
}

// Schedule ids beyond the usual set size grow the set to hold them, in a new entry and in one
// that exists.
void tst_UsageTracking::scheduleSetsGrowToTheScheduleId()
{
    Vesk::PlaylistUsage usage;
    // The set grows to the schedule id plus one: 250 gives 251 bits, and 251 then gives 252 with
    // bit 250 kept. For playlist 5 the set starts at the usual 200 bits, and id 200, the first
    // index past its end, makes it 201.
    usage.setScheduleUses(4, 250, true);
    QCOMPARE(usage.schedulesOf(4).size(), size_t(251));
    QVERIFY(usage.schedulesOf(4).test(250));
    usage.setScheduleUses(4, 251, true);
    QCOMPARE(usage.schedulesOf(4).size(), size_t(252));
    QVERIFY(usage.schedulesOf(4).test(251));
    QCOMPARE(usage.schedulesOf(4).count(), size_t(2));
    usage.setScheduleUses(5, 3, true);
    usage.setScheduleUses(5, 200, true);
    QCOMPARE(usage.schedulesOf(5).size(), size_t(201));
    QCOMPARE(usage.schedulesOf(5).count(), size_t(2));
}

void tst_UsageTracking::numberAllocatorIsOnlyForPlaylists()
{
    // Clip, panorama and user numbers continue from the largest one in their usage tables. Asking
    // the allocator for such an array is an error, not a number such as 0.
    try {
        VeskOperations::peekNumber(ShowArray::MediaClip);
        QFAIL("the media clip array has no allocator");
    } catch (const Archive::archive_exception &e) {
        QCOMPARE(e.code(), 6);
    }
}

void tst_UsageTracking::clipRecordTakesItsFolderFromTheTable()
{
    edit([] { VeskOperations::setFolderOfObject(3, 9); });
    // No clip 3 exists here, so the folder can come from nowhere but the usage table. Id 4 has no
    // entry there and gives -1, the same value the folder lookup gives for an object outside any
    // folder.
    const VeskOperations::MediaClipUndoData existing(3);
    QCOMPARE(existing.objectId, 3u);
    QCOMPARE(existing.folderId, 9);
    QCOMPARE(existing.position, -1);
    QCOMPARE(VeskOperations::MediaClipUndoData(4).folderId, -1);
}

QTEST_GUILESS_MAIN(tst_UsageTracking)
#include "tst_usagetracking.moc"
