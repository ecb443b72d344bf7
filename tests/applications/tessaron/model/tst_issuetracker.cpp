/*
 * Exercises the issue tracker against a real test location, by two routes. Some tests add objects
 * and then ask directly, with rescanAll() or recheck(), and read the resulting entries. The others
 * first call listen(), which feeds array changes to the tracker, and then either flush() the
 * pending checks or wait for the tracker's timer. A listener reports only what happens after it is
 * connected, so the point at which a test calls listen() decides which objects get checked. The
 * signal spies are likewise created at chosen points, so that earlier batches are not counted.
 */
#include "model/issuesmodel.h"
#include "model/issuetracker.h"
#include "model/locationedits.h"
#include "model/mediaclip.h"
#include "model/playlist.h"
#include "model/playlistbuilderinterface.h"
#include "model/resourcemanager.h"
#include "model/schedule.h"
#include "model/showdatabaselayout.h"
#include "model/usagetracking.h"

#include "archive/arraytransponder.h"
#include "archive/editing.h"
#include "archive/objectaccess.h"

#include "filetesthelpers.h"
#include "showtesthelpers.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <vector>

using Vesk::IssueTracker;

namespace {

// These texts are compared literally with what the tracker reports, so rewording a message there
// must be matched here.
const QString NoDuration = QStringLiteral("A schedule item has no duration.");
const QString BadRecurrence = QStringLiteral("A schedule has invalid recurrence settings.");
const QString NoPlaylist = QStringLiteral("A schedule item has no playlist set.");
const QString MediaMissing = QStringLiteral("Source media not found");
const QString NoPanorama = QStringLiteral("Not assigned to a panorama");

// An array without an entry in the set counts as not containing the id, so callers can ask about
// arrays in which nothing changed.
bool has(const IdChangeSet &set, quint32 array, quint32 id)
{
    const auto found = set.find(array);
    return found != set.end() && found->second.test(id);
}

// A builder that has finished, with the failures given.
class FailedBuilds : public PlaylistBuilderInterface
{
public:
    // Registers itself as the builder instance on construction and withdraws on destruction, so
    // the failures are visible just while the object is in scope. A test has to keep it alive
    // across the recheck that should see them.
    explicit FailedBuilds(std::vector<BuildFailure> failures) : m_failures(std::move(failures)) { setInstance(this); }
    ~FailedBuilds() override { setInstance(nullptr); }
    // An empty queue here and an immediate return from waitUntilIdle() make the builds look
    // finished, so nothing that asks has to wait.
    int queueSize() const override { return 0; }
    void waitUntilIdle(const std::atomic_bool *) override {}
    QStringList failedOutputs(const QString &) const override { return {}; }
    void cancelAll() override {}
    void removeStaleOutputs() override {}
    std::vector<BuildFailure> buildFailures() const override { return m_failures; }

private:
    std::vector<BuildFailure> m_failures;
};

// Adds up the set bits over the arrays in the set. An id that was changed several times is one bit
// and counts once.
int count(const IdChangeSet &set)
{
    int n = 0;
    for (const auto &entry : set)
        n += int(entry.second.count());
    return n;
}

} // namespace

// Qt Test runs init() and cleanup() around each test function and each data row, so no tracker or
// location carries over from one row to the next. The temporary directory does carry over.
class tst_IssueTracker : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void scheduleChecks_data();
    void scheduleChecks();
    void clipIssueOnlyWhenAPlaylistPlaysIt_data();
    void clipIssueOnlyWhenAPlaylistPlaysIt();
    void playlistChangeDoesNotRecheckTheClip();
    void playlistIsCheckedOnlyWhenItChanges();
    void failedBuildsAreNamedUnderTheirPlaylist();
    void burstGivesOneBatch();
    void removedObjectLeavesAtOnce();
    void removedBeforeItsCheckIsNeverChecked();
    void flushWithoutTimerEmitsNothing();
    void resetForgetsEntriesAndKeepsQuiet();
    void actionFollowsTheEntries();

private:
    void listen();
    Archive::ObjectId addPlaylist(Archive::ObjectId panorama);
    Archive::ObjectId addClip(const QString &file, Archive::ObjectId playedBy);

    // Created after the location is opened and destroyed before it is closed, so the tracker never
    // outlives the location it reads.
    std::unique_ptr<IssueTracker> m_tracker;
    std::vector<std::unique_ptr<Archive::ArrayTransponder>> m_listeners;
    // Lives as long as the test object and is shared by the tests, which is why they use different
    // file names in it.
    QTemporaryDir m_dir;
};

