/*
 * Checks how placeOperation turns an operation on a playlist or schedule into an undo step, or
 * refuses it by returning false. With a null controller the step goes to the stack of the
 * UndoController singleton; with a DialogUndoController it changes the playlist edited in that
 * dialog and goes to the dialog's own stack. Two small operations drive the cases, one with a
 * separate unapply and one that is undone by being applied again. init() opens a show for each
 * test and cleanup() closes it, since the tests compare exact counts on the shared stack.
 */
#include "commands/dialogundocontroller.h"
#include "commands/operationcommand.h"
#include "commands/undocontroller.h"
#include "showfixture.h"

#include "archive/editing.h"

#include "commandroundtrip.h"

#include <QtTest>

#include <memory>

using namespace Vesk;

namespace {

// Not its own inverse: lengthens the fade by a step and shortens it back.
class FadeStep : public AbstractOperation<Playlist>
{
public:
    QString text() const override { return QStringLiteral("Lengthen fade"); }
    // Bounds the fade before the step, not after it: 9900 passes and becomes 10000, while 10000 is
    // refused.
    bool canApply(const Playlist *playlist) const override { return playlist->fade() < 10000; }
    void apply(Playlist *playlist) override { playlist->setFade(playlist->fade() + 100); }
    // Subtracts from the fade found at undo time instead of restoring a stored one, so an edit
    // made in between survives.
    void unapply(Playlist *playlist) override { playlist->setFade(playlist->fade() - 100); }
};

// Its own inverse: exchanges the held duration with the schedule's.
class DurationSwap : public AbstractOperation<Schedule>
{
public:
    explicit DurationSwap(quint32 seconds) : m_seconds(seconds) {}
    void apply(Schedule *schedule) override
    {
        // Read before the setter overwrites it. With 600 held and 3600 in the schedule, one apply
        // leaves 600 there and 3600 here; the next puts 3600 back.
        const quint32 old = schedule->durationSeconds();
        schedule->setDurationSeconds(m_seconds);
        m_seconds = old;
    }

private:
    quint32 m_seconds;
};

Archive::ObjectPtr<Playlist> playlist(Archive::ObjectId id)
{
    return Archive::findObject(ShowArray::Playlist, id, 0);
}

} // namespace

class tst_OperationCommand : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void roundTrip_data();
    void roundTrip();
    void dialogRoundTrip();
    void noObjectOutsideADialogIsDropped();
    void deletedScheduleIsNotPushed();
    void refusedOperationIsNotPushed();
    void textsOfTheTwoStacks();
    void undoWorksOnTheCurrentVersion();
    void eachOperationIsItsOwnStep();

private:
    QUndoStack *stack() const { return UndoController::instance()->stack(); }
    ShowFixture m_show;
};

void tst_OperationCommand::init()
{
    m_show.open();
}

void tst_OperationCommand::cleanup()
{
    ShowFixture::close();
}

void tst_OperationCommand::roundTrip_data()
{
    // The operation's type is a template argument and cannot be a column, so a flag selects the
    // call.
    QTest::addColumn<bool>("schedule");
    QTest::newRow("playlist operation") << false;
    QTest::newRow("schedule operation") << true;
}

void tst_OperationCommand::roundTrip()
{
    QFETCH(bool, schedule);
    const ShowSnapshot::RoundTrip r = ShowSnapshot::roundTrip(stack(), [&] {
        if (schedule)
            QVERIFY(placeOperation<Schedule>(nullptr, qint32(m_show.schedule), new DurationSwap(600)));
        else
            QVERIFY(placeOperation<Playlist>(nullptr, qint32(m_show.playlistA), new FadeStep));
    });
    ShowSnapshot::verifyRoundTrip(r);
}

