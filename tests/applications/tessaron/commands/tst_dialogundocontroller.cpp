/*
 * Exercises a dialog that edits working copies of a playlist and a schedule on its own undo stack
 * and saves them to the application's main stack as a single step. Small test commands supply
 * edits with known effects, and an event filter hands posted media events to the dialog, so that a
 * deletion run on the main stack also becomes a dialog step. Both stacks are then checked against
 * each other and against the stored objects. Posted events are delivered by hand, so checks that
 * depend on them must follow sendPostedEvents.
 */
#include "commands/applycommand.h"
#include "commands/archivecommand.h"
#include "commands/dialogcommand.h"
#include "commands/dialogundocontroller.h"
#include "commands/mediacommandevent.h"
#include "commands/objectcreatedevent.h"
#include "commands/undocontroller.h"
#include "model/mediaclip.h"
#include "model/mediaclipoperations.h"
#include "model/mediaclipundodata.h"
#include "model/playlistusage.h"
#include "showfixture.h"

#include "filetesthelpers.h"

#include "recordingprompt.h"

#include <QAction>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtTest>

#include <memory>

using namespace Vesk;

namespace {

// Renames the playlist working copy.
class RenameTestDCommand : public DialogCommand
{
public:
    // The base class is told that the edit concerns the playlist; the tests then find it counted
    // in pendingPlaylistChanges.
    RenameTestDCommand(DialogUndoController *controller, const QString &name)
        : DialogCommand(controller, ShowArray::Playlist, QStringLiteral("Rename")), m_name(name)
    {
    }

protected:
    // Redo and undo are the same exchange, so they must alternate, as QUndoStack makes them do.
    // Two redos in a row would put the old name back.
    void doRedo() override { swap(); }
    void doUndo() override { swap(); }

private:
    void swap()
    {
        // The working copy is asked for on every run instead of being stored, so the command holds
        // no pointer to a copy the dialog may have replaced.
        Playlist *p = controller()->editedPlaylist();
        // Saved before setName overwrites it. With the copy named "Night" and m_name "Late night",
        // one swap leaves "Late night" on the copy and "Night" in m_name; the next swap reverses
        // that.
        const QString old = p->name();
        p->setName(m_name);
        m_name = old;
    }
    // The name that is not on the playlist at the moment: the new one before a redo, the former
    // one after it.
    QString m_name;
};

// Counts its deletions; executable as asked.
class CountedTestDCommand : public DialogCommand
{
public:
    // The counter belongs to the caller and must outlive the command, because the destructor
    // writes through the pointer.
    CountedTestDCommand(DialogUndoController *controller, bool executable, int *deleted)
        : DialogCommand(controller, ShowArray::Playlist, QString()), m_executable(executable), m_deleted(deleted)
    {
    }
    // Runs whoever deletes the command, push or the stack, so the counter shows when ownership
    // ended.
    ~CountedTestDCommand() override { ++*m_deleted; }
    bool canExecute() const override { return m_executable; }

protected:
    // Both steps are empty because only ownership and counting are examined; the working copy
    // stays as it was.
    void doRedo() override {}
    void doUndo() override {}

private:
    bool m_executable;
    int *m_deleted;
};

// Stands in for the media library's commands: takes one clip out of the location and puts it
// back, and announces its first execution with the clips it changed.
class DeleteClipTestCommand : public ArchiveCommand
{
public:
    // The announced clips are given apart from the deleted one, so a test can delete a clip and
    // yet announce an empty set.
    DeleteClipTestCommand(Archive::ObjectId clip, bitvector announced)
        : ArchiveCommand(QStringLiteral("Delete Clip")), m_record(clip), m_announced(std::move(announced))
    {
    }

protected:
    // Removing and restoring work on the same record, so undo puts back the clip that this very
    // command took out.
    void doRedo() override { m_record.remove(); }
    void doUndo() override { m_record.restore(); }
    // The event is posted, not sent: it reaches the filters when the queue is next run, after push
    // has returned. Undo and redo post nothing further.
    void afterSuccess() override { postOnFirstExecution(new VeskOperations::MediaCommandEvent(m_announced)); }

private:
    VeskOperations::MediaClipUndoData m_record;
    bitvector m_announced;
};

// Hands the media command events posted to the application to the dialog, as an open editor
// does, and counts every command event.
class EventRelay : public QObject
{
public:
    explicit EventRelay(DialogUndoController *controller) : m_controller(controller)
    {
        // A filter on the application object sees the events of every object in its thread, which
        // is why eventFilter also compares the receiver.
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~EventRelay() override { QCoreApplication::instance()->removeEventFilter(this); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The type has to be checked before the static_cast below, which verifies nothing itself.
        if (watched == QCoreApplication::instance() && event->type() == VeskOperations::MediaCommandEvent::eventType()) {
            ++mediaEvents;
            m_controller->relayMediaCommand(static_cast<VeskOperations::MediaCommandEvent *>(event));
            // True ends the delivery here, so the event does not go on to the application object
            // after the dialog has had it.
            return true;
        }
        return false;
    }

    // Read directly by the tests to tell how often a media command announced itself.
    int mediaEvents = 0;

private:
    // Not owned. The relays are locals of a test, so they are gone before cleanup destroys the
    // dialog.
    DialogUndoController *m_controller;
};

// The index counts through the whole playlist, not one section, and at() throws when it is past
// the end. The action there must be a media action because the cast is unchecked. The signed
// result lets a cleared clip compare as -1.
qint32 clipOfAction(const Playlist &p, int index)
{
    return qint32(static_cast<const MediaPlayAction *>(p.action(p.actionIds(Playlist::All).at(size_t(index))).get())->mediaClipId());
}

} // namespace

// Qt Test runs init before and cleanup after each test slot, so a test always gets a newly opened
// location and a new dialog, though all tests share this one object.
class tst_DialogUndoController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void noEditsPushNothing();
    void editsCountAndApplyOnce();
    void newPlaylistIsSavedUndoneAndRedone();
    void newScheduleWithNewPlaylist();
    void duplicatesAndClearing();
    void failedApplyKeepsTheUnsavedWork();
    void deletedClipIsRelayed();
    void relayWithoutAffectedActionsCountsNothing();
    void relayStepsOnlyAStackWhereItLeftIt();
    void createdEventComesOnceOnly();
    void undoActions();
    void capacityRefusalOpensNothing();
    void pushTakesTheCommandEitherWay();

private:
    QUndoStack *mainStack() const { return UndoController::instance()->stack(); }
    Archive::ObjectId makeClip(const QString &name);

