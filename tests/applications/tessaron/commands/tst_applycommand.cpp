/*
 * Runs ApplyCommand against the small fixture location and checks what it stores, undoes and
 * stores again. A test clones a stored playlist or schedule, or makes a new one, edits it outside
 * the store and hands it to the command with setPlaylist or setSchedule. Pushing the command on
 * the main stack runs it, and the test then compares object ids, sequence numbers, clip counts and
 * directory keys. Ids given to new objects come back through a shared NewIds, which the test can
 * still read when the stack owns the command. The location is built afresh for every test and data
 * row.
 */
#include "commands/applycommand.h"
#include "commands/undocontroller.h"
#include "model/locationedits.h"
#include "model/mediaresource.h"
#include "model/playlistdirectory.h"
#include "model/resourcemanager.h"
#include "model/resourcereference.h"
#include "showfixture.h"

#include "commandroundtrip.h"

#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

using namespace Vesk;

namespace {

// The ids of the stored media resources of one play action.
QList<Archive::ObjectId> resourcesOf(Archive::ObjectId playlist, quint32 action)
{
    QList<Archive::ObjectId> ids;
    // Ids come in iteration order, so comparing two results also compares order, not just
    // membership.
    Archive::ObjectIterator it = Archive::objectIterator(ShowArray::MediaResources, 0);
    while (it.next()) {
        const Archive::ObjectPtr<MediaResource> r = it.current();
        if (r->key().playlistId == playlist && r->key().actionId == action)
            ids << it.current().objectId();
    }
    return ids;
}

// The media action ids of a stored playlist, in order.
std::vector<quint32> actionsOf(Archive::ObjectId playlist)
{
    // Playlist::All includes the delay: playlist A yields three ids, index 0 for clip 7, 1 for the
    // delay and 2 for clip 8.
    return Archive::ObjectPtr<Playlist>(Archive::findObject(ShowArray::Playlist, playlist, 0))->actionIds(Playlist::All);
}

using Prepare = std::function<void(ApplyCommand &, const ShowFixture &)>;

} // namespace

// Lets QtTest carry a Prepare in a data column. It has to stand at global scope, since the macro
// specialises a Qt template there.
Q_DECLARE_METATYPE(Prepare)

class tst_ApplyCommand : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void roundTrip_data();
    void roundTrip();
    void onlyChangedActionsGetNewResources();
    void unchangedClipsAreNotCountedAgain();
    void workingCopyBringsBackItsButtonImage();
    void changedPanoramaRebuildsAllResources();
    void newPlaylistTakesTheFirstFreeKey();
    void nothingIncomingCannotExecute();

private:
    // Takes a command made with new; the stack owns it after the push.
    void push(ApplyCommand *command);
    // Reassigned by open() before each test, so ids must be read from it inside the test and not
    // kept across tests.
    ShowFixture m_show;
};

void tst_ApplyCommand::init()
{
    m_show.open();
}

// Also runs after a failed check, so the stack is emptied before the location its commands refer
// to is closed.
void tst_ApplyCommand::cleanup()
{
    ShowFixture::close();
}

void tst_ApplyCommand::push(ApplyCommand *command)
{
    // QVERIFY returns from this helper only: after a refusal the test is marked failed, but the
    // calling test carries on.
    QVERIFY(command->canExecute());
    UndoController::instance()->stack()->push(command);
}