void tst_OperationCommand::dialogRoundTrip()
{
    DialogUndoController controller;
    controller.setEditedObject(Archive::ObjectTag(0, ShowArray::Playlist, m_show.playlistA));
    // Taken before the operation, to show at the end that the dialog's do, undo and redo left the
    // location alone.
    const ShowSnapshot::Snapshot location = ShowSnapshot::take();
    const qint32 fade = controller.editedPlaylist()->fade();
    QVERIFY(placeOperation<Playlist>(&controller, qint32(m_show.playlistA), new FadeStep));
    QCOMPARE(controller.editedPlaylist()->fade(), fade + 100);
    QCOMPARE(controller.pendingPlaylistChanges(), 1);
    controller.stack()->undo();
    QCOMPARE(controller.editedPlaylist()->fade(), fade);
    controller.stack()->redo();
    QCOMPARE(controller.editedPlaylist()->fade(), fade + 100);
    QCOMPARE(ShowSnapshot::take().content(), location.content());
    QCOMPARE(stack()->count(), 0);
}

void tst_OperationCommand::noObjectOutsideADialogIsDropped()
{
    const ShowSnapshot::Snapshot before = ShowSnapshot::take();
    QVERIFY(!placeOperation<Playlist>(nullptr, -1, new FadeStep));
    QCOMPARE(stack()->count(), 0);
    QCOMPARE(ShowSnapshot::take().content(), before.content());
}

void tst_OperationCommand::deletedScheduleIsNotPushed()
{
    // Removed by a plain edit, not a command, so the shared stack stays empty for the count below.
    ShowTest::edit([&] {
        Archive::removeObject(ShowArray::Schedule, Archive::findObject(ShowArray::Schedule, m_show.schedule, 0), 0);
    });
    QVERIFY(!placeOperation<Schedule>(nullptr, qint32(m_show.schedule), new DurationSwap(600)));
    QCOMPARE(stack()->count(), 0);
    // A dialog without a working copy refuses as well.
    DialogUndoController controller;
    QVERIFY(!placeOperation<Schedule>(&controller, qint32(m_show.schedule), new DurationSwap(600)));
    QCOMPARE(controller.stack()->count(), 0);
}

void tst_OperationCommand::refusedOperationIsNotPushed()
{
    // 10000 is the lowest fade that FadeStep::canApply() turns down.
    ShowTest::edit([&] { Archive::ObjectPtr<Playlist>(Archive::editObject(ShowArray::Playlist, m_show.playlistA, 0))->setFade(10000); });
    QVERIFY(!placeOperation<Playlist>(nullptr, qint32(m_show.playlistA), new FadeStep));
    QCOMPARE(stack()->count(), 0);
}

void tst_OperationCommand::textsOfTheTwoStacks()
{
    QVERIFY(placeOperation<Playlist>(nullptr, qint32(m_show.playlistA), new FadeStep));
    QCOMPARE(stack()->text(0), QStringLiteral("Lengthen fade"));
    // Qt merges no commands whose id is -1.
    QCOMPARE(stack()->command(0)->id(), -1);
    DialogUndoController controller;
    controller.setEditedObject(Archive::ObjectTag(0, ShowArray::Playlist, m_show.playlistA));
    QVERIFY(placeOperation<Playlist>(&controller, qint32(m_show.playlistA), new FadeStep));
    QCOMPARE(controller.stack()->text(0), QString());
}

void tst_OperationCommand::undoWorksOnTheCurrentVersion()
{
    const qint32 fade = playlist(m_show.playlistA)->fade();
    QVERIFY(placeOperation<Playlist>(nullptr, qint32(m_show.playlistA), new FadeStep));
    ShowTest::edit([&] {
        Archive::ObjectPtr<Playlist> p = Archive::editObject(ShowArray::Playlist, m_show.playlistA, 0);
        p->setColour(9);
        p->setFade(p->fade() + 1000);
    });
    stack()->undo();
    // From a fade of 500 the step gives 600, the edit 1600 and undo 1500. Restoring the playlist
    // as it was before the step would give 500 and lose colour 9.
    QCOMPARE(playlist(m_show.playlistA)->fade(), fade + 1000);
    QCOMPARE(int(playlist(m_show.playlistA)->colour()), 9);
}

void tst_OperationCommand::eachOperationIsItsOwnStep()
{
    // Same schedule, same kind of operation, one right after the other, and still two steps.
    for (int i = 0; i < 2; ++i)
        QVERIFY(placeOperation<Schedule>(nullptr, qint32(m_show.schedule), new DurationSwap(600 + quint32(i))));
    QCOMPARE(stack()->count(), 2);
}

QTEST_MAIN(tst_OperationCommand)
#include "tst_operationcommand.moc"
