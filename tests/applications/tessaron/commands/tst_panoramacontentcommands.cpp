/*
 * Pushes the panorama content commands onto the undo stack against a small fixture show and checks
 * what they change, what they refuse, and what undo and redo restore. Each test starts from a
 * newly opened show with freshly computed stacking counters, because both the archive and the
 * counters are state shared between tests. Commands go through push(), whose result tells whether
 * the command was accepted. Outcomes are then read back from the archive itself, or by comparing
 * whole-show snapshots taken before and after. Tests that expect a message box put a
 * RecordingPrompt in scope before pushing.
 */
#include "commands/createpanoramacontentinstancecommand.h"
#include "commands/deletepanoramacontentinstancescommand.h"
#include "commands/moveandresizepanoramacontentcommand.h"
#include "commands/movepanoramacontentscommand.h"
#include "commands/panoramacontentoperations.h"
#include "commands/sendcontentinstancetobackcommand.h"
#include "commands/sendcontentinstancetofrontcommand.h"
#include "commands/undocontroller.h"
#include "model/mediaresource.h"
#include "showfixture.h"

#include "recordingprompt.h"

#include "commandroundtrip.h"

#include <QtTest>

#include <functional>
#include <memory>

using namespace Vesk;

namespace {

using Build = std::function<ArchiveCommand *(const ShowFixture &)>;

// Gives null when no instance has this id, so the tests also use it to check whether an instance
// exists. Look it up again after each push, undo or redo instead of keeping the result.
Archive::ObjectPtr<PanoramaContentInstance> instance(Archive::ObjectId id)
{
    return Archive::findObject(ShowArray::PanoramaContent, id, 0);
}

// The stored resources of one content instance, as "playlist/action" keys.
QStringList resourcesOf(Archive::ObjectId instanceId)
{
    QStringList keys;
    Archive::ObjectIterator it = Archive::objectIterator(ShowArray::MediaResources, 0);
    while (it.next()) {
        const Archive::ObjectPtr<MediaResource> r = it.current();
        if (r->key().contentInstanceId == instanceId)
            keys << QStringLiteral("%1/%2").arg(r->key().playlistId).arg(r->key().actionId);
    }
    // Sorted so that comparing two lists does not depend on where the archive stores the
    // resources, which may differ after undo and redo.
    keys.sort();
    return keys;
}

// A selection as a bit set, which holds the chosen ids but not the order they were listed in.
bitvector ids(std::initializer_list<Archive::ObjectId> list)
{
    return ShowTest::idSet(5000, list);
}

} // namespace

// Lets QTest keep a Build in a data column and QFETCH read it back. It has to stand at global
// scope, outside the unnamed namespace, and before the first use of the column type.
Q_DECLARE_METATYPE(Build)

class tst_PanoramaContentCommands : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void roundTrip_data();
    void roundTrip();
    void newInstanceGetsAResourcePerMediaAction();
    void wideContentWidensThePanorama();
    void contentBeyondTheLargestPanoramaIsRefused();
    void geometryIsRounded();
    void stackingCounters();
    void merges_data();
    void merges();
    void mergeKeys_data();
    void mergeKeys();
    void capacityRefusal();
    void deleteRefusals();
    void moveRefusals();
    void moveOfAVanishedInstanceFailsWhole();

private:
    bool push(ArchiveCommand *command);
    QUndoStack *stack() const { return UndoController::instance()->stack(); }
    // Its panorama ids are valid only after open() has run in init().
    ShowFixture m_show;
};

void tst_PanoramaContentCommands::init()
{
    m_show.open();
    // Has to follow open(), since the counters are worked out from the instances present in the
    // show.
    PanoramaContent::resetContentCounters();
}

void tst_PanoramaContentCommands::cleanup()
{
    ShowFixture::close();
}

bool tst_PanoramaContentCommands::push(ArchiveCommand *command)
{
    return ShowTest::pushIfExecutable(command);
}

