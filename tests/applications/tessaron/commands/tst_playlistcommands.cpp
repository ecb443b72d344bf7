/*
 * Tests the commands that create, copy, delete and rename playlists and set their button image or
 * panorama, all through the main undo stack. Data rows hold functions instead of finished
 * commands: a command is built only once init() has opened a fresh show, and a second function
 * changes the show either before the build or, for failed executions, between check and push. The
 * tests then push, undo and redo, and compare location snapshots, playlist numbers and usage
 * counts. Changes made through ShowTest::edit stay off the undo stack, so its count speaks for the
 * pushed commands alone.
 */
#include "commands/createplaylistcommand.h"
#include "commands/deleteplaylistcommand.h"
#include "commands/duplicateplaylistcommand.h"
#include "commands/renameplaylistcommand.h"
#include "commands/setplaylistbackgroundimagepathcommand.h"
#include "commands/setplaylistpanoramacommand.h"
#include "commands/undocontroller.h"
#include "createdrecorder.h"
#include "model/locationedits.h"
#include "model/playlistdirectory.h"
#include "model/playlistundodata.h"
#include "model/resourcemanager.h"
#include "model/resourcereference.h"
#include "showfixture.h"
#include "silentrefusal.h"

#include "recordingprompt.h"

#include "commandroundtrip.h"

#include "archive/databases.h"

#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

using namespace Vesk;

namespace {

using Prepare = std::function<void(ShowFixture &)>;
using Build = std::function<ArchiveCommand *(const ShowFixture &)>;
using Builds = QList<Build>;

// Looks the playlist up anew on each call, so a test sees the state after the latest push, undo or
// redo. The result is null once the playlist is gone, which the tests use to check a removal.
Archive::ObjectPtr<Playlist> playlist(Archive::ObjectId id)
{
    return Archive::findObject(ShowArray::Playlist, id, 0);
}

Archive::ObjectPtr<Vesk::ResourceManager> resourceStore()
{
    return Archive::findObject(ShowArray::UsageTracker, FixedObject::ResourceManager, 0);
}

// Hands f the editable playlist and does no bookkeeping of its own: a caller that changes the
// number has to release or claim it inside f, as rename() does. The playlist must exist, because
// the pointer is dereferenced at once.
void editPlaylist(Archive::ObjectId id, const std::function<void(Playlist &)> &f)
{
    ShowTest::edit([&] { f(*Archive::ObjectPtr<Playlist>(Archive::editObject(ShowArray::Playlist, id, 0))); });
}

// Gives a playlist the same state that RenamePlaylistCommand leaves behind: the name set, the
// number 0 and the old number free for others. Playlist A starts unnamed with number 1, so naming
// it here makes 1 available again.
void rename(Archive::ObjectId id, const QString &name)
{
    editPlaylist(id, [&](Playlist &p) {
        // The release needs the old number, so it has to come before setNumber(0). A number of 0
        // means the playlist holds none, and then there is nothing to give back.
        if (p.number() != 0)
            VeskOperations::releaseNumber(ShowArray::Playlist, p.number());
        p.setNumber(0);
        p.setName(name);
    });
}

// Takes a playlist out as another edit would, schedules and all.
void removePlaylist(Archive::ObjectId id)
{
    ShowTest::edit([&] {
        VeskOperations::PlaylistUndoData removed;
        removed.playlistId = qint32(id);
        // The key records the playlist's place in the order and can only be read while the
        // directory still lists it. A failing QVERIFY leaves just this lambda: remove() is then
        // skipped, but the calling test goes on.
        QVERIFY(VeskOperations::Internal::editPlaylistDirectory().keyOf(id, &removed.orderKey));
        removed.remove(true);
    });
}

// Adds empty playlists until the array has no room left, so that the next create or copy must
// fail.
void fillPlaylists()
{
    // The free room is worked out once, before anything is added. Reading the count again in the
    // loop condition would make the limit shrink while i grows, and the loop would stop about
    // halfway.
    const qint64 free = Archive::arrayCapacity(ShowArray::Playlist, 0) - Archive::objectCount(ShowArray::Playlist, 0);
    ShowTest::edit([&] {
        for (qint64 i = 0; i < free; ++i)
            ShowTest::add(ShowArray::Playlist, new Playlist);
    });
}

// Adds a further playlist for the copy name tests. The name is set before the playlist is added,
// so it is never in the show without it.
void addNamedPlaylist(const QString &name)
{
    ShowTest::edit([&] {
        Archive::ObjectPtr<Playlist> p(new Playlist);
        p->setName(name);
        VeskOperations::addPlaylist(p);
    });
}

// Adds a one-off schedule that starts the given playlist and returns its id. The day tells several
// schedules of one test apart; the time of day is fixed in UTC, so the local time zone plays no
// part.
Archive::ObjectId addSchedule(Archive::ObjectId playlistId, int day)
{
    Archive::ObjectId id = Archive::NoObject;
    ShowTest::edit([&] {
        auto s = VeskOperations::newSchedule(QDateTime(QDate(2026, 3, day), QTime(9, 0), Qt::UTC), 60);
        s->setPlaylistId(playlistId);
        // Fills id by reference, so the value returned below is the new schedule's and NoObject
        // only if nothing was stored.
        VeskOperations::addSchedule(s, id);
    });
    return id;
}

bitvector playlists(std::initializer_list<Archive::ObjectId> ids)
{
    return ShowTest::idSet(64, ids);
}

// The one path under which init() saves the image and the tests refer to it. Both have to agree,
// since the resource store looks the image up by its path.
QString imagePath(const QTemporaryDir &dir)
{
    return dir.filePath(QStringLiteral("button.png"));
}

} // namespace

