/*
 * Tests the playlist operations of the model with Qt Test, against a location that init() opens
 * and cleanup() closes around each test. The tests on archived playlists change the archive inside
 * edit() blocks, then read the result back through fresh lookups, object counts, usage tables or a
 * before and after snapshot. Those that need a populated show call makeShow() first, which also
 * fills the panorama and schedule members they rely on. The last three work on a Playlist held on
 * the stack and check length, replacement and removal without archiving it.
 */
#include "locationsnapshot.h"
#include "model/delayplayaction.h"
#include "model/mediaclipmodel.h"
#include "model/mediaplayaction.h"
#include "model/panorama.h"
#include "model/panoramacontentinstance.h"
#include "model/playlist.h"
#include "model/playlistdirectory.h"
#include "model/playlistoperations.h"
#include "model/playlistundodata.h"
#include "model/removeplayactionsop.h"
#include "model/replaceplayactionsop.h"
#include "model/schedule.h"
#include "model/scheduleoperations.h"
#include "model/showdatabase.h"
#include "model/usagetracking.h"
#include "showtesthelpers.h"

#include <QtTest>

using namespace Vesk;
using ShowTest::add;
using ShowTest::edit;
using ShowTest::mediaAction;

namespace {

DelayPlayAction delay(qint32 milliseconds)
{
    DelayPlayAction action;
    action.setDelay(milliseconds);
    return action;
}

Archive::ObjectPtr<Playlist> playlist(Archive::ObjectId id)
{
    return Archive::findObject(ShowArray::Playlist, id, 0);
}

// The clip of each media action and the delay of each delay action of a section, in order.
QStringList describe(const Playlist &p, qint32 section)
{
    // Content is listed rather than action ids, so expected lists can be written by hand and two
    // states compare equal when the same actions stand in the same order.
    QStringList items;
    for (const quint32 id : p.actionIds(section)) {
        const PlayActionPtr action = p.action(id);
        if (const auto *m = dynamic_cast<const MediaPlayAction *>(action.get()))
            items << QStringLiteral("media %1").arg(m->mediaClipId());
        else if (const auto *d = dynamic_cast<const DelayPlayAction *>(action.get()))
            items << QStringLiteral("delay %1").arg(d->delay());
        else
            items << QStringLiteral("other");
    }
    return items;
}

class FixedDurations : public MediaClipModel
{
public:
    MediaClipInfo clipInfo(qint32 clipId, bool) const override
    {
        MediaClipInfo info;
        // The duration depends on the clip id, so mixing up clips changes the sum: clip 1 gives
        // 2000 and clip 2 gives 3000.
        info.meta.duration = 1000 * (clipId + 1);
        return info;
    }
};

} // namespace

class tst_PlaylistOperations : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void directoryKeys();
    void onlyPanoramaIsTaken_data();
    void onlyPanoramaIsTaken();
    void deletingWithSchedulesAndUndo();
    void undoingCreationDetachesSchedules();
    void playlistWithoutPanoramaCountsItsClips();
    void panoramaChangeMovesResources();
    void lengthUsesTheClipDurations();
    void replaceActions();
    void removeActionsAndRevert();

private:
    // A playlist numbered 5 on a panorama with two content instances; clip 7 plays in the
    // start section and clip 8 twice in the main section. Two schedules start it.
    Archive::ObjectId makeShow();

    // Set by makeShow() and not reset by init(), so it is meaningful only in a test that has
    // called makeShow() itself.
    Archive::ObjectId m_panorama = Archive::NoObject;
    QList<Archive::ObjectId> m_schedules;
};

void tst_PlaylistOperations::init()
{
    ShowTest::openLocation();
    // Qt Test runs all test functions on one object, so ids collected by an earlier makeShow()
    // would otherwise still be in the list.
    m_schedules.clear();
}

void tst_PlaylistOperations::cleanup()
{
    // lengthUsesTheClipDurations() installs a pointer to a local object. Resetting it here also
    // covers a failed QCOMPARE, which returns from the test early.
    MediaClipModel::setInstance(nullptr);
    ShowTest::closeLocation();
}