    ShowFixture m_show;
    std::unique_ptr<QTemporaryDir> m_dir;
    // Held by pointer so that cleanup can destroy it at a chosen moment, ahead of the location.
    std::unique_ptr<DialogUndoController> m_dialog;
};

void tst_DialogUndoController::init()
{
    // The location is opened before the dialog controller is made, and cleanup takes them down in
    // the opposite order.
    m_show.open();
    // Assigning a new directory also deletes the one the previous test used, with its files.
    m_dir = std::make_unique<QTemporaryDir>();
    m_dialog = std::make_unique<DialogUndoController>();
}

void tst_DialogUndoController::cleanup()
{
    // The dialog's working copies and commands refer to objects of the location, so they go before
    // it is closed.
    m_dialog.reset();
    ShowFixture::close();
}

// Makes a clip in the root folder (id 0) from a real file in the temporary directory and returns
// the id it was stored under.
Archive::ObjectId tst_DialogUndoController::makeClip(const QString &name)
{
    const QString path = m_dir->filePath(name);
    // The file's content is its own name, so clips made under different names also have different
    // content.
    FileTest::writeFile(path, name.toUtf8());
    VeskOperations::MediaClipUndoData record(0, -1);
    // The record is captured by reference: createMediaClip fills in its objectId, which is read
    // once the edit is finished.
    ShowTest::edit([&] { VeskOperations::createMediaClip(path, QString(), record); });
    return record.objectId;
}

void tst_DialogUndoController::noEditsPushNothing()
{
    m_dialog->setEditedObject(Archive::ObjectTag(0, ShowArray::Playlist, m_show.playlistA));
    // Opening a second object in the same dialog without edits must not leave anything to save.
    // The schedule brings its playlist with it, hence the number 1 below.
    m_dialog->setEditedObject(Archive::ObjectTag(0, ShowArray::Schedule, m_show.schedule));
    QCOMPARE(m_dialog->playlistNumber(), quint32(1));
    // True means that nothing failed, not that a step was pushed: with no edits the main stack
    // stays empty.
    QVERIFY(m_dialog->apply());
    QCOMPARE(mainStack()->count(), 0);
}