// QtTest carries row values in a QVariant, so the function types need a meta type before addColumn
// and QFETCH can use them. The macro has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Prepare)
Q_DECLARE_METATYPE(Build)
Q_DECLARE_METATYPE(Builds)

class tst_PlaylistCommands : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void roundTrip_data();
    void roundTrip();
    void deleteTakesBothSchedules();
    void newPlaylist();
    void capacityRefusal();
    void copyNames_data();
    void copyNames();
    void copyOfUnnamed();
    void copyOfANamedPlaylistHoldingANumber();
    void renameNumbers();
    void merges_data();
    void merges();
    void mergedRenamesKeepNumbers();
    void refusals_data();
    void refusals();
    void buttonImageHoldsOnlyChanges();
    void failedFirstExecution_data();
    void failedFirstExecution();

private:
    // Returns false when the command is refused. The command is handed over in either case: no
    // test deletes one, and a test may keep using its pointer only after a successful push, while
    // the stack holds it.
    bool push(ArchiveCommand *command) { return ShowTest::pushIfExecutable(command); }
    QUndoStack *stack() const { return UndoController::instance()->stack(); }

    ShowFixture m_show;
    std::unique_ptr<CreatedRecorder> m_created;
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Runs before each data row, so each row gets its own show, image file and recorder. The data
// functions run earlier than this, which is why their lambdas read m_show and m_dir only when
// called.
void tst_PlaylistCommands::init()
{
    m_created = std::make_unique<CreatedRecorder>(int(ShowArray::Playlist));
    m_show.open();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    // The file must be on disk before the store is asked for its id below.
    QVERIFY(image.save(imagePath(*m_dir)));
    ShowTest::edit([&] {
        Archive::ObjectPtr<Vesk::ResourceManager> store =
            Archive::editObject(ShowArray::UsageTracker, FixedObject::ResourceManager, 0);
        store->initialise(m_dir->path(), 0);
        // The store keeps every file it was given; here it knows the button image already.
        store->uuidForFile(imagePath(*m_dir));
    });
}

// Takes things down in an order that keeps one test out of the next: the recorder goes first, so
// it notes nothing from the closing show, and the image directory goes last, when the show that
// refers to it is closed.
void tst_PlaylistCommands::cleanup()
{
    m_created.reset();
    ShowFixture::close();
    // With a null receiver this drops the queued events of all objects. A created notification
    // left over from this test would otherwise be delivered during a later one.
    QCoreApplication::removePostedEvents(nullptr);
    m_dir.reset();
}