void tst_IssueTracker::init()
{
    ShowTest::openLocation();
    m_tracker = std::make_unique<IssueTracker>();
}

void tst_IssueTracker::cleanup()
{
    // The listeners go first, so closing the location below cannot send changes to a tracker that
    // is already gone.
    m_listeners.clear();
    m_tracker.reset();
    ShowTest::closeLocation();
}

// Forwards the location's changes as the shell does.
void tst_IssueTracker::listen()
{
    for (Archive::ArrayId array : {Vesk::ShowArray::MediaClip, Vesk::ShowArray::Playlist, Vesk::ShowArray::Schedule}) {
        auto listener = std::make_unique<Archive::ArrayTransponder>(array);
        // The tracker is the context object of the connection, so Qt drops the connection when the
        // tracker is destroyed, even if a listener were still alive.
        connect(listener.get(), &Archive::ArrayTransponder::arrayChanged, m_tracker.get(),
                [this](const Archive::ArrayChangeSignal &change) { m_tracker->onArrayChange(change, false); });
        m_listeners.push_back(std::move(listener));
    }
}

// NoObject gives a playlist that has an issue once it is checked. Id 0 counts as assigned and
// gives one without that issue, although no panorama is added here.
Archive::ObjectId tst_IssueTracker::addPlaylist(Archive::ObjectId panorama)
{
    Archive::ObjectId id = Archive::NoObject;
    ShowTest::edit([&] {
        auto *playlist = new Vesk::Playlist;
        playlist->setPanoramaId(panorama);
        id = ShowTest::add(Vesk::ShowArray::Playlist, playlist);
    });
    return id;
}

// Stores the path in the resource store under a new uuid and points the clip at it. The file
// itself is not created, so a clip has missing media unless the test writes the file. The usage
// count, made in the same edit, is what marks the clip as played by a playlist.
Archive::ObjectId tst_IssueTracker::addClip(const QString &file, Archive::ObjectId playedBy)
{
    Archive::ObjectId id = Archive::NoObject;
    ShowTest::edit([&] {
        const QUuid uuid = QUuid::createUuid();
        VeskOperations::Internal::editResourceStore().insert(1, uuid, file);
        auto *clip = new MediaClip;
        clip->setResourceUuid(uuid);
        id = ShowTest::add(Vesk::ShowArray::MediaClip, clip);
        // With NoObject the count is skipped and the clip stays unplayed.
        if (playedBy != Archive::NoObject)
            VeskOperations::countUsage(VeskOperations::editMediaClipUsage(), qint32(playedBy), qint32(id), true);
    });
    return id;
}

void tst_IssueTracker::scheduleChecks_data()
{
    QTest::addColumn<quint32>("duration");
    QTest::addColumn<bool>("validRecurrence");
    QTest::addColumn<bool>("withPlaylist");
    QTest::addColumn<QStringList>("issues");
    QTest::newRow("sound") << 3600u << true << true << QStringList();
    QTest::newRow("zero duration") << 0u << true << true << QStringList{NoDuration};
    QTest::newRow("invalid recurrence") << 3600u << false << true << QStringList{BadRecurrence};
    QTest::newRow("no playlist") << 3600u << true << false << QStringList{NoPlaylist};
    // The expected list is compared as a whole, so this row also fixes the order of the messages:
    // duration, recurrence, playlist.
    QTest::newRow("all three, in order") << 0u << false << false << QStringList{NoDuration, BadRecurrence, NoPlaylist};
}

void tst_IssueTracker::scheduleChecks()
{
    QFETCH(quint32, duration);
    QFETCH(bool, validRecurrence);
    QFETCH(bool, withPlaylist);
    QFETCH(QStringList, issues);
    // This playlist has no panorama, but that does not disturb the result, because just the
    // schedule's entry is read below.
    const Archive::ObjectId playlist = addPlaylist(Archive::NoObject);
    Archive::ObjectId id = Archive::NoObject;
    ShowTest::edit([&] {
        auto *schedule = new Vesk::Schedule;
        schedule->setStartDate(QDate(2026, 3, 1));
        schedule->setStartTime(QTime(20, 0));
        schedule->setDurationSeconds(duration);
        // The mask 0x1F has five days set and is valid. A weekly recurrence with mask 0 never
        // falls on a day and must be reported.
        schedule->setRecurrence(validRecurrence ? Vesk::ScheduleRecurrence::weekly(0x1F)
                                                : Vesk::ScheduleRecurrence::weekly(0));
        schedule->setPlaylistId(withPlaylist ? playlist : Archive::NoObject);
        id = ShowTest::add(Vesk::ShowArray::Schedule, schedule);
    });
    m_tracker->rescanAll();
    const Vesk::IssueRecord entry = m_tracker->issueEntry(Vesk::ShowArray::Schedule, id);
    QCOMPARE(entry.issues, issues);
    // A schedule without issues has no entry, so the lookup gives a default record with an empty
    // name. With issues, the unnamed schedule is listed as "Schedule".
    QCOMPARE(entry.name, issues.isEmpty() ? QString() : QStringLiteral("Schedule"));
    QCOMPARE(entry.target, Archive::ObjectTag());
}