// Apply keeps the dialog open; a second Apply without edits pushes nothing.
void tst_DialogUndoController::editsCountAndApplyOnce()
{
    m_dialog->setEditedObject(Archive::ObjectTag(0, ShowArray::Playlist, m_show.playlistA));
    int signalled = 0;
    // Connected after the playlist is opened, so the counter takes in only the signals of the
    // edits that follow.
    connect(m_dialog.get(), &DialogUndoController::playlistChanged, this, [&] { ++signalled; });
    QVERIFY(m_dialog->push(new RenameTestDCommand(m_dialog.get(), QStringLiteral("Night"))));
    QVERIFY(m_dialog->push(new RenameTestDCommand(m_dialog.get(), QStringLiteral("Late night"))));
    m_dialog->stack()->undo();
    // Two pushes less one undo leave one change: the count follows the stack's position, not the
    // number of pushes.
    QCOMPARE(m_dialog->pendingPlaylistChanges(), 1);
    // Each push and the undo signal once: 2 + 1 = 3.
    QCOMPARE(signalled, 3);
    // Saves, then starts again from the stored object, so the dialog's stack and its change count
    // both go back to zero.
    QVERIFY(m_dialog->applyAndReload());
    QCOMPARE(mainStack()->count(), 1);
    QCOMPARE(m_dialog->pendingPlaylistChanges(), 0);
    QCOMPARE(m_dialog->stack()->count(), 0);
    QCOMPARE(Archive::ObjectPtr<Playlist>(Archive::findObject(ShowArray::Playlist, m_show.playlistA, 0))->name(),
             QStringLiteral("Night"));
    QVERIFY(m_dialog->apply());
    QCOMPARE(mainStack()->count(), 1);
    // The reloaded copy carries the new version, so a further edit applies again.
    QVERIFY(m_dialog->push(new RenameTestDCommand(m_dialog.get(), QStringLiteral("Dawn"))));
    QVERIFY(m_dialog->apply());
    QCOMPARE(mainStack()->count(), 2);
    // Takes back only the second save. "Dawn" goes and "Night", from the first save, is the stored
    // name again.
    mainStack()->undo();
    QCOMPARE(Archive::ObjectPtr<Playlist>(Archive::findObject(ShowArray::Playlist, m_show.playlistA, 0))->name(),
             QStringLiteral("Night"));
}

void tst_DialogUndoController::newPlaylistIsSavedUndoneAndRedone()
{
    QVERIFY(m_dialog->newPlaylist());
    // NewObject stands in for the id until apply stores the playlist; the real id can be read only
    // afterwards.
    QCOMPARE(m_dialog->editedPlaylistId(), DialogUndoController::NewObject);
    // The fixture's two playlists come first, so the next number is 3.
    QCOMPARE(m_dialog->playlist()->number(), quint32(3));
    QCOMPARE(m_dialog->playlist()->actionCount(Playlist::Main), 1);
    QVERIFY(m_dialog->apply());
    const Archive::ObjectId id = m_dialog->editedPlaylistId();
    QVERIFY(Archive::findObject(ShowArray::Playlist, id, 0));
    // Saving uses up number 3, so the next is 4. The undo below must give 3 back, or every undone
    // playlist would leave a gap.
    QCOMPARE(VeskOperations::peekNumber(ShowArray::Playlist), quint32(4));
    mainStack()->undo();
    QVERIFY(!Archive::findObject(ShowArray::Playlist, id, 0));
    QCOMPARE(VeskOperations::peekNumber(ShowArray::Playlist), quint32(3));
    // The redo must bring the playlist back under the same id and number, since other steps may
    // refer to them.
    mainStack()->redo();
    QCOMPARE(Archive::ObjectPtr<Playlist>(Archive::findObject(ShowArray::Playlist, id, 0))->number(), quint32(3));
}