void tst_PlaylistCommands::roundTrip_data()
{
    QTest::addColumn<Prepare>("prepare");
    QTest::addColumn<Build>("build");
    const Prepare nothing = [](ShowFixture &) {};
    const Prepare named = [](ShowFixture &show) { rename(show.playlistA, QStringLiteral("Show")); };
    const Prepare twoSchedules = [](ShowFixture &show) { addSchedule(show.playlistA, 2); };
    // Gives playlist A a button image by hand. The usage entry in the store and the id and path in
    // the playlist are set in one edit, because they describe the same fact: an image without its
    // usage entry would make the counts wrong before the command even runs.
    const Prepare withImage = [this](ShowFixture &show) {
        const QString path = imagePath(*m_dir);
        ShowTest::edit([&] {
            Archive::ObjectPtr<Vesk::ResourceManager> store =
                Archive::editObject(ShowArray::UsageTracker, FixedObject::ResourceManager, 0);
            const QUuid uuid = store->uuidForFile(path);
            store->setUsage(uuid, PlaylistButtonResource, true);
            Archive::ObjectPtr<Playlist> p = Archive::editObject(ShowArray::Playlist, show.playlistA, 0);
            p->setButtonImageResource(uuid);
            p->setButtonImagePath(path);
        });
    };

    // Each row names a starting state and the command to run on it. The builders return a new
    // command at each call and take the ids from the show they are given, since no show is open
    // while the rows are made.
    QTest::newRow("create") << nothing << Build([](const ShowFixture &) { return new CreatePlaylistCommand; });
    QTest::newRow("duplicate a named playlist") << named << Build([](const ShowFixture &show) {
        return new DuplicatePlaylistCommand(qint32(show.playlistA));
    });
    QTest::newRow("duplicate an unnamed playlist") << nothing << Build([](const ShowFixture &show) {
        return new DuplicatePlaylistCommand(qint32(show.playlistB));
    });
    // Playlist A already has the fixture's schedule; the prepare step adds the second one.
    QTest::newRow("delete, taking two schedules") << twoSchedules << Build([](const ShowFixture &show) {
        return new DeletePlaylistCommand(qint32(show.playlistA));
    });
    QTest::newRow("delete, no schedule") << nothing << Build([](const ShowFixture &show) {
        return new DeletePlaylistCommand(qint32(show.playlistB));
    });
    // The copy shows the same button image: one more use of the file, and one less when the
    // playlist goes.
    QTest::newRow("duplicate a playlist with a button image") << withImage << Build([](const ShowFixture &show) {
        return new DuplicatePlaylistCommand(qint32(show.playlistA));
    });
    QTest::newRow("delete a playlist with a button image") << withImage << Build([](const ShowFixture &show) {
        return new DeletePlaylistCommand(qint32(show.playlistA));
    });
    QTest::newRow("name an unnamed playlist") << nothing << Build([](const ShowFixture &show) {
        return new RenamePlaylistCommand(qint32(show.playlistA), QStringLiteral("Evening"));
    });
    QTest::newRow("rename a named playlist") << named << Build([](const ShowFixture &show) {
        return new RenamePlaylistCommand(qint32(show.playlistA), QStringLiteral("Evening"));
    });
    QTest::newRow("clear a name") << named << Build([](const ShowFixture &show) {
        return new RenamePlaylistCommand(qint32(show.playlistA), QString());
    });
    QTest::newRow("button image") << nothing << Build([this](const ShowFixture &show) {
        return new SetPlaylistBackgroundImagePathCommand(playlists({show.playlistA, show.playlistB}),
                                                         imagePath(*m_dir));
    });
    // Only playlist A has an image here, so the selection mixes a playlist that changes with one
    // that has nothing to remove.
    QTest::newRow("button image removed") << withImage << Build([](const ShowFixture &show) {
        return new SetPlaylistBackgroundImagePathCommand(playlists({show.playlistA, show.playlistB}), QString());
    });
    QTest::newRow("panorama") << nothing << Build([](const ShowFixture &show) {
        return new SetPlaylistPanoramaCommand(qint32(show.playlistA), qint32(show.secondPanorama));
    });
    // An id of -1 stands for no panorama, so this takes away the one playlist A has.
    QTest::newRow("no panorama") << nothing << Build([](const ShowFixture &show) {
        return new SetPlaylistPanoramaCommand(qint32(show.playlistA), -1);
    });
}

void tst_PlaylistCommands::roundTrip()
{
    QFETCH(Prepare, prepare);
    QFETCH(Build, build);
    // Has to run before roundTrip() takes its first snapshot, so that undo is measured against the
    // prepared show and not the fresh one.
    prepare(m_show);
    const ShowSnapshot::RoundTrip r = ShowSnapshot::roundTrip(stack(), [&] { QVERIFY(push(build(m_show))); });
    ShowSnapshot::verifyRoundTrip(r);
    // Catches a refused push as well: the QVERIFY inside the lambda only leaves the lambda, and
    // the count would then be 0. It also shows that the command took a single step.
    QCOMPARE(stack()->count(), 1);
}