void tst_ApplyCommand::roundTrip_data()
{
    // QtTest calls this function before init(), when no location is open and the fixture ids are
    // not set. The rows therefore hold functions, which roundTrip() runs later with the ids of the
    // open fixture.
    QTest::addColumn<Prepare>("prepare");
    // Replacing, removing, appending and renaming in one apply: the clips go from 7, delay, 8 to
    // 9, 8, 7.
    QTest::newRow("playlist edited") << Prepare([](ApplyCommand &c, const ShowFixture &show) {
        auto p = ShowFixture::copyOf<Playlist>(ShowArray::Playlist, show.playlistA);
        const std::vector<quint32> ids = p->actionIds(Playlist::All);
        p->replaceAction(ids.at(0), ShowTest::mediaAction(9));
        p->removeAction(ids.at(1));
        p->insertAction(ShowTest::mediaAction(7), Playlist::Main, quint32(-1));
        p->setName(QStringLiteral("Evening"));
        c.setPlaylist(show.playlistA, p);
    });
    QTest::newRow("new playlist") << Prepare([](ApplyCommand &c, const ShowFixture &) {
        auto p = VeskOperations::makePlaylist(true);
        // peekNumber only reads the next number; it is the push that claims it.
        p->setNumber(VeskOperations::peekNumber(ShowArray::Playlist));
        p->insertAction(ShowTest::mediaAction(8), Playlist::Main, quint32(-1));
        c.setPlaylist(ApplyCommand::NewObject, p);
    });
    QTest::newRow("new schedule with new playlist") << Prepare([](ApplyCommand &c, const ShowFixture &show) {
        Archive::ObjectPtr<Playlist> p(new Playlist);
        p->setPanoramaId(show.firstPanorama);
        p->setNumber(VeskOperations::peekNumber(ShowArray::Playlist));
        p->insertAction(ShowTest::mediaAction(7), Playlist::Main, quint32(-1));
        c.setPlaylist(ApplyCommand::NewObject, p);
        auto s = VeskOperations::newSchedule(QDateTime(QDate(2026, 4, 1), QTime(20, 0), Qt::UTC), 600);
        // The playlist has no id until the command runs, so NewObject stands here for the playlist
        // handed over in the same apply.
        s->setPlaylistId(ApplyCommand::NewObject);
        c.setSchedule(ApplyCommand::NewObject, s);
    });
    // The schedule's use of A was not made by the apply: undo keeps it.
    QTest::newRow("new playlist, schedule keeps its playlist") << Prepare([](ApplyCommand &c, const ShowFixture &show) {
        auto p = VeskOperations::makePlaylist(true);
        p->setNumber(VeskOperations::peekNumber(ShowArray::Playlist));
        c.setPlaylist(ApplyCommand::NewObject, p);
        // The copy still names playlist A and only its duration changes, so the new playlist ends
        // up with no schedule using it.
        auto s = ShowFixture::copyOf<Schedule>(ShowArray::Schedule, show.schedule);
        s->setDurationSeconds(900);
        c.setSchedule(show.schedule, s);
    });
    QTest::newRow("new playlist, schedule moved to it") << Prepare([](ApplyCommand &c, const ShowFixture &show) {
        auto p = VeskOperations::makePlaylist(true);
        p->setNumber(VeskOperations::peekNumber(ShowArray::Playlist));
        p->insertAction(ShowTest::mediaAction(8), Playlist::Main, quint32(-1));
        c.setPlaylist(ApplyCommand::NewObject, p);
        auto s = ShowFixture::copyOf<Schedule>(ShowArray::Schedule, show.schedule);
        // An existing schedule leaves A for a playlist that has no id yet; undo must bring it back
        // to A.
        s->setPlaylistId(ApplyCommand::NewObject);
        c.setSchedule(show.schedule, s);
    });
    // A schedule comes in alone, without any playlist for the command to store.
    QTest::newRow("schedule given another playlist") << Prepare([](ApplyCommand &c, const ShowFixture &show) {
        auto s = ShowFixture::copyOf<Schedule>(ShowArray::Schedule, show.schedule);
        s->setPlaylistId(show.playlistB);
        c.setSchedule(show.schedule, s);
    });
    QTest::newRow("panorama changed") << Prepare([](ApplyCommand &c, const ShowFixture &show) {
        auto p = ShowFixture::copyOf<Playlist>(ShowArray::Playlist, show.playlistA);
        // The second panorama has one content instance where the first has two, so A's media
        // resources drop from four to two.
        p->setPanoramaId(show.secondPanorama);
        c.setPlaylist(show.playlistA, p);
    });
}

// After undo the location is as before, after redo as after the first do, with the same ids and
// keys; objects the command does not touch keep their sequence numbers.
void tst_ApplyCommand::roundTrip()
{
    QFETCH(Prepare, prepare);
    const auto newIds = std::make_shared<ApplyCommand::NewIds>();
    auto *command = new ApplyCommand(newIds);
    prepare(*command, m_show);
    const ShowSnapshot::RoundTrip r =
        ShowSnapshot::roundTrip(UndoController::instance()->stack(), [&] { push(command); });
    // Read from the shared ids and not from the command, because the stack deletes a command whose
    // first redo failed.
    QVERIFY(newIds->succeeded);
    ShowSnapshot::verifyRoundTrip(r);
    QCOMPARE(UndoController::instance()->stack()->count(), 1);
}