void tst_PanoramaContentCommands::roundTrip_data()
{
    // Rows hold functions that build a command, not commands, because QTest runs this function
    // before init() opens the show for the first row.
    QTest::addColumn<Build>("build");
    // Instances 0 and 1 are on the first panorama, 2 on the second.
    QTest::newRow("create") << Build([](const ShowFixture &show) {
        return new CreatePanoramaContentInstanceCommand(qint32(show.firstPanorama), -1, 4, QPoint(30, 40), QSize(200, 100), 0);
    });
    // 3000 is more than the fixture's panorama width of 1920, so this row also round-trips a
    // change to the panorama itself.
    QTest::newRow("create wider than the panorama") << Build([](const ShowFixture &show) {
        return new CreatePanoramaContentInstanceCommand(qint32(show.firstPanorama), -1, 4, QPoint(30, 40), QSize(3000, 100), 0);
    });
    QTest::newRow("delete") << Build([](const ShowFixture &show) {
        return new DeletePanoramaContentInstancesCommand(ids({0, 1}), qint32(show.firstPanorama));
    });
    QTest::newRow("move") << Build([](const ShowFixture &show) {
        return new MovePanoramaContentsCommand(ids({0, 1}), QPoint(15, -5), qint32(show.firstPanorama));
    });
    QTest::newRow("resize") << Build([](const ShowFixture &show) {
        return new MoveAndResizePanoramaContentCommand(ids({1}), {QRectF(10.4, 20.6, 99.9, 50)}, qint32(show.firstPanorama));
    });
    QTest::newRow("send to back") << Build([](const ShowFixture &) {
        return new SendContentInstanceToBackCommand({0, 2});
    });
    QTest::newRow("send to front") << Build([](const ShowFixture &) {
        return new SendContentInstanceToFrontCommand({1});
    });
}

void tst_PanoramaContentCommands::roundTrip()
{
    QFETCH(Build, build);
    // QVERIFY inside the lambda returns from the lambda alone. A refused push is still recorded as
    // a failure, but the round trip goes on.
    const ShowSnapshot::RoundTrip r = ShowSnapshot::roundTrip(stack(), [&] { QVERIFY(push(build(m_show))); });
    ShowSnapshot::verifyRoundTrip(r);
}

// Two playlists play three clipped media actions on the first panorama: the new instance gets
// a resource for each; they go with the instance and come back on redo.
void tst_PanoramaContentCommands::newInstanceGetsAResourcePerMediaAction()
{
    auto *command = new CreatePanoramaContentInstanceCommand(qint32(m_show.firstPanorama), -1, 4, QPoint(), QSize(10, 10), 0);
    QVERIFY(push(command));
    const Archive::ObjectId id = command->instanceId();
    const QStringList keys = resourcesOf(id);
    QCOMPARE(keys.size(), 3);
    stack()->undo();
    QVERIFY(resourcesOf(id).isEmpty());
    // Redo has to bring the instance back under the same id, since the lookups below still use the
    // first one.
    stack()->redo();
    QCOMPARE(resourcesOf(id), keys);
    QCOMPARE(instance(id)->stackingOrder(), 1); // the fixture's instances stand at 0

    // Moving renews the uuids; an instance no playlist uses has nothing to renew.
    const auto uuids = [&] {
        QStringList list;
        Archive::ObjectIterator it = Archive::objectIterator(ShowArray::MediaResources, 0);
        while (it.next())
            if (Archive::ObjectPtr<MediaResource>(it.current())->key().contentInstanceId == id)
                list << Archive::ObjectPtr<MediaResource>(it.current())->resourceUuid().toString();
        return list;
    };
    const QStringList before = uuids();
    QVERIFY(push(new MovePanoramaContentsCommand(ids({id}), QPoint(1, 1), qint32(m_show.firstPanorama))));
    // Not one uuid from before the move may still be in use by this instance.
    for (const QString &uuid : uuids())
        QVERIFY(!before.contains(uuid));
    QVERIFY(push(new MovePanoramaContentsCommand(ids({2}), QPoint(1, 1), qint32(m_show.secondPanorama))));
    QVERIFY(resourcesOf(2).isEmpty());
}

void tst_PanoramaContentCommands::wideContentWidensThePanorama()
{
    // Fetches the panorama anew on each call, because its size is compared both after the push and
    // after the undo.
    const auto panorama = [&] { return Archive::ObjectPtr<Panorama>(Archive::findObject(ShowArray::Panorama, m_show.firstPanorama, 0)); };
    auto *command = new CreatePanoramaContentInstanceCommand(qint32(m_show.firstPanorama), -1, 4, QPoint(30, 40), QSize(3000, 100), 0);
    QVERIFY(push(command));
    // The width grows from 1920 to 3000, while 40 + 100 = 140 fits within the height of 1080,
    // which stays. The x position drops from 30 to 0, as the content would otherwise end at 3030;
    // y keeps its 40.
    QCOMPARE(panorama()->size(), QSize(3000, 1080));
    QCOMPARE(instance(command->instanceId())->position(), QPoint(0, 40));
    stack()->undo();
    QCOMPARE(panorama()->size(), QSize(1920, 1080));
    // The command can still be asked for its id here, because an undone command stays on the stack
    // until another push replaces it.
    QVERIFY(!instance(command->instanceId()));
}