// Both schedules starting the playlist go with it and come back with it, under their ids, and the
// playlist returns to its place in the order.
void tst_PlaylistCommands::deleteTakesBothSchedules()
{
    const Archive::ObjectId second = addSchedule(m_show.playlistA, 2);
    // A function and not a stored pointer, so that the directory is looked up again after the undo
    // instead of reading the object found before the delete.
    const auto directory = [] {
        return Archive::ObjectPtr<PlaylistDirectory>(
            Archive::findObject(ShowArray::Misc, FixedObject::PlaylistDirectory, 0));
    };
    // The key map is copied here, while both playlists are listed, and compared as a whole after
    // undo. That catches a playlist coming back under a new key as well as one missing.
    const PlaylistDirectory::KeyMap order = directory()->keyMap();
    QVERIFY(push(new DeletePlaylistCommand(qint32(m_show.playlistA))));
    QVERIFY(!playlist(m_show.playlistA));
    QVERIFY(!Archive::findObject(ShowArray::Schedule, m_show.schedule, 0));
    QVERIFY(!Archive::findObject(ShowArray::Schedule, second, 0));
    stack()->undo();
    QVERIFY(playlist(m_show.playlistA));
    QCOMPARE(directory()->keyMap(), order);
    for (const Archive::ObjectId id : {m_show.schedule, second}) {
        const Archive::ObjectPtr<Schedule> s = Archive::findObject(ShowArray::Schedule, id, 0);
        QVERIFY(s);
        QCOMPARE(s->playlistId(), m_show.playlistA);
    }
}

void tst_PlaylistCommands::newPlaylist()
{
    // Peeking does not claim the number, so the command pushed next is expected to receive exactly
    // this one.
    const quint32 number = VeskOperations::peekNumber(ShowArray::Playlist);
    auto *command = new CreatePlaylistCommand;
    QVERIFY(push(command));
    // The notification of a new playlist is queued. Without delivering it here the recorder would
    // still be empty at the comparison.
    QCoreApplication::sendPostedEvents();
    const Archive::ObjectId id = Archive::ObjectId(command->playlistId());
    QCOMPARE(m_created->ids, QList<Archive::ObjectId>{id});
    QCOMPARE(playlist(id)->number(), number);
    QVERIFY(playlist(id)->name().isEmpty());
    QCOMPARE(playlist(id)->actionCount(Playlist::Main), 1);
    // The schedule that starts a new playlist loses it, and its use of it, on undo; redo gives
    // both back. The usage table says so at every step, as a recount would.
    const Archive::ObjectId s = addSchedule(id, 5);
    const auto scheduleOf = [&] {
        return Archive::ObjectPtr<Schedule>(Archive::findObject(ShowArray::Schedule, s, 0))->playlistId();
    };
    QVERIFY(VeskOperations::schedulesUsingPlaylist(qint32(id)).test(s));
    // The schedule was added outside the stack, so this undoes the create. The schedule itself
    // stays and only loses its playlist id.
    stack()->undo();
    QVERIFY(!playlist(id));
    QCOMPARE(scheduleOf(), Archive::NoObject);
    QVERIFY(!VeskOperations::schedulesUsingPlaylist(qint32(id)).any());
    QCOMPARE(ShowSnapshot::recountDifference(), QString());
    stack()->redo();
    // Delivers whatever the redo has queued, so that the size check below means something: the
    // list still has one entry, because a redo does not announce the playlist a second time.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(playlist(id)->number(), number);
    QCOMPARE(m_created->ids.size(), 1);
    QCOMPARE(scheduleOf(), id);
    QVERIFY(VeskOperations::schedulesUsingPlaylist(qint32(id)).test(s));
    QCOMPARE(ShowSnapshot::recountDifference(), QString());
}

// With the playlist array full neither a new playlist nor a copy fits: the box, nothing changed.
void tst_PlaylistCommands::capacityRefusal()
{
    fillPlaylists();
    // Taken after the array is filled, since the added playlists are part of the state that must
    // not change.
    const ShowSnapshot::Snapshot before = ShowSnapshot::take();
    // Must exist before the pushes, as it takes the message boxes in place of a user and records
    // their text.
    RecordingPrompt prompt;
    QVERIFY(!push(new CreatePlaylistCommand));
    QVERIFY(!push(new DuplicatePlaylistCommand(qint32(m_show.playlistA))));
    // One box for each refused command, so neither is refused in silence and neither asks twice.
    QCOMPARE(prompt.shown.size(), 2);
    for (const RecordingPrompt::Shown &shown : qAsConst(prompt.shown))
        QCOMPARE(shown.text, QStringLiteral("There is insufficient capacity to create these playlists."));
    QCOMPARE(ShowSnapshot::take().content(), before.content());
    QCOMPARE(stack()->count(), 0);
}