void tst_IssueTracker::clipIssueOnlyWhenAPlaylistPlaysIt_data()
{
    QTest::addColumn<bool>("fileExists");
    QTest::addColumn<bool>("played");
    QTest::addColumn<QStringList>("issues");
    // A missing file is not an issue while no playlist plays the clip.
    QTest::newRow("missing, not played") << false << false << QStringList();
    QTest::newRow("missing, played") << false << true << QStringList{MediaMissing};
    QTest::newRow("present, played") << true << true << QStringList();
}

void tst_IssueTracker::clipIssueOnlyWhenAPlaylistPlaysIt()
{
    QFETCH(bool, fileExists);
    QFETCH(bool, played);
    QFETCH(QStringList, issues);
    const QString file = m_dir.filePath(QStringLiteral("clip.mp4"));
    if (fileExists)
        FileTest::writeFile(file, "video");
    // Panorama 0 keeps the playlist free of issues, so the entry count below depends on the clip
    // alone.
    const Archive::ObjectId playlist = addPlaylist(0);
    const Archive::ObjectId clip = addClip(file, played ? playlist : Archive::NoObject);
    m_tracker->rescanAll();
    QCOMPARE(m_tracker->issueEntry(Vesk::ShowArray::MediaClip, clip).issues, issues);
    // Each row expects no issue or one, so the number of issues equals the number of entries. For
    // "missing, played" both are 1.
    QCOMPARE(int(m_tracker->entries().size()), issues.size());
    // The directory is shared between rows, so a file left behind would make a later "missing" row
    // find its media.
    QFile::remove(file);
}

void tst_IssueTracker::playlistChangeDoesNotRecheckTheClip()
{
    const QString file = m_dir.filePath(QStringLiteral("kept.mp4"));
    FileTest::writeFile(file, "video");
    const Archive::ObjectId playlist = addPlaylist(0);
    const Archive::ObjectId clip = addClip(file, playlist);
    m_tracker->rescanAll();
    QVERIFY(m_tracker->entries().empty());
    // Connected after the objects were added and scanned, so the pending checks come just from the
    // edits below.
    listen();
    // Deleting the file changes no object, so the tracker gets no notice of it. The clip's stored
    // result stays valid until the clip is checked again.
    QVERIFY(QFile::remove(file));
    ShowTest::edit([&] {
        Archive::ObjectPtr<Vesk::Playlist> edited = Archive::editObject(Vesk::ShowArray::Playlist, playlist);
        edited->setPanoramaId(1);
    });
    m_tracker->flush();
    QVERIFY(m_tracker->issueEntry(Vesk::ShowArray::MediaClip, clip).issues.isEmpty());
    // Touching the clip checks it.
    ShowTest::edit([&] { Archive::editObject(Vesk::ShowArray::MediaClip, clip); });
    m_tracker->flush();
    QCOMPARE(m_tracker->issueEntry(Vesk::ShowArray::MediaClip, clip).issues, QStringList{MediaMissing});
}

void tst_IssueTracker::playlistIsCheckedOnlyWhenItChanges()
{
    // This playlist has an issue, yet the full rescan leaves the entries empty: rescanAll() does
    // not report playlists. The edit further down, which sets no field, is enough to get it
    // checked.
    const Archive::ObjectId playlist = addPlaylist(Archive::NoObject);
    m_tracker->rescanAll();
    QVERIFY(m_tracker->entries().empty());
    listen();
    ShowTest::edit([&] { Archive::editObject(Vesk::ShowArray::Playlist, playlist); });
    m_tracker->flush();
    const Vesk::IssueRecord entry = m_tracker->issueEntry(Vesk::ShowArray::Playlist, playlist);
    QCOMPARE(entry.issues, QStringList{NoPanorama});
    QVERIFY(!entry.name.isEmpty());
}