void tst_PanoramaContentCommands::contentBeyondTheLargestPanoramaIsRefused()
{
    RecordingPrompt prompt;
    // 16384 is the largest size allowed, so this push passes without a box. The next one is a
    // single pixel over in height and accounts for the one prompt recorded.
    QVERIFY(push(new CreatePanoramaContentInstanceCommand(qint32(m_show.firstPanorama), -1, 4, QPoint(), QSize(16384, 10), 0)));
    QVERIFY(!push(new CreatePanoramaContentInstanceCommand(qint32(m_show.firstPanorama), -1, 4, QPoint(), QSize(10, 16385), 0)));
    QCOMPARE(prompt.shown.size(), 1);
    QCOMPARE(prompt.shown.at(0).title, QStringLiteral("New Panorama Content"));
    QCOMPARE(prompt.shown.at(0).text, QStringLiteral("The new panorama dimensions are too large."));
    QCOMPARE(prompt.shown.at(0).informativeText, QStringLiteral("The maximum panorama dimensions are 16384 x 16384"));
    QCOMPARE(stack()->count(), 1);
}

void tst_PanoramaContentCommands::geometryIsRounded()
{
    QVERIFY(push(new MoveAndResizePanoramaContentCommand(ids({1}), {QRectF(10.4, 20.6, 99.9, 49.99)}, qint32(m_show.firstPanorama))));
    // The position goes to the nearest pixel, 10.4 to 10 and 20.6 to 21, but the size drops its
    // fraction: 99.9 becomes 99 and 49.99 becomes 49.
    QCOMPARE(instance(1)->position(), QPoint(10, 21));
    QCOMPARE(instance(1)->width(), quint16(99));
    QCOMPARE(instance(1)->height(), quint16(49));
    // Two instances with one rectangle are refused: the number of rectangles has to match the
    // selection.
    QVERIFY(!push(new MoveAndResizePanoramaContentCommand(ids({0, 1}), {QRectF(0, 0, 1, 1)}, qint32(m_show.firstPanorama))));
}

void tst_PanoramaContentCommands::stackingCounters()
{
    QCOMPARE(PanoramaContent::backValue(), 0);
    QCOMPARE(PanoramaContent::frontValue(), 1); // the fixture's instances all stand at 0
    ShowTest::edit([&] {
        for (int i = 0; i < 3; ++i)
            PanoramaContent::editInstance(Archive::ObjectId(i)).setStackingOrder(i == 0 ? -3 : (i == 1 ? 7 : 2));
    });
    PanoramaContent::resetContentCounters();
    // The back value is the lowest order in use, here -3, while the front value is one above the
    // highest, 7 + 1 = 8. Sending to the back therefore hands out -4 and then -5.
    QCOMPARE(PanoramaContent::backValue(), -3);
    QCOMPARE(PanoramaContent::frontValue(), 8);

    QVERIFY(push(new SendContentInstanceToBackCommand({1})));
    QCOMPARE(instance(1)->stackingOrder(), -4);
    QVERIFY(push(new SendContentInstanceToBackCommand({2})));
    QCOMPARE(instance(2)->stackingOrder(), -5);
    QCOMPARE(PanoramaContent::backValue(), -5);
    stack()->undo();
    QCOMPARE(instance(2)->stackingOrder(), 2);

    // A front command that records nothing still takes a front value.
    QVERIFY(push(new SendContentInstanceToFrontCommand({0})));
    // Instance 1, which held order 7, has since gone to the back, yet the front value is still 8:
    // the counter is not worked out again from what remains. This push takes 8, the refused one
    // below takes 9, and 10 is next.
    QCOMPARE(instance(0)->stackingOrder(), 8);
    QVERIFY(!push(new SendContentInstanceToFrontCommand({Archive::ObjectId(77)})));
    QCOMPARE(PanoramaContent::frontValue(), 10);

    // With no instances left both counters restart at 0, unlike a show whose instances stand at 0,
    // where the front value is 1.
    ShowTest::edit([&] { PanoramaContent::removeContentInstances(ids({0, 1, 2})); });
    PanoramaContent::resetContentCounters();
    QCOMPARE(PanoramaContent::backValue(), 0);
    QCOMPARE(PanoramaContent::frontValue(), 0);
}