void tst_PlaylistCommands::copyNames_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("copy");
    // The first name is the source's.
    QTest::newRow("first copy") << QStringList{QStringLiteral("Show")} << QStringLiteral("Show (2)");
    QTest::newRow("second copy") << QStringList{QStringLiteral("Show"), QStringLiteral("Show (2)")}
                                 << QStringLiteral("Show (3)");
    // The number at the end of the source's name is replaced, not extended: copying "Show (2)"
    // beside "Show (3)" gives "Show (4)", neither "Show (2) (2)" nor the taken "Show (3)".
    QTest::newRow("copy of a copy beside a higher one")
        << QStringList{QStringLiteral("Show (2)"), QStringLiteral("Show (3)")} << QStringLiteral("Show (4)");
    // The dot must be matched literally. Read as a pattern, "A.B" would also match "AxB (5)", and
    // the copy would become "A.B (6)" instead of "A.B (2)".
    QTest::newRow("pattern characters in the name")
        << QStringList{QStringLiteral("A.B"), QStringLiteral("AxB (5)")} << QStringLiteral("A.B (2)");
}

void tst_PlaylistCommands::copyNames()
{
    QFETCH(QStringList, names);
    QFETCH(QString, copy);
    // The source goes through rename(), which also frees its number. A source that kept a number
    // would get a numbered copy, and the check for 0 at the end would fail.
    rename(m_show.playlistA, names.first());
    for (const QString &name : names.mid(1))
        addNamedPlaylist(name);
    auto *command = new DuplicatePlaylistCommand(qint32(m_show.playlistA));
    QVERIFY(push(command));
    QCOMPARE(playlist(Archive::ObjectId(command->playlistId()))->name(), copy);
    QCOMPARE(playlist(Archive::ObjectId(command->playlistId()))->number(), 0u);
}

// An unnamed playlist's copy is known by a new number, not by a copy name.
void tst_PlaylistCommands::copyOfUnnamed()
{
    // Read before the push, because the copy claims this number and a later peek would give the
    // next one.
    const quint32 number = VeskOperations::peekNumber(ShowArray::Playlist);
    auto *command = new DuplicatePlaylistCommand(qint32(m_show.playlistB));
    QVERIFY(push(command));
    const Archive::ObjectPtr<Playlist> copy = playlist(Archive::ObjectId(command->playlistId()));
    QVERIFY(copy->name().isEmpty());
    QCOMPARE(copy->number(), number);
    QVERIFY(number != playlist(m_show.playlistB)->number());
    QCOMPARE(copy->actionCount(Playlist::Main), playlist(m_show.playlistB)->actionCount(Playlist::Main));
}

// A named playlist from an older file may still hold its number: its copy takes one of its own,
// so that undoing the copy frees nothing the source holds, and a recount agrees at every step.
void tst_PlaylistCommands::copyOfANamedPlaylistHoldingANumber()
{
    // Sets the name alone and leaves number 1 in place, unlike rename(), to get the state of such
    // an older playlist. The recount that follows shows that the show counts as consistent in this
    // state.
    editPlaylist(m_show.playlistA, [](Playlist &p) { p.setName(QStringLiteral("Show")); });
    QCOMPARE(playlist(m_show.playlistA)->number(), 1u);
    QCOMPARE(ShowSnapshot::recountDifference(), QString());
    const quint32 number = VeskOperations::peekNumber(ShowArray::Playlist);
    // The source still claims 1, so the next free number must be another one. If it were 1, the
    // copy and its source would share a number.
    QVERIFY(number != 1u);
    auto *command = new DuplicatePlaylistCommand(qint32(m_show.playlistA));
    QVERIFY(push(command));
    const Archive::ObjectPtr<Playlist> copy = playlist(Archive::ObjectId(command->playlistId()));
    QCOMPARE(copy->name(), QStringLiteral("Show (2)"));
    QCOMPARE(copy->number(), number);
    QCOMPARE(ShowSnapshot::recountDifference(), QString());
    stack()->undo();
    // Undoing the copy releases only the copy's number; releasing the source's 1 would let a later
    // playlist take it too.
    QCOMPARE(playlist(m_show.playlistA)->number(), 1u);
    QCOMPARE(ShowSnapshot::recountDifference(), QString());
    stack()->redo();
    QCOMPARE(ShowSnapshot::recountDifference(), QString());
}