// A recheck after the builds names each failed clip once under the playlist that plays it, with
// the builder's reason, beside the playlist's other issues.
void tst_IssueTracker::failedBuildsAreNamedUnderTheirPlaylist()
{
    const Archive::ObjectId night = addPlaylist(Archive::NoObject);
    const Archive::ObjectId day = addPlaylist(0);
    const Archive::ObjectId quiet = addPlaylist(0);
    // Neither file exists, but just the playlist array is rechecked, so the clips get no entries
    // of their own and the model ends with two rows, for night and day.
    const Archive::ObjectId tone = addClip(m_dir.filePath(QStringLiteral("tone.mp4")), night);
    const Archive::ObjectId gone = addClip(m_dir.filePath(QStringLiteral("gone.mp4")), day);
    ShowTest::edit([&] {
        Archive::ObjectPtr<MediaClip>(Archive::editObject(Vesk::ShowArray::MediaClip, tone))->setName(QStringLiteral("Tone"));
        Archive::ObjectPtr<MediaClip>(Archive::editObject(Vesk::ShowArray::MediaClip, gone))->setName(QStringLiteral("Gone"));
    });
    const QString sound = QStringLiteral("it holds only sound, which controllers cannot play");
    // The same clip on two controllers of one playlist, and another playlist's clip.
    FailedBuilds builds({{night, qint32(tone), sound}, {night, qint32(tone), sound}, {day, qint32(gone), QStringLiteral("gone")}});
    m_tracker->recheck(Vesk::ShowArray::Playlist);
    QCOMPARE(m_tracker->issueEntry(Vesk::ShowArray::Playlist, night).issues,
             (QStringList{NoPanorama, QStringLiteral("Cannot prepare \"Tone\" for the controllers: ") + sound}));
    QCOMPARE(m_tracker->issueEntry(Vesk::ShowArray::Playlist, day).issues,
             QStringList{QStringLiteral("Cannot prepare \"Gone\" for the controllers: gone")});
    QVERIFY(m_tracker->issueEntry(Vesk::ShowArray::Playlist, quiet).issues.isEmpty());
    QCOMPARE(m_tracker->model()->rowCount(), 2);
}

void tst_IssueTracker::burstGivesOneBatch()
{
    listen();
    QSignalSpy spy(m_tracker.get(), &IssueTracker::issuesChanged);
    QList<Archive::ObjectId> ids;
    // Four additions and one further edit of the first playlist make five changes to four objects,
    // so the batch must name four ids.
    for (int i = 0; i < 4; ++i)
        ids << addPlaylist(Archive::NoObject);
    ShowTest::edit([&] { Archive::editObject(Vesk::ShowArray::Playlist, ids.first()); });
    QVERIFY(m_tracker->entries().empty()); // nothing is checked before the timer
    // The wait runs the event loop, which the timer needs in order to fire. It returns at the
    // first signal, so the five periods are an upper limit.
    QVERIFY(spy.wait(IssueTracker::CheckDelayMs * 5));
    QCOMPARE(spy.count(), 1);
    const auto added = spy.first().at(0).value<IdChangeSet>();
    QCOMPARE(count(added), 4);
    for (Archive::ObjectId id : ids)
        QVERIFY(has(added, Vesk::ShowArray::Playlist, id));
    // The first playlist was added and edited before its first check, so it belongs to the first
    // set alone and the second set stays empty.
    QCOMPARE(count(spy.first().at(1).value<IdChangeSet>()), 0);
    // A second batch would come one timer period later at most.
    QVERIFY(!spy.wait(IssueTracker::CheckDelayMs + 500));
    QCOMPARE(m_tracker->model()->rowCount(), 4);
}