void tst_PanoramaContentCommands::merges_data()
{
    QTest::addColumn<bool>("resize");
    QTest::addColumn<bool>("between");
    // 0 stands for the fixture's first panorama, whose id merges() fills in once the show is open;
    // -1 is passed on as it is.
    QTest::addColumn<qint32>("panorama");
    QTest::addColumn<int>("steps");
    QTest::newRow("moves merge") << false << false << qint32(0) << 1;
    // A command can merge only with the one on top of the stack, so the step on {1} keeps the two
    // steps on {0, 1} apart and all three remain.
    QTest::newRow("moves of another selection in between") << false << true << qint32(0) << 3;
    QTest::newRow("moves on panorama -1 never merge") << false << false << qint32(-1) << 2;
    QTest::newRow("resizes merge") << true << false << qint32(0) << 1;
    QTest::newRow("resizes of another selection in between") << true << true << qint32(0) << 3;
}

// Merged steps undo in one to before the first.
void tst_PanoramaContentCommands::merges()
{
    QFETCH(bool, resize);
    QFETCH(bool, between);
    QFETCH(qint32, panorama);
    QFETCH(int, steps);
    const qint32 onPanorama = panorama < 0 ? -1 : qint32(m_show.firstPanorama);
    const ShowSnapshot::Snapshot before = ShowSnapshot::take();
    // The return type is spelled out because the two branches return pointers to different
    // classes.
    const auto step = [&](std::initializer_list<Archive::ObjectId> selection, int n) -> ArchiveCommand * {
        if (!resize)
            return new MovePanoramaContentsCommand(ids(selection), QPoint(n, n), onPanorama);
        // One rectangle for each selected instance, as the resize command requires.
        QList<QRectF> rects;
        for (size_t i = 0; i < selection.size(); ++i)
            rects << QRectF(n, n, 10 + n, 10 + n);
        return new MoveAndResizePanoramaContentCommand(ids(selection), rects, onPanorama);
    };
    QVERIFY(push(step({0, 1}, 1)));
    if (between)
        QVERIFY(push(step({1}, 2)));
    QVERIFY(push(step({0, 1}, 3)));
    QCOMPARE(stack()->count(), steps);
    // Undoes whatever is left. In the merged move row a single undo has to take back both shifts,
    // (1,1) and (3,3).
    while (stack()->canUndo())
        stack()->undo();
    QCOMPARE(ShowSnapshot::take().content(), before.content());
}

void tst_PanoramaContentCommands::mergeKeys_data()
{
    QTest::addColumn<bool>("resize");
    QTest::addColumn<int>("firstKey");
    QTest::addColumn<int>("secondKey");
    QTest::addColumn<int>("steps");
    // merges() leaves the key out and its commands still merge, so an omitted key does not act
    // like -1.
    QTest::newRow("moves of one key merge") << false << 4 << 4 << 1;
    QTest::newRow("moves of two keys do not") << false << 4 << 5 << 2;
    QTest::newRow("moves of key -1 never merge") << false << -1 << -1 << 2;
    QTest::newRow("resizes of one key merge") << true << 4 << 4 << 1;
    QTest::newRow("resizes of two keys do not") << true << 4 << 5 << 2;
    QTest::newRow("resizes of key -1 never merge") << true << -1 << -1 << 2;
}

// A gesture's commits share a key; the next gesture's key starts a new step.
void tst_PanoramaContentCommands::mergeKeys()
{
    QFETCH(bool, resize);
    QFETCH(int, firstKey);
    QFETCH(int, secondKey);
    QFETCH(int, steps);
    const qint32 panorama = qint32(m_show.firstPanorama);
    // Selection and panorama are the same for both pushes, so the key alone decides whether they
    // merge. With -1 twice, the second resize has the same rectangle as the first and still counts
    // as a step.
    for (const int key : {firstKey, secondKey}) {
        if (resize)
            QVERIFY(push(new MoveAndResizePanoramaContentCommand(ids({0}), {QRectF(key, 5, 10, 10)}, panorama, key)));
        else
            QVERIFY(push(new MovePanoramaContentsCommand(ids({0}), QPoint(1, 1), panorama, key)));
    }
    QCOMPARE(stack()->count(), steps);
}