// Naming a playlist frees its number; clearing the name hands one out again.
void tst_PlaylistCommands::renameNumbers()
{
    QVERIFY(push(new RenamePlaylistCommand(qint32(m_show.playlistA), QStringLiteral("Show"))));
    QCOMPARE(playlist(m_show.playlistA)->number(), 0u);
    // With 1 released by playlist A and 2 still held by B, the lowest free number is 1.
    QCOMPARE(VeskOperations::peekNumber(ShowArray::Playlist), 1u);
    QVERIFY(push(new RenamePlaylistCommand(qint32(m_show.playlistB), QStringLiteral("Other"))));
    // Both 1 and 2 are free by now, and playlist A is given 1. The rename of B in between also
    // keeps this step from merging with the first rename of A, so the stack holds three steps.
    QVERIFY(push(new RenamePlaylistCommand(qint32(m_show.playlistA), QString())));
    QCOMPARE(playlist(m_show.playlistA)->number(), 1u);
    QCOMPARE(playlist(m_show.playlistA)->name(), QString());
    stack()->undo();
    QCOMPARE(playlist(m_show.playlistA)->name(), QStringLiteral("Show"));
    QCOMPARE(playlist(m_show.playlistA)->number(), 0u);
    stack()->redo();
    QCOMPARE(playlist(m_show.playlistA)->number(), 1u);
    // Back to where it began: A numbered 1, B numbered 2, both numbers claimed.
    stack()->undo();
    stack()->undo();
    stack()->undo();
    QCOMPARE(playlist(m_show.playlistA)->number(), 1u);
    QCOMPARE(playlist(m_show.playlistB)->number(), 2u);
    // Number 3 is the proof that the undos claimed 1 and 2 again: had either stayed free, the new
    // playlist would have received it. The push also discards the three undone renames, which puts
    // the create at index 0.
    QVERIFY(push(new CreatePlaylistCommand));
    QCOMPARE(playlist(Archive::ObjectId(static_cast<const CreatePlaylistCommand *>(stack()->command(0))->playlistId()))
                 ->number(),
             3u);
}

// Each row lists commands to push one after another and the number of steps the stack must hold
// afterwards.
void tst_PlaylistCommands::merges_data()
{
    QTest::addColumn<Builds>("builds");
    QTest::addColumn<int>("steps");
    // Captures the name by value, because the returned builder is called long after this function
    // has ended.
    const auto renameA = [](const QString &name) {
        return Build([name](const ShowFixture &show) { return new RenamePlaylistCommand(qint32(show.playlistA), name); });
    };
    const Build renameB = [](const ShowFixture &show) {
        return new RenamePlaylistCommand(qint32(show.playlistB), QStringLiteral("Other"));
    };
    const Build panorama = [](const ShowFixture &show) {
        return new SetPlaylistPanoramaCommand(qint32(show.playlistA), qint32(show.secondPanorama));
    };
    const Build panoramaBack = [](const ShowFixture &show) {
        return new SetPlaylistPanoramaCommand(qint32(show.playlistA), qint32(show.firstPanorama));
    };
    const Build create = [](const ShowFixture &) { return new CreatePlaylistCommand; };
    const Build duplicate = [](const ShowFixture &show) { return new DuplicatePlaylistCommand(qint32(show.playlistA)); };

    QTest::newRow("renames of one playlist") << Builds{renameA("X"), renameA("Y"), renameA("Z")} << 1;
    QTest::newRow("renames through an empty name") << Builds{renameA("X"), renameA(QString()), renameA("Z")} << 1;
    // Playlist A starts unnamed, so the merged rename ends where it began and leaves the stack
    // altogether, giving 0 steps. The number has to be back as well, since the snapshot is
    // compared without any undo.
    QTest::newRow("renames back to no name") << Builds{renameA("X"), renameA("Y"), renameA(QString())} << 0;
    // The rename of B stands between the two of A. Only neighbouring steps on the same playlist
    // merge, so all three remain.
    QTest::newRow("renames of two playlists") << Builds{renameA("X"), renameB, renameA("Y")} << 3;
    QTest::newRow("rename after a create") << Builds{create, renameA("X")} << 2;
    // Panorama changes do not merge, even when the second one restores the panorama the playlist
    // had at first.
    QTest::newRow("panorama twice") << Builds{panorama, panoramaBack} << 2;
    QTest::newRow("create twice") << Builds{create, create} << 2;
    QTest::newRow("duplicate twice") << Builds{duplicate, duplicate} << 2;
}