void tst_ApplyCommand::onlyChangedActionsGetNewResources()
{
    const std::vector<quint32> ids = actionsOf(m_show.playlistA);
    const QList<Archive::ObjectId> kept = resourcesOf(m_show.playlistA, ids.at(2));
    const QList<Archive::ObjectId> replaced = resourcesOf(m_show.playlistA, ids.at(0));
    // One resource for each content instance on the first panorama.
    QCOMPARE(kept.size(), 2);
    auto p = ShowFixture::copyOf<Playlist>(ShowArray::Playlist, m_show.playlistA);
    p->replaceAction(ids.at(0), ShowTest::mediaAction(9));
    auto *command = new ApplyCommand(std::make_shared<ApplyCommand::NewIds>());
    command->setPlaylist(m_show.playlistA, p);
    push(command);
    QCOMPARE(resourcesOf(m_show.playlistA, ids.at(2)), kept);
    // The changed action's resources were pointed at the new clip in place.
    QCOMPARE(resourcesOf(m_show.playlistA, ids.at(0)), replaced);
    for (const Archive::ObjectId id : replaced)
        QCOMPARE(Archive::ObjectPtr<MediaResource>(Archive::findObject(ShowArray::MediaResources, id, 0))->mediaClipId(),
                 quint32(9));
}

// A playlist applied with its clips as they were (only renamed): the clip counts stay, and no
// media resource is written again, down the stack and back up.
void tst_ApplyCommand::unchangedClipsAreNotCountedAgain()
{
    // Maps each resource id to its sequence number, so equal maps mean that no resource was added,
    // removed or written again.
    const auto resourceVersions = [] {
        std::map<Archive::ObjectId, quint32> versions;
        Archive::ObjectIterator it = Archive::objectIterator(ShowArray::MediaResources, 0);
        while (it.next())
            versions[it.current().objectId()] = it.current().sequence();
        return versions;
    };
    const std::map<Archive::ObjectId, quint32> before = resourceVersions();
    const QStringList usage = ShowSnapshot::usageLines();
    // A has two media actions and B one, each with two content instances: 4 + 2 = 6. The delay has
    // no resources.
    QCOMPARE(before.size(), size_t(6));
    auto p = ShowFixture::copyOf<Playlist>(ShowArray::Playlist, m_show.playlistA);
    p->setName(QStringLiteral("Evening"));
    auto *command = new ApplyCommand(std::make_shared<ApplyCommand::NewIds>());
    command->setPlaylist(m_show.playlistA, p);
    push(command);
    QCOMPARE(ShowSnapshot::usageLines(), usage);
    QVERIFY(resourceVersions() == before);
    UndoController::instance()->stack()->undo();
    QCOMPARE(ShowSnapshot::usageLines(), usage);
    QVERIFY(resourceVersions() == before);
    UndoController::instance()->stack()->redo();
    QCOMPARE(ShowSnapshot::usageLines(), usage);
    QVERIFY(resourceVersions() == before);
}

// The editor's copy was taken before playlist A got a button image: applying it takes the image
// away again, and the store's count of the file follows down the stack and back up.
void tst_ApplyCommand::workingCopyBringsBackItsButtonImage()
{
    // Deletes the image file when it goes out of scope, so it must live until the round trip is
    // over.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("button.png"));
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QVERIFY(image.save(path));
    // Must be taken before the edit below, so that it carries neither the image's uuid nor its
    // path.
    auto p = ShowFixture::copyOf<Playlist>(ShowArray::Playlist, m_show.playlistA);
    p->setName(QStringLiteral("Evening"));
    ShowTest::edit([&] {
        Archive::ObjectPtr<Vesk::ResourceManager> store =
            Archive::editObject(ShowArray::UsageTracker, FixedObject::ResourceManager, 0);
        const QUuid uuid = store->uuidForFile(path);
        // This edit bypasses the commands, so it has to set the usage itself along with the
        // playlist's reference to the file.
        store->setUsage(uuid, PlaylistButtonResource, true);
        Archive::ObjectPtr<Playlist> stored = Archive::editObject(ShowArray::Playlist, m_show.playlistA, 0);
        stored->setButtonImageResource(uuid);
        stored->setButtonImagePath(path);
    });
    // Confirms that the setup's own counts agree, so that a later mismatch can be put down to the
    // command.
    QCOMPARE(ShowSnapshot::recountDifference(), QString());
    auto *command = new ApplyCommand(std::make_shared<ApplyCommand::NewIds>());
    command->setPlaylist(m_show.playlistA, p);
    const ShowSnapshot::RoundTrip r =
        ShowSnapshot::roundTrip(UndoController::instance()->stack(), [&] { push(command); });
    ShowSnapshot::verifyRoundTrip(r);
}