Archive::ObjectId tst_PlaylistOperations::makeShow()
{
    std::pair<Archive::ObjectId, double> created;
    edit([&] {
        m_panorama = add(ShowArray::Panorama, new Panorama);
        for (int i = 0; i < 2; ++i) {
            auto *instance = new PanoramaContentInstance;
            instance->setPanoramaId(m_panorama);
            add(ShowArray::PanoramaContent, instance);
        }
        // This instance belongs to a different panorama id, so it adds no media resources at
        // first. panoramaChangeMovesResources() later moves the playlist to that id.
        auto *other = new PanoramaContentInstance;
        other->setPanoramaId(m_panorama + 1);
        add(ShowArray::PanoramaContent, other);
        // Number 1 stays claimed without a playlist of its own, so once number 5 is released the
        // next number offered is 2, as the deletion test expects.
        VeskOperations::claimNumber(ShowArray::Playlist, 1, true);
        const auto p = VeskOperations::makePlaylist(false);
        QCOMPARE(p->panoramaId(), m_panorama);
        p->setNumber(5);
        p->enableSection(Playlist::Start);
        p->insertAction(mediaAction(7), Playlist::Start, 0);
        p->insertAction(mediaAction(8), Playlist::Main, quint32(-1));
        p->insertAction(delay(500), Playlist::Main, quint32(-1));
        p->insertAction(mediaAction(8), Playlist::Main, quint32(-1));
        p->insertAction(MediaPlayAction(), Playlist::Main, quint32(-1)); // no clip: no resource
        VeskOperations::claimNumber(ShowArray::Playlist, 5, false);
        created = VeskOperations::addPlaylist(p);
        for (int i = 0; i < 2; ++i) {
            // The loop index is the minute, so the schedules start at 9:00 and 9:01.
            auto schedule = VeskOperations::newSchedule(QDateTime(QDate(2026, 3, 1), QTime(9, i), Qt::UTC), 60);
            schedule->setPlaylistId(created.first);
            Archive::ObjectId id = Archive::NoObject;
            VeskOperations::addSchedule(schedule, id);
            m_schedules << id;
        }
    });
    return created.first;
}

void tst_PlaylistOperations::directoryKeys()
{
    QList<double> keys;
    edit([&] {
        keys << VeskOperations::createPlaylist(true).second << VeskOperations::createPlaylist(true).second;
    });
    QCOMPARE(keys, (QList<double>{1, 2}));
    // The last key moves from 2 to 2.5, and the playlist created next is expected at 3, the next
    // whole number, not at 2.5 + 1 = 3.5.
    edit([] { Archive::ObjectPtr<PlaylistDirectory>(Archive::editObject(ShowArray::Misc, FixedObject::PlaylistDirectory, 0))->move(2, 2.5, 0); });
    edit([&] { keys << VeskOperations::createPlaylist(false).second; });
    QCOMPARE(keys.last(), 3.0);
    // Ids count from 0 while numbers count from 1, so id 2 carries number 3.
    QCOMPARE(playlist(0)->number(), 1u);
    QCOMPARE(playlist(2)->number(), 3u);
    QCOMPARE(playlist(2)->slotCount(), 0);
    // Creating with true gives one media action without a clip, whose unset clip id prints as the
    // largest 32-bit value. Creating with false, as for id 2, gives no slots.
    QCOMPARE(describe(*playlist(0), Playlist::Main), QStringList{"media 4294967295"});
}

void tst_PlaylistOperations::onlyPanoramaIsTaken_data()
{
    // init() and cleanup() run for each row too, so the panoramas of one row are not there to be
    // counted in the next.
    QTest::addColumn<int>("panoramas");
    QTest::newRow("none") << 0;
    QTest::newRow("one") << 1;
    QTest::newRow("two") << 2;
}

void tst_PlaylistOperations::onlyPanoramaIsTaken()
{
    QFETCH(int, panoramas);
    Archive::ObjectId panoramaId = Archive::NoObject;
    edit([&] {
        for (int i = 0; i < panoramas; ++i)
            panoramaId = add(ShowArray::Panorama, new Panorama);
        auto *instance = new PanoramaContentInstance;
        instance->setPanoramaId(panoramaId);
        add(ShowArray::PanoramaContent, instance);
    });
    Archive::ObjectId id = Archive::NoObject;
    edit([&] { id = VeskOperations::createPlaylist(true).first; });
    // A new playlist adopts a panorama only when exactly one exists. In the row with two, even the
    // one that owns the content instance is not chosen.
    QCOMPARE(playlist(id)->panoramaId(), panoramas == 1 ? panoramaId : Archive::NoObject);
    // Its media action has no clip yet: nothing to prepare.
    QCOMPARE(Archive::objectCount(ShowArray::MediaResources, 0), 0);
}