// One undo of all the steps gives the location back as it was.
void tst_PlaylistCommands::merges()
{
    QFETCH(Builds, builds);
    QFETCH(int, steps);
    const ShowSnapshot::Snapshot before = ShowSnapshot::take();
    for (const Build &build : builds)
        QVERIFY(push(build(m_show)));
    QCOMPARE(stack()->count(), steps);
    // Runs not at all for the row that expects 0 steps; the location must then already equal the
    // first snapshot.
    while (stack()->canUndo())
        stack()->undo();
    QCOMPARE(ShowSnapshot::take().content(), before.content());
}

// A rename merges with the step below an undone one; when the renames end unnamed, undo gives
// the playlist its first number back and frees the one it took meanwhile.
void tst_PlaylistCommands::mergedRenamesKeepNumbers()
{
    const ShowSnapshot::Snapshot before = ShowSnapshot::take();
    QVERIFY(push(new RenamePlaylistCommand(qint32(m_show.playlistA), QStringLiteral("X"))));
    // Playlist A has just given up number 1, so this create can take it, and the undo that follows
    // hands it back while the create still waits for a redo.
    QVERIFY(push(new CreatePlaylistCommand));
    stack()->undo();
    QVERIFY(push(new RenamePlaylistCommand(qint32(m_show.playlistA), QString())));
    // The count may be 1 or 0, because a rename that ends unnamed can cancel the first one
    // entirely. The create is gone in both cases, as a push discards undone steps.
    QVERIFY(stack()->count() <= 1);
    // Which number playlist A gets at this point is left open; it only must not be the one B
    // holds.
    QVERIFY(playlist(m_show.playlistA)->number() != playlist(m_show.playlistB)->number());
    while (stack()->canUndo())
        stack()->undo();
    QCOMPARE(ShowSnapshot::take().content(false), before.content(false));
    QCOMPARE(playlist(m_show.playlistA)->number(), 1u);
}

void tst_PlaylistCommands::refusals_data()
{
    QTest::addColumn<Prepare>("prepare");
    QTest::addColumn<Build>("build");
    const Prepare nothing = [](ShowFixture &) {};
    const Prepare named = [](ShowFixture &show) { rename(show.playlistA, QStringLiteral("Show")); };
    QTest::newRow("rename to the current name") << named << Build([](const ShowFixture &show) {
        return new RenamePlaylistCommand(qint32(show.playlistA), QStringLiteral("Show"));
    });
    QTest::newRow("clear the name of an unnamed playlist") << nothing << Build([](const ShowFixture &show) {
        return new RenamePlaylistCommand(qint32(show.playlistA), QString());
    });
    // The fixture has neither a playlist nor a panorama with the id 40, and the rows for missing
    // objects all use it.
    QTest::newRow("rename a missing playlist") << nothing << Build([](const ShowFixture &) {
        return new RenamePlaylistCommand(40, QStringLiteral("Show"));
    });
    QTest::newRow("delete a missing playlist") << nothing << Build([](const ShowFixture &) {
        return new DeletePlaylistCommand(40);
    });
    QTest::newRow("duplicate a missing playlist") << nothing << Build([](const ShowFixture &) {
        return new DuplicatePlaylistCommand(40);
    });
    QTest::newRow("the panorama it has") << nothing << Build([](const ShowFixture &show) {
        return new SetPlaylistPanoramaCommand(qint32(show.playlistA), qint32(show.firstPanorama));
    });
    QTest::newRow("a missing panorama") << nothing << Build([](const ShowFixture &show) {
        return new SetPlaylistPanoramaCommand(qint32(show.playlistA), 40);
    });
    QTest::newRow("the panorama of a missing playlist") << nothing << Build([](const ShowFixture &show) {
        return new SetPlaylistPanoramaCommand(40, qint32(show.secondPanorama));
    });
    QTest::newRow("no image taken from playlists without one") << nothing << Build([](const ShowFixture &show) {
        return new SetPlaylistBackgroundImagePathCommand(playlists({show.playlistA, show.playlistB}), QString());
    });
}

// Refused without a message; nothing changes and nothing is recorded.
void tst_PlaylistCommands::refusals()
{
    QFETCH(Prepare, prepare);
    QFETCH(Build, build);
    prepare(m_show);
    ShowTest::verifyRefusedSilently(build(m_show));
}