void tst_IssueTracker::removedObjectLeavesAtOnce()
{
    listen();
    const Archive::ObjectId playlist = addPlaylist(Archive::NoObject);
    const Archive::ObjectId other = addPlaylist(Archive::NoObject);
    // Both playlists get their entries here, before the spy exists, so the batch for the additions
    // is not counted.
    m_tracker->flush();
    QCOMPARE(int(m_tracker->entries().size()), 2);
    QSignalSpy spy(m_tracker.get(), &IssueTracker::issuesChanged);
    ShowTest::edit([&] {
        Archive::removeObject(Vesk::ShowArray::Playlist, Archive::findObjectInContext(Vesk::ShowArray::Playlist, playlist));
    });
    // The entry is gone as soon as the edit ends, while the signal naming the removed id waits for
    // the next check. Entries and signals are therefore briefly out of step.
    QCOMPARE(int(m_tracker->entries().size()), 1);
    QVERIFY(m_tracker->issueEntry(Vesk::ShowArray::Playlist, playlist).issues.isEmpty());
    QCOMPARE(spy.count(), 0);
    m_tracker->flush();
    QCOMPARE(spy.count(), 1);
    const auto removed = spy.first().at(2).value<IdChangeSet>();
    QCOMPARE(count(removed), 1);
    QVERIFY(has(removed, Vesk::ShowArray::Playlist, playlist));
    QVERIFY(!has(removed, Vesk::ShowArray::Playlist, other));
}

void tst_IssueTracker::removedBeforeItsCheckIsNeverChecked()
{
    listen();
    QSignalSpy spy(m_tracker.get(), &IssueTracker::issuesChanged);
    // Added and removed with no flush between. The playlist never had an entry, so there is no
    // removal to announce and the flush stays silent.
    const Archive::ObjectId playlist = addPlaylist(Archive::NoObject);
    ShowTest::edit([&] {
        Archive::removeObject(Vesk::ShowArray::Playlist, Archive::findObjectInContext(Vesk::ShowArray::Playlist, playlist));
    });
    m_tracker->flush();
    QVERIFY(m_tracker->entries().empty());
    QCOMPARE(spy.count(), 0);
}

void tst_IssueTracker::flushWithoutTimerEmitsNothing()
{
    // listen() is not called, so the tracker has no pending check, and flush() must not go looking
    // for the unassigned playlist by itself.
    addPlaylist(Archive::NoObject);
    QSignalSpy spy(m_tracker.get(), &IssueTracker::issuesChanged);
    m_tracker->flush();
    QCOMPARE(spy.count(), 0);
    QVERIFY(m_tracker->entries().empty());
}

void tst_IssueTracker::resetForgetsEntriesAndKeepsQuiet()
{
    listen();
    addPlaylist(Archive::NoObject);
    m_tracker->flush();
    QCOMPARE(m_tracker->model()->rowCount(), 1);
    // The second playlist is left pending on purpose: the reset has to drop it along with the
    // first one's entry. The spy is set up before the reset, so a signal from reset() itself would
    // be counted as well.
    addPlaylist(Archive::NoObject);
    QSignalSpy spy(m_tracker.get(), &IssueTracker::issuesChanged);
    m_tracker->reset();
    QVERIFY(m_tracker->entries().empty());
    QCOMPARE(m_tracker->model()->rowCount(), 0);
    m_tracker->flush(); // the pending check went with the reset
    QCOMPARE(spy.count(), 0);
}

void tst_IssueTracker::actionFollowsTheEntries()
{
    // A plain QObject can stand for the action because the values are read back as properties by
    // name, which Qt keeps as dynamic properties when the class does not declare them. No widgets
    // are needed.
    QObject action;
    m_tracker->setAction(&action);
    QCOMPARE(action.property("text").toString(), QStringLiteral("Show Issues..."));
    QCOMPARE(action.property("toolTip").toString(), QStringLiteral("Open the list of outstanding issues"));
    QCOMPARE(action.property("visible").toBool(), false);
    listen();
    const Archive::ObjectId playlist = addPlaylist(Archive::NoObject);
    m_tracker->flush();
    QCOMPARE(action.property("visible").toBool(), true);
    ShowTest::edit([&] {
        Archive::ObjectPtr<Vesk::Playlist> edited = Archive::editObject(Vesk::ShowArray::Playlist, playlist);
        // Assigning panorama 0 clears the playlist's single issue, so the entries become empty and
        // the action is hidden again.
        edited->setPanoramaId(0);
    });
    m_tracker->flush();
    QCOMPARE(action.property("visible").toBool(), false);
    // Makes the action visible once more, so the last check shows that reset() hides it without a
    // flush.
    addPlaylist(Archive::NoObject);
    m_tracker->flush();
    m_tracker->reset();
    QCOMPARE(action.property("visible").toBool(), false);
}

// Runs on a QCoreApplication: there is no GUI, but there is the event loop that the timer and the
// waiting spies need.
QTEST_GUILESS_MAIN(tst_IssueTracker)
#include "tst_issuetracker.moc"