// The schedule refers to its new playlist's real id and is recorded as its user; one undo on
// the main stack removes both.
void tst_DialogUndoController::newScheduleWithNewPlaylist()
{
    // Taken before the dialog does anything, so the undo can be compared with the exact starting
    // counts.
    const auto playlists = Archive::objectCount(ShowArray::Playlist, 0);
    const auto schedules = Archive::objectCount(ShowArray::Schedule, 0);
    QVERIFY(m_dialog->newSchedule(QDateTime(QDate(2026, 5, 1), QTime(18, 0), Qt::UTC), 900, true));
    // The schedule points at a playlist that is not stored yet, so it carries the same placeholder
    // until apply replaces it.
    QCOMPARE(m_dialog->currentSchedule()->playlistId(), DialogUndoController::NewObject);
    QVERIFY(m_dialog->apply());
    const Archive::ObjectId playlist = m_dialog->editedPlaylistId();
    const Archive::ObjectId schedule = m_dialog->editedScheduleId();
    QVERIFY(playlist != DialogUndoController::NewObject && schedule != DialogUndoController::NewObject);
    QCOMPARE(Archive::ObjectPtr<Schedule>(Archive::findObject(ShowArray::Schedule, schedule, 0))->playlistId(), playlist);
    // The usage set is indexed by schedule id, so the bit of the new schedule must be on for its
    // playlist.
    QVERIFY(VeskOperations::schedulesUsingPlaylist(qint32(playlist)).test(schedule));
    // The dialog's own copy must get the real id as well as the stored schedule, because editing
    // goes on from that copy.
    QCOMPARE(m_dialog->currentSchedule()->playlistId(), playlist);
    QCOMPARE(mainStack()->count(), 1);
    mainStack()->undo();
    QCOMPARE(Archive::objectCount(ShowArray::Playlist, 0), playlists);
    QCOMPARE(Archive::objectCount(ShowArray::Schedule, 0), schedules);
    // The usage record must go with the undo too, otherwise an id without a playlist would still
    // count as used.
    QVERIFY(!VeskOperations::schedulesUsingPlaylist(qint32(playlist)).any());

    // Without a new playlist the schedule starts the first playlist of the location.
    DialogUndoController other;
    QVERIFY(other.newSchedule(QDateTime(QDate(2026, 5, 1), QTime(18, 0), Qt::UTC), 900, false));
    QCOMPARE(other.currentSchedule()->playlistId(), m_show.playlistA);
}

void tst_DialogUndoController::duplicatesAndClearing()
{
    // The name is set directly in the location, outside the dialog, to make the duplicate
    // recognisable.
    ShowTest::edit([&] {
        Archive::ObjectPtr<Playlist>(Archive::editObject(ShowArray::Playlist, m_show.playlistB, 0))->setName(QStringLiteral("Copy me"));
    });
    QVERIFY(m_dialog->duplicatePlaylist(m_show.playlistB));
    QCOMPARE(m_dialog->editedPlaylistId(), DialogUndoController::NewObject);
    // A duplicate keeps the name but takes the next number, as two playlists must not share one.
    QCOMPARE(m_dialog->playlist()->number(), quint32(3));
    QCOMPARE(m_dialog->playlist()->name(), QStringLiteral("Copy me"));
    QVERIFY(m_dialog->duplicateSchedule(m_show.schedule));
    QCOMPARE(m_dialog->editedScheduleId(), DialogUndoController::NewObject);
    QVERIFY(m_dialog->apply());
    // Two fixture playlists and the copy make three; the schedule's copy brings no further
    // playlist.
    QCOMPARE(Archive::objectCount(ShowArray::Playlist, 0), 3);
    QCOMPARE(Archive::objectCount(ShowArray::Schedule, 0), 2);

    QVERIFY(m_dialog->newSchedule(QDateTime(QDate(2026, 5, 1), QTime(18, 0), Qt::UTC), 900, true));
    int cleared = 0;
    // Counts only the signals that carry a null playlist, which is how views learn that there is
    // none left to show.
    connect(m_dialog.get(), &DialogUndoController::playlistChanged, this,
            [&](const Archive::ConstObjectPtr<Playlist> &p) { cleared += p ? 0 : 1; });
    m_dialog->clearPlaylist();
    QCOMPARE(cleared, 1);
    QCOMPARE(m_dialog->editedPlaylistId(), Archive::NoObject);
    // Clearing the playlist also clears the schedule's reference, which would otherwise keep the
    // NewObject placeholder of a playlist that no longer exists.
    QCOMPARE(m_dialog->currentSchedule()->playlistId(), Archive::NoObject);
    m_dialog->discard();
    QVERIFY(!m_dialog->playlist() && !m_dialog->currentSchedule());
}