void tst_ApplyCommand::changedPanoramaRebuildsAllResources()
{
    const std::vector<quint32> ids = actionsOf(m_show.playlistA);
    // Index 1 is left out because the delay has no resources.
    const QList<Archive::ObjectId> before = resourcesOf(m_show.playlistA, ids.at(0)) + resourcesOf(m_show.playlistA, ids.at(2));
    auto p = ShowFixture::copyOf<Playlist>(ShowArray::Playlist, m_show.playlistA);
    p->setPanoramaId(m_show.secondPanorama);
    auto *command = new ApplyCommand(std::make_shared<ApplyCommand::NewIds>());
    command->setPlaylist(m_show.playlistA, p);
    push(command);
    const QList<Archive::ObjectId> after = resourcesOf(m_show.playlistA, ids.at(0)) + resourcesOf(m_show.playlistA, ids.at(2));
    QCOMPARE(after.size(), 2); // one content instance on the second panorama
    // A new panorama means new resource objects, whereas a changed clip keeps the old ids.
    for (const Archive::ObjectId id : before)
        QVERIFY(!Archive::findObject(ShowArray::MediaResources, id, 0));
}

// Keys 1 and 2 are taken; after moving B to key 5 the first free whole number is 2.
void tst_ApplyCommand::newPlaylistTakesTheFirstFreeKey()
{
    ShowTest::edit([&] { VeskOperations::Internal::editPlaylistDirectory().move(2, 5, 0); });
    const auto newIds = std::make_shared<ApplyCommand::NewIds>();
    auto *command = new ApplyCommand(newIds);
    auto p = VeskOperations::makePlaylist(true);
    p->setNumber(VeskOperations::peekNumber(ShowArray::Playlist));
    // Number and key are separate: moving B to key 5 frees key 2, but number 2 stays claimed, so
    // the next number is 3.
    QCOMPARE(p->number(), quint32(3));
    command->setPlaylist(ApplyCommand::NewObject, p);
    // A placeholder until the push, which puts the real id in its place.
    QCOMPARE(newIds->playlistId, -8);
    push(command);
    const Archive::ObjectId id = Archive::ObjectId(newIds->playlistId);
    // Looks the directory up again on each call, so every check sees the state after the latest
    // step.
    const auto directory = [] {
        return Archive::ObjectPtr<PlaylistDirectory>(Archive::findObject(ShowArray::Misc, FixedObject::PlaylistDirectory, 0));
    };
    double key = 0;
    QVERIFY(directory()->keyOf(id, &key));
    QCOMPARE(key, 2.0);
    QCOMPARE(VeskOperations::peekNumber(ShowArray::Playlist), quint32(4));
    UndoController::instance()->stack()->undo();
    QVERIFY(!Archive::findObject(ShowArray::Playlist, id, 0));
    // Undo also gives the number back: 4 after the push, 3 again here.
    QCOMPARE(VeskOperations::peekNumber(ShowArray::Playlist), quint32(3));
    UndoController::instance()->stack()->redo();
    QVERIFY(Archive::findObject(ShowArray::Playlist, id, 0));
    QVERIFY(directory()->keyOf(id, &key));
    QCOMPARE(key, 2.0);
}

void tst_ApplyCommand::nothingIncomingCannotExecute()
{
    // Lives on the function's own stack because it is never pushed, so no undo stack takes
    // ownership of it.
    ApplyCommand command(std::make_shared<ApplyCommand::NewIds>());
    QVERIFY(!command.canExecute());
}

// Supplies the application object that the fixture needs to deliver posted events. The moc include
// after it is required because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(tst_ApplyCommand)
#include "tst_applycommand.moc"