// Only the playlists that change are held: taking the image away from a selection where one
// playlist has none leaves that one untouched.
void tst_PlaylistCommands::buttonImageHoldsOnlyChanges()
{
    QVERIFY(push(new SetPlaylistBackgroundImagePathCommand(playlists({m_show.playlistA}), imagePath(*m_dir))));
    const QUuid uuid = playlist(m_show.playlistA)->buttonImageResource();
    QVERIFY(!uuid.isNull());
    QCOMPARE(resourceStore()->usageCount(uuid, Vesk::ResourceManager::usageIndex(PlaylistButtonResource)), 1);
    // The sequence is read between the two commands. If it is the same after the second one,
    // playlist B was not written at all, which is stricter than comparing its contents.
    const quint32 sequenceB = Archive::findObject(ShowArray::Playlist, m_show.playlistB, 0).sequence();
    QVERIFY(push(new SetPlaylistBackgroundImagePathCommand(playlists({m_show.playlistA, m_show.playlistB}), QString())));
    QVERIFY(playlist(m_show.playlistA)->buttonImageResource().isNull());
    QVERIFY(playlist(m_show.playlistA)->buttonImagePath().isEmpty());
    QCOMPARE(Archive::findObject(ShowArray::Playlist, m_show.playlistB, 0).sequence(), sequenceB);
    // Undo has to restore both the resource id and the path, as the command cleared both.
    stack()->undo();
    QCOMPARE(playlist(m_show.playlistA)->buttonImageResource(), uuid);
    QCOMPARE(playlist(m_show.playlistA)->buttonImagePath(), imagePath(*m_dir));
}

void tst_PlaylistCommands::failedFirstExecution_data()
{
    QTest::addColumn<Build>("build");
    // Runs between the check and the push, as another edit could.
    QTest::addColumn<Prepare>("interfere");
    // These rows differ from refusals_data: the command is valid when it is checked, and the show
    // changes before the first execution.
    const Prepare removeA = [](ShowFixture &show) { removePlaylist(show.playlistA); };
    const Prepare full = [](ShowFixture &) { fillPlaylists(); };
    QTest::newRow("create into a full array") << Build([](const ShowFixture &) { return new CreatePlaylistCommand; })
                                              << full;
    QTest::newRow("duplicate into a full array") << Build([](const ShowFixture &show) {
        return new DuplicatePlaylistCommand(qint32(show.playlistA));
    }) << full;
    QTest::newRow("duplicate of a playlist gone") << Build([](const ShowFixture &show) {
        return new DuplicatePlaylistCommand(qint32(show.playlistA));
    }) << removeA;
    QTest::newRow("delete of a playlist gone") << Build([](const ShowFixture &show) {
        return new DeletePlaylistCommand(qint32(show.playlistA));
    }) << removeA;
    QTest::newRow("rename of a playlist gone") << Build([](const ShowFixture &show) {
        return new RenamePlaylistCommand(qint32(show.playlistA), QStringLiteral("Show"));
    }) << removeA;
    // Playlist B is still there and could take the image, but the command has to fail as a whole
    // and leave B as it is.
    QTest::newRow("button image of a playlist gone") << Build([this](const ShowFixture &show) {
        return new SetPlaylistBackgroundImagePathCommand(playlists({show.playlistB, show.playlistA}), imagePath(*m_dir));
    }) << removeA;
    QTest::newRow("panorama of a playlist gone") << Build([](const ShowFixture &show) {
        return new SetPlaylistPanoramaCommand(qint32(show.playlistA), qint32(show.secondPanorama));
    }) << removeA;
}

void tst_PlaylistCommands::failedFirstExecution()
{
    QFETCH(Build, build);
    QFETCH(Prepare, interfere);
    // The command is built from the show as it stands, as the argument is evaluated before the
    // call; interfere is passed as a function so that it runs only after the check.
    ShowSnapshot::verifyFailedFirstExecution(stack(), build(m_show), [&] { interfere(m_show); });
    QCOMPARE(stack()->count(), 0);
    // Queued notifications are delivered first, so that an empty recorder really means that the
    // failed command announced no playlist.
    QCoreApplication::sendPostedEvents();
    QVERIFY(m_created->ids.isEmpty());
}

QTEST_MAIN(tst_PlaylistCommands)
#include "tst_playlistcommands.moc"