// The playlist went from the location while the dialog edited it: the save fails, is reported,
// and the dialog still shows its unsaved work.
void tst_DialogUndoController::failedApplyKeepsTheUnsavedWork()
{
    QStringList reported;
    // The hook is shared by all archive commands and captures a local list, so it is reset below
    // before the list goes out of scope.
    ArchiveCommand::archiveExceptionHook = [&](ArchiveCommand *, const Archive::archive_exception &e) {
        reported << QString::number(e.code());
    };
    m_dialog->setEditedObject(Archive::ObjectTag(0, ShowArray::Playlist, m_show.playlistA));
    QVERIFY(m_dialog->push(new RenameTestDCommand(m_dialog.get(), QStringLiteral("Night"))));
    // Removing the playlist directly, not through a command, leaves the dialog unaware that its
    // object is gone.
    ShowTest::edit([&] {
        Archive::removeObject(ShowArray::Playlist, Archive::findObject(ShowArray::Playlist, m_show.playlistA, 0), 0);
    });
    QVERIFY(!m_dialog->apply());
    QCOMPARE(reported, QStringList{"12"});
    // A command that fails on its first execution does not stay on the main stack, so there is no
    // empty step to undo.
    QCOMPARE(mainStack()->count(), 0);
    QCOMPARE(m_dialog->pendingPlaylistChanges(), 1);
    QCOMPARE(m_dialog->stack()->count(), 1);

    // A new playlist saved with a schedule that went: the playlist the failed step added was
    // rolled back, so the dialog keeps editing it as new.
    const auto playlists = Archive::objectCount(ShowArray::Playlist, 0);
    m_dialog->setEditedObject(Archive::ObjectTag(0, ShowArray::Schedule, m_show.schedule));
    QVERIFY(m_dialog->newPlaylist());
    ShowTest::edit([&] {
        Archive::removeObject(ShowArray::Schedule, Archive::findObject(ShowArray::Schedule, m_show.schedule, 0), 0);
    });
    // One command stores both objects. It fails at the missing schedule, and its new playlist must
    // not survive alone.
    QVERIFY(!m_dialog->apply());
    ArchiveCommand::archiveExceptionHook = nullptr;
    QCOMPARE(reported, (QStringList{"12", "12"}));
    QCOMPARE(m_dialog->editedPlaylistId(), DialogUndoController::NewObject);
    QCOMPARE(Archive::objectCount(ShowArray::Playlist, 0), playlists);
    QCOMPARE(mainStack()->count(), 0);
}

// Deleting a clip from inside the dialog clears it from the working copy's actions and counts
// as an unsaved edit; undo in the dialog puts the clip back in the library and in the actions.
void tst_DialogUndoController::deletedClipIsRelayed()
{
    const Archive::ObjectId clip = makeClip(QStringLiteral("sea.mp4"));
    const Archive::ObjectId playlist = m_show.playlistB;
    ShowTest::edit([&] {
        Archive::ObjectPtr<Playlist> p = Archive::editObject(ShowArray::Playlist, playlist, 0);
        // The largest position puts the action behind the one the fixture made, so the new clip is
        // at index 1 of the playlist.
        p->insertAction(ShowTest::mediaAction(clip), Playlist::Main, quint32(-1));
    });
    // Opened only now, so that the working copy already contains the action that plays the clip.
    m_dialog->setEditedObject(Archive::ObjectTag(0, ShowArray::Playlist, playlist));
    EventRelay relay(m_dialog.get());
    bitvector changed(200);
    changed.set(clip);
    // The push runs the deletion at once; the dialog hears of it only when the posted event is
    // delivered.
    mainStack()->push(new DeleteClipTestCommand(clip, changed));
    QCoreApplication::sendPostedEvents();
    QCOMPARE(relay.mediaEvents, 1);
    QCOMPARE(m_dialog->stack()->count(), 1);
    // The fixture's own action plays another clip and must be left alone.
    QCOMPARE(clipOfAction(*m_dialog->playlist(), 0), 8);
    QCOMPARE(clipOfAction(*m_dialog->playlist(), 1), -1);
    QCOMPARE(m_dialog->pendingPlaylistChanges(), 1);
    // The relay step records a deletion that has already run, so adding it must not move the main
    // stack.
    QCOMPARE(mainStack()->index(), 1);

    // One undo in the dialog works on two stacks: it restores the working copy and steps the main
    // stack back from 1 to 0.
    m_dialog->stack()->undo();
    QVERIFY(Archive::findObject(ShowArray::MediaClip, clip, 0));
    QCOMPARE(clipOfAction(*m_dialog->playlist(), 1), qint32(clip));
    QCOMPARE(m_dialog->pendingPlaylistChanges(), 0);
    QCOMPARE(mainStack()->index(), 0);

    m_dialog->stack()->redo();
    QVERIFY(!Archive::findObject(ShowArray::MediaClip, clip, 0));
    QCOMPARE(clipOfAction(*m_dialog->playlist(), 1), -1);
    QCOMPARE(mainStack()->index(), 1);
    // Later executions of the media command announce nothing.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(relay.mediaEvents, 1);
}