// The 5001st instance: the box says 0 more, and nothing changes.
void tst_PanoramaContentCommands::capacityRefusal()
{
    // Free places are counted for the whole archive array, not per panorama. That is why fillers
    // on the second panorama can block a creation on the first.
    const qint64 free = Archive::arrayCapacity(ShowArray::PanoramaContent, 0) - Archive::objectCount(ShowArray::PanoramaContent, 0);
    ShowTest::edit([&] {
        for (qint64 i = 0; i < free; ++i) {
            auto *filler = new PanoramaContentInstance;
            filler->setPanoramaId(m_show.secondPanorama);
            ShowTest::add(ShowArray::PanoramaContent, filler);
        }
    });
    // Taken after the filling, so that the comparison shows the effect of the refused command
    // alone.
    const ShowSnapshot::Snapshot before = ShowSnapshot::take();
    RecordingPrompt prompt;
    QVERIFY(!push(new CreatePanoramaContentInstanceCommand(qint32(m_show.firstPanorama), -1, 4, QPoint(), QSize(10, 10), 0)));
    QCOMPARE(prompt.shown.size(), 1);
    QCOMPARE(prompt.shown.at(0).text, QStringLiteral("There is insufficient capacity to create these panorama content instances."));
    QCOMPARE(prompt.shown.at(0).informativeText,
             QStringLiteral("You can only create 0 more panorama content instance(s) in this location file."));
    QCOMPARE(ShowSnapshot::take().content(), before.content());
}

void tst_PanoramaContentCommands::deleteRefusals()
{
    // There is no instance 9, and one missing id refuses the whole deletion, though instance 0
    // exists. Instance 2 does exist but is on the other panorama, which leaves nothing to delete
    // in the next push.
    QVERIFY(!push(new DeletePanoramaContentInstancesCommand(ids({0, 9}), qint32(m_show.firstPanorama))));
    QVERIFY(!push(new DeletePanoramaContentInstancesCommand(ids({2}), qint32(m_show.firstPanorama))));
    QCOMPARE(stack()->count(), 0);
    // A mixed selection deletes only the panorama's own instances.
    QVERIFY(push(new DeletePanoramaContentInstancesCommand(ids({1, 2}), qint32(m_show.firstPanorama))));
    QVERIFY(!instance(1));
    QVERIFY(instance(2));
}

// A move of nothing, or of an instance that went after the move was made, is not pushed.
void tst_PanoramaContentCommands::moveRefusals()
{
    QVERIFY(!push(new MovePanoramaContentsCommand(ids({9}), QPoint(5, 5), qint32(m_show.firstPanorama))));
    // Built while both instances exist and pushed after one is gone, so the check has to happen at
    // the push. The move is refused as a whole instead of shifting instance 0 alone.
    auto *move = new MovePanoramaContentsCommand(ids({0, 1}), QPoint(5, 5), qint32(m_show.firstPanorama));
    ShowTest::edit([&] { PanoramaContent::removeContentInstances(ids({1})); });
    QVERIFY(!push(move));
    QCOMPARE(stack()->count(), 0);
}

// Undoing a move after one of its instances went outside the stack takes back nothing, and the
// stack is emptied.
void tst_PanoramaContentCommands::moveOfAVanishedInstanceFailsWhole()
{
    QVERIFY(push(new MovePanoramaContentsCommand(ids({0, 1}), QPoint(5, 5), qint32(m_show.firstPanorama))));
    ShowTest::edit([&] { PanoramaContent::removeContentInstances(ids({1})); });
    // Read after the move and before the undo. If the undo took back a part, instance 0 would
    // return to where it stood before the (5,5) shift.
    const QPoint moved = instance(0)->position();
    stack()->undo();
    QCOMPARE(instance(0)->position(), moved);
    // The stack is emptied through an event posted to the controller, not within undo(). No event
    // loop runs between these lines, so the event has to be delivered by hand before the count is
    // checked.
    QCoreApplication::sendPostedEvents(UndoController::instance());
    QCOMPARE(stack()->count(), 0);
}

// Supplies main() with the application object that event delivery needs. The .moc include after it
// is required because a Q_OBJECT class is declared in a source file.
QTEST_MAIN(tst_PanoramaContentCommands)
#include "tst_panoramacontentcommands.moc"