// Deleting a playlist used by two schedules removes them with it; undo brings back the playlist
// under its id and key, both schedules, their bits, its number, clip usage and media resources.
void tst_PlaylistOperations::deletingWithSchedulesAndUndo()
{
    const Archive::ObjectId id = makeShow();
    // Three media actions with clips on two content instances.
    QCOMPARE(Archive::objectCount(ShowArray::MediaResources, 0), 6);
    QCOMPARE(VeskOperations::schedulesUsingPlaylist(qint32(id)).count(), size_t(2));
    const QStringList before = LocationSnapshot::take();

    VeskOperations::PlaylistUndoData record;
    record.playlistId = qint32(id);
    record.orderKey = 1;
    // The second round repeats the removal with the same record, as a redo after an undo would, so
    // remove() has to work again on restored data.
    for (int round = 0; round < 2; ++round) {
        edit([&] { record.remove(true); });
        QCOMPARE(Archive::objectCount(ShowArray::Playlist, 0), 0);
        QCOMPARE(Archive::objectCount(ShowArray::Schedule, 0), 0);
        QCOMPARE(Archive::objectCount(ShowArray::MediaResources, 0), 0);
        QVERIFY(!VeskOperations::isMediaClipUsed(7));
        // Number 5 has been given back and 1 is still claimed by makeShow(), which leaves 2 as the
        // lowest free number.
        QCOMPARE(VeskOperations::peekNumber(ShowArray::Playlist), 2u);
        const auto usage = ShowSnapshot::table<PlaylistUsage>(FixedObject::PlaylistUsage);
        QVERIFY(usage->numbers().isFree(5));
        QVERIFY(!usage->hasEntry(qint32(id)));
        edit([&] { record.restore(); });
        QCOMPARE(LocationSnapshot::take(), before);
    }
}

void tst_PlaylistOperations::undoingCreationDetachesSchedules()
{
    const Archive::ObjectId id = makeShow();
    const QStringList before = LocationSnapshot::take();
    VeskOperations::PlaylistUndoData record;
    record.playlistId = qint32(id);
    record.orderKey = 1;
    // With false the schedules survive and only lose their playlist, whereas true deletes them
    // along with it.
    edit([&] { record.remove(false); });
    for (const Archive::ObjectId scheduleId : qAsConst(m_schedules)) {
        const Archive::ObjectPtr<Schedule> schedule = Archive::findObject(ShowArray::Schedule, scheduleId, 0);
        QCOMPARE(schedule->playlistId(), Archive::NoObject);
    }
    edit([&] { record.restore(); });
    QCOMPARE(LocationSnapshot::take(), before);
}

// A duplicated playlist without a panorama still counts its clips, as the rebuild after
// reopening does; otherwise its clips look unused.
void tst_PlaylistOperations::playlistWithoutPanoramaCountsItsClips()
{
    edit([] {
        Archive::ObjectPtr<Playlist> copy(new Playlist);
        copy->insertAction(mediaAction(3), Playlist::Main, 0);
        VeskOperations::addPlaylist(copy);
    });
    QVERIFY(VeskOperations::isMediaClipUsed(3));
}