// Importing media that no action uses still records a relay step, with nothing to count.
void tst_DialogUndoController::relayWithoutAffectedActionsCountsNothing()
{
    const Archive::ObjectId clip = makeClip(QStringLiteral("new.mp4"));
    m_dialog->setEditedObject(Archive::ObjectTag(0, ShowArray::Playlist, m_show.playlistA));
    EventRelay relay(m_dialog.get());
    mainStack()->push(new DeleteClipTestCommand(clip, bitvector()));
    QCoreApplication::sendPostedEvents();
    QCOMPARE(m_dialog->stack()->count(), 1);
    QCOMPARE(m_dialog->pendingPlaylistChanges(), 0);
    // The step changed no action but still belongs to a main stack step, so undoing it must bring
    // the clip back.
    m_dialog->stack()->undo();
    QCOMPARE(m_dialog->pendingPlaylistChanges(), 0);
    QVERIFY(Archive::findObject(ShowArray::MediaClip, clip, 0));
}

// Twenty later commands push the media command off the main stack: the relay's undo then
// leaves the main stack alone and the dialog's stack is cleared.
void tst_DialogUndoController::relayStepsOnlyAStackWhereItLeftIt()
{
    const Archive::ObjectId clip = makeClip(QStringLiteral("old.mp4"));
    m_dialog->setEditedObject(Archive::ObjectTag(0, ShowArray::Playlist, m_show.playlistA));
    EventRelay relay(m_dialog.get());
    // This command will be the oldest on the main stack and so the first to fall off its lower
    // end.
    mainStack()->push(new DeleteClipTestCommand(clip, bitvector()));
    QCoreApplication::sendPostedEvents();
    for (int i = 0; i < 20; ++i) {
        auto *command = new ApplyCommand(std::make_shared<ApplyCommand::NewIds>());
        auto s = ShowFixture::copyOf<Schedule>(ShowArray::Schedule, m_show.schedule);
        // Switching between the two playlists (B for i = 0, A for i = 1) makes each command differ
        // from the one before it.
        s->setPlaylistId(i % 2 ? m_show.playlistA : m_show.playlistB);
        command->setSchedule(m_show.schedule, s);
        mainStack()->push(command);
    }
    // Twenty-one commands were pushed and twenty are kept, so the deletion can no longer be
    // undone.
    QCOMPARE(mainStack()->count(), 20);
    m_dialog->stack()->undo();
    // The relay finds the main stack in another state than it left it, and must not undo an
    // unrelated schedule change in its place.
    QCOMPARE(mainStack()->index(), 20);
    QVERIFY(!Archive::findObject(ShowArray::MediaClip, clip, 0));
    // The dialog's stack cannot be cleared while it is running its own undo, so the clearing waits
    // in the dialog's event queue until this call.
    QCoreApplication::sendPostedEvents(m_dialog.get());
    QCOMPARE(m_dialog->stack()->count(), 0);
}

// A create command announces its objects on its first execution only.
void tst_DialogUndoController::createdEventComesOnceOnly()
{
    class CreateTestCommand : public ArchiveCommand
    {
    public:
        // The id is NoObject before the first run and is kept by the command, so undo and redo
        // refer to the same schedule.
        void doRedo() override { Archive::addObject(ShowArray::Schedule, id, Archive::ObjectPtr<>(new Schedule), 0); }
        void doUndo() override
        {
            Archive::removeObject(ShowArray::Schedule, Archive::findObjectInContext(ShowArray::Schedule, id, 0), 0);
        }
        // Posted after the step succeeded, because the id to announce is known only then.
        void afterSuccess() override { postOnFirstExecution(new ObjectCreatedEvent(ShowArray::Schedule, id)); }
        Archive::ObjectId id = Archive::NoObject;
    };
    class Counter : public QObject
    {
    public:
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == ObjectCreatedEvent::eventType())
                ids << static_cast<ObjectCreatedEvent *>(event)->singleObjectId();
            // False lets the event go on, so the counter only watches.
            return false;
        }
        QList<Archive::ObjectId> ids;
    } counter;
    QCoreApplication::instance()->installEventFilter(&counter);
    // The stack owns the command; the pointer stays valid for the comparison below because nothing
    // clears the stack before it.
    auto *command = new CreateTestCommand;
    mainStack()->push(command);
    mainStack()->undo();
    mainStack()->redo();
    // Delivered after a push, an undo and a redo. An event on every execution would give two
    // entries here instead of one.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::instance()->removeEventFilter(&counter);
    QCOMPARE(counter.ids, QList<Archive::ObjectId>{command->id});
    // Filters cast on the type number alone, so two event classes with the same number would be
    // mistaken for each other.
    QVERIFY(ObjectCreatedEvent::eventType() != VeskOperations::MediaCommandEvent::eventType());
}

void tst_DialogUndoController::undoActions()
{
    QAction *undo = m_dialog->undoAction();
    QAction *redo = m_dialog->redoAction();
    // The same action comes back on each call, so a menu and a toolbar can share one enabled
    // state.
    QCOMPARE(m_dialog->undoAction(), undo);
    QCOMPARE(m_dialog->redoAction(), redo);
    m_dialog->setEditedObject(Archive::ObjectTag(0, ShowArray::Playlist, m_show.playlistA));
    m_dialog->push(new RenameTestDCommand(m_dialog.get(), QStringLiteral("Night")));
    // Undone on the stack itself, not through the action, to see that the action follows the
    // stack.
    m_dialog->stack()->undo();
    QVERIFY(redo->isEnabled());
}

void tst_DialogUndoController::capacityRefusalOpensNothing()
{
    ShowTest::edit([&] {
        // Adds only what is missing: with 1 schedule present and room for 5, the loop adds 4.
        for (qint64 n = Archive::objectCount(ShowArray::Schedule, 0); n < Archive::arrayCapacity(ShowArray::Schedule, 0); ++n)
            ShowTest::add(ShowArray::Schedule, new Schedule);
    });
    RecordingPrompt prompt;
    QVERIFY(!m_dialog->newSchedule(QDateTime(QDate(2026, 5, 1), QTime(18, 0), Qt::UTC), 900, true));
    QVERIFY(!m_dialog->duplicateSchedule(m_show.schedule));
    QCOMPARE(prompt.shown.size(), 2);
    // The request also asked for a new playlist. A refusal must open neither half, or the dialog
    // would hold a playlist without its schedule.
    QVERIFY(!m_dialog->currentSchedule() && !m_dialog->playlist());
    QCOMPARE(m_dialog->editedScheduleId(), Archive::NoObject);
}

// A refused command is deleted by push, an accepted one belongs to the stack; the caller keeps
// neither.
void tst_DialogUndoController::pushTakesTheCommandEitherWay()
{
    m_dialog->setEditedObject(Archive::ObjectTag(0, ShowArray::Playlist, m_show.playlistA));
    int deleted = 0;
    // canExecute answers false, so push deletes the command before it returns; the caller has no
    // pointer left to delete.
    QVERIFY(!m_dialog->push(new CountedTestDCommand(m_dialog.get(), false, &deleted)));
    QCOMPARE(deleted, 1);
    QCOMPARE(m_dialog->stack()->count(), 0);
    QCOMPARE(m_dialog->pendingPlaylistChanges(), 0);
    QVERIFY(m_dialog->push(new CountedTestDCommand(m_dialog.get(), true, &deleted)));
    QCOMPARE(deleted, 1);
    QCOMPARE(m_dialog->stack()->count(), 1);
    // Clearing makes the stack delete the accepted command while the local counter still exists.
    m_dialog->stack()->clear();
    QCOMPARE(deleted, 2);
}

// The generated moc source is included below because a class with Q_OBJECT is defined in this
// source file, not in a header.
QTEST_MAIN(tst_DialogUndoController)
#include "tst_dialogundocontroller.moc"