// Changing the panorama: resources of the old panorama's instances go, the new one's come.
void tst_PlaylistOperations::panoramaChangeMovesResources()
{
    const Archive::ObjectId id = makeShow();
    edit([&] {
        Archive::ObjectPtr<Playlist> p = Archive::editObject(ShowArray::Playlist, id, 0);
        // Usage has to be removed while the playlist still names the old panorama, because that
        // decides which resources go. Adding it again must wait until the new id is set.
        VeskOperations::removePlaylistUsage(*p, true);
        p->setPanoramaId(m_panorama + 1);
        VeskOperations::addPlaylistUsage(*p, true);
    });
    // Three media actions with clips on the single instance of the new panorama give 3 resources,
    // down from 3 x 2 = 6.
    QCOMPARE(Archive::objectCount(ShowArray::MediaResources, 0), 3);
    const Archive::ObjectPtr<MediaClipUsage> clips = ShowSnapshot::table<MediaClipUsage>(FixedObject::MediaClipUsage);
    // Clip usage counts actions, not content instances, so clip 8 stays at 2 and clip 7 at 1
    // whatever the panorama.
    QCOMPARE(clips->countOf(8, qint32(id)), 2);
    QCOMPARE(clips->countOf(7, qint32(id)), 1);
}

void tst_PlaylistOperations::lengthUsesTheClipDurations()
{
    FixedDurations durations;
    MediaClipModel::setInstance(&durations);
    Playlist p;
    // Without a fade the expected length is just the sum of the action durations.
    p.setFade(0);
    p.insertAction(mediaAction(1), Playlist::Main, 0);    // 2 s
    p.insertAction(delay(1500), Playlist::Main, 1); // 1.5 s
    p.insertAction(mediaAction(2), Playlist::Main, 2);    // 3 s
    // 2000 + 1500 + 3000 = 6500 ms, and the result is 6: the half second is dropped, not rounded
    // up.
    QCOMPARE(VeskOperations::playlistLength(p), 6);
}

void tst_PlaylistOperations::replaceActions()
{
    Playlist p;
    p.insertAction(mediaAction(1), Playlist::Main, 0);
    p.insertAction(mediaAction(2), Playlist::Main, 1);
    ReplacePlayActionsOp byDelay(Playlist::Main, 1, delay(900), false);
    QCOMPARE(byDelay.text(), QStringLiteral("Replace play action"));
    // The last argument false forbids a change of kind, so a delay cannot take the place of the
    // media action at index 1.
    QVERIFY(!byDelay.canApply(p));
    ReplacePlayActionsOp anyKind(Playlist::Main, 1, delay(900), true);
    // Index 0 is added after index 1, so replacements need not come in ascending order.
    anyKind.addAction(0, mediaAction(5));
    QCOMPARE(anyKind.text(), QStringLiteral("Replace play actions"));
    QVERIFY(anyKind.canApply(p));
    anyKind.exchange(p);
    QCOMPARE(describe(p, Playlist::Main), (QStringList{"media 5", "delay 900"}));
    // exchange() swaps the actions with those held by the operation, so the same call a second
    // time undoes the first.
    anyKind.exchange(p);
    QCOMPARE(describe(p, Playlist::Main), (QStringList{"media 1", "media 2"}));
    // The kind matches here, so the refusal comes from the index: with two actions only 0 and 1
    // exist.
    QVERIFY(!ReplacePlayActionsOp(Playlist::Main, 2, mediaAction(3), false).canApply(p));
}

void tst_PlaylistOperations::removeActionsAndRevert()
{
    Playlist p;
    for (int i = 0; i < 7; ++i)
        p.insertAction(mediaAction(Archive::ObjectId(i)), Playlist::Main, quint32(i));
    const QStringList whole = describe(p, Playlist::Main);
    RemovePlayActionsOp op(Playlist::Main, 2);
    QCOMPARE(op.text(), QStringLiteral("Remove play action"));
    // Indexes refer to the list before any removal. Taking out 2 and 5 drops clips 2 and 5; if 5
    // were applied after 2 had gone, clip 6 would be lost instead.
    op.addIndex(5);
    QCOMPARE(op.text(), QStringLiteral("Remove play actions"));
    QVERIFY(op.canApply(p));
    op.apply(p);
    QCOMPARE(describe(p, Playlist::Main), (QStringList{"media 0", "media 1", "media 3", "media 4", "media 6"}));
    op.revert(p);
    QCOMPARE(describe(p, Playlist::Main), whole);
    // Seven actions end at index 6, so 7 is the first index out of range.
    QVERIFY(!RemovePlayActionsOp(Playlist::Main, 7).canApply(p));
}

// Supplies a main() with a QCoreApplication, so the tests run without a display. The moc include
// after it is needed because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(tst_PlaylistOperations)
#include "tst_playlistoperations.moc"
