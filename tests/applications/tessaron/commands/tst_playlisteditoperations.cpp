/*
 * Tests the edits of the playlist editor, which work on a dialog's private copy with its own undo
 * stack and, for those written as operations, on the stored playlist through the main stack. An
 * operation goes through placeOperation, where a controller selects the copy and a null one the
 * main stack; a dialog command is pushed on the controller. The controller needs setEditedObject()
 * before it accepts anything. Results are compared in two ways: as readable lists of sections and
 * actions, and as the stored bytes of the playlist. Dialog edits must leave the location snapshot
 * untouched.
 */
#include "commands/addplaylistsectionop.h"
#include "commands/commiteditedplayactionsdcommand.h"
#include "commands/dialogundocontroller.h"
#include "commands/insertplayactionop.h"
#include "commands/operationcommand.h"
#include "commands/playlistusageupdate.h"
#include "commands/removeplayactionsdcommand.h"
#include "commands/removeplaylistsectionop.h"
#include "commands/renameplaylistdcommand.h"
#include "commands/setplayactionstypeop.h"
#include "commands/setplaylistpanoramadcommand.h"
#include "commands/swapplayactionsop.h"
#include "commands/undocontroller.h"
#include "model/timelineplayaction.h"
#include "showfixture.h"

#include "commandroundtrip.h"


#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>

using namespace Vesk;

namespace {

using OperationBuild = std::function<AbstractOperation<Playlist> *()>;
using DialogBuild = std::function<DialogCommand *(DialogUndoController *)>;
using Prepare = std::function<void(Playlist *)>;

// Builds a delay action with the given time. The tests give each added delay its own value, so
// that it can be told from the fixture's delay of 0 and its place in a section can be followed.
DelayPlayAction delay(qint32 ms)
{
    DelayPlayAction d;
    d.setDelay(ms);
    return d;
}

// The actions of a section in order, one word pair each.
QStringList describe(const Playlist &playlist, qint32 section)
{
    QStringList out;
    // Ids are taken in section order and looked up one by one, so the list shows the playing order
    // and not the order in which the playlist keeps its actions. The main section of playlist A
    // reads "media 7", "delay 0", "media 8".
    for (const quint32 id : playlist.actionIds(section)) {
        const PlayActionPtr a = playlist.action(id);
        if (const auto *m = dynamic_cast<const MediaPlayAction *>(a.get()))
            out << QStringLiteral("media %1").arg(qint32(m->mediaClipId()));
        else if (const auto *d = dynamic_cast<const DelayPlayAction *>(a.get()))
            out << QStringLiteral("delay %1").arg(d->delay());
        else if (const auto *t = dynamic_cast<const TimelinePlayAction *>(a.get()))
            out << QStringLiteral("timeline %1").arg(int(t->operation()));
        else
            out << QStringLiteral("kind %1").arg(int(a->kind()));
    }
    return out;
}

// How a playlist plays: its sections in playing order.
QStringList plays(const Playlist &playlist)
{
    QStringList out;
    // The on or off mark is part of the text because an enabled section without actions and a
    // disabled one would otherwise look the same, and adding an empty start section would go
    // unnoticed.
    for (const qint32 section : {Playlist::Start, Playlist::Main, Playlist::End}) {
        out << QStringLiteral("section %1 %2").arg(section).arg(playlist.isSectionEnabled(section) ? "on" : "off");
        out << describe(playlist, section);
    }
    return out;
}

// Looks the playlist up anew on each call, so that each comparison reads what the latest push,
// undo or redo has written.
Archive::ObjectPtr<Playlist> stored(Archive::ObjectId id)
{
    return Archive::findObject(ShowArray::Playlist, id, 0);
}

// Edits a stored playlist as a test's starting point, with its clip usage and resources.
void editPlaylist(Archive::ObjectId id, const Prepare &prepare)
{
    ShowTest::edit([&] {
        const Archive::ObjectPtr<Playlist> p = Archive::editObject(ShowArray::Playlist, id, 0);
        // The clone has to be made before prepare runs. PlaylistUsageUpdate works from the old and
        // the new playlist, and without a separate copy both would show the changed actions.
        const Archive::ObjectPtr<Playlist> before(p->clone());
        prepare(p.get());
        // Runs inside the same edit, so the usage entries match the actions when the edit ends.
        // Skipping it would leave a wrong usage table as the starting point of the test.
        PlaylistUsageUpdate(p, before).run();
    });
}

} // namespace

// Lets addColumn and QFETCH carry the function types in a QVariant. The alias Prepare takes a
// playlist here, not a show.
Q_DECLARE_METATYPE(OperationBuild)
Q_DECLARE_METATYPE(DialogBuild)
Q_DECLARE_METATYPE(Prepare)

class tst_PlaylistEditOperations : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void roundTrip_data();
    void roundTrip();
    void startSectionAddedTwiceIsRefused();
    void removedSectionComesBackInOrder();
    void appendLandsAtTheSamePlace();
    void appendKeepsItsPlaceAfterAnotherEdit();
    void swapMovesTheFirstToTheEnd();
    void refusedEdits_data();
    void refusedEdits();
    void timelineTakesTheMode();
    void everyKindHasAMaker();
    void mainStackEditsKeepClipUsage();
    void clearingTheNameHandsANumber();
    void renameToTheSameNameIsRefused();
    void dialogCommandsNeedACopy();

private:
    // The application's stack, reached through the singleton. Dialog edits go to the stack of the
    // DialogUndoController that each test creates, so the two counts can be checked apart.
    QUndoStack *stack() const { return UndoController::instance()->stack(); }
    ShowFixture m_show;
};

void tst_PlaylistEditOperations::init()
{
    m_show.open();
}

void tst_PlaylistEditOperations::cleanup()
{
    ShowFixture::close();
}

// One row per operation and dialog command of the playlist editor. An operation runs on the
// dialog's copy and then on the stored playlist A, and must write the same playlist on both;
// a dialog command runs on the copy only. Playlist A plays clip 7, a delay and clip 8.
void tst_PlaylistEditOperations::roundTrip_data()
{
    QTest::addColumn<Prepare>("prepare");
    QTest::addColumn<OperationBuild>("operation");
    QTest::addColumn<DialogBuild>("dialog");
    // Whether undo gives back the stored form byte for byte. After an insert it does not: the
    // slot the action took stays as a free slot at the end of the playlist's slots.
    QTest::addColumn<bool>("exact");
    // These three empty functions mark what a row does not use. The test asks whether a function
    // is set, so each row has to fill exactly one of the operation and dialog columns.
    const Prepare asBuilt;
    const OperationBuild none;
    const DialogBuild noDialog;
    // The section is enabled before it is filled, and a position of quint32(-1) appends. Two
    // different actions are added so that a removal undone in the wrong order would show.
    const Prepare withEnd = [](Playlist *p) {
        p->enableSection(Playlist::End);
        p->insertAction(delay(500), Playlist::End, quint32(-1));
        p->insertAction(ShowTest::mediaAction(9), Playlist::End, quint32(-1));
    };

    QTest::newRow("add start section") << asBuilt << OperationBuild([] { return new AddPlaylistSectionOp(Playlist::Start); }) << noDialog << true;
    QTest::newRow("remove end section") << withEnd << OperationBuild([] { return new RemovePlaylistSectionOp(Playlist::End); }) << noDialog << true;
    QTest::newRow("insert media at the end") << asBuilt << OperationBuild([] {
        return new InsertPlayActionOp(ShowTest::mediaAction(9), Playlist::Main, -1);
    }) << noDialog << false;
    QTest::newRow("insert delay in front") << asBuilt << OperationBuild([] {
        return new InsertPlayActionOp(delay(250), Playlist::Main, 0);
    }) << noDialog << false;
    // Positions 0 and 2 are the ends of a section with three actions; swapMovesTheFirstToTheEnd
    // spells out the resulting order.
    QTest::newRow("swap play actions") << asBuilt << OperationBuild([] { return new SwapPlayActionsOp(Playlist::Main, 0, 2); }) << noDialog << true;
    QTest::newRow("set type of play action") << asBuilt << OperationBuild([] {
        return new SetPlayActionsTypeOp(Playlist::Main, 0, PlayAction::Delay, QVariant());
    }) << noDialog << true;
    // Changes clip 7 and the delay in one operation: the constructor takes the first position,
    // addPosition() the second, and both become timeline actions with the mode 2.
    QTest::newRow("set type of play actions") << asBuilt << OperationBuild([] {
        auto *op = new SetPlayActionsTypeOp(Playlist::Main, 0, PlayAction::Timeline, QVariant(2u));
        op->addPosition(1);
        return op;
    }) << noDialog << true;
    // Position 2 holds clip 8, a media action like its replacement. With false as the last
    // argument the kinds have to agree, as the row in refusedEdits_data that puts a clip in place
    // of the delay shows.
    QTest::newRow("replace play action") << asBuilt << none << DialogBuild([](DialogUndoController *c) {
        return new CommitEditedPlayActionsDCommand(c, Playlist::Main, 2, ShowTest::mediaAction(9), false);
    }) << true;
    QTest::newRow("remove play action") << asBuilt << none << DialogBuild([](DialogUndoController *c) {
        return new RemovePlayActionsDCommand(c, Playlist::Main, 1);
    }) << true;
    QTest::newRow("rename playlist") << asBuilt << none << DialogBuild([](DialogUndoController *c) {
        return new RenamePlaylistDCommand(c, QStringLiteral("Evening"));
    }) << true;
    // Captures this and not the panorama id, because the rows are made before init() opens the
    // show and the id is known only when the test runs.
    QTest::newRow("set playlist panorama") << asBuilt << none << DialogBuild([this](DialogUndoController *c) {
        return new SetPlaylistPanoramaDCommand(c, qint32(m_show.secondPanorama));
    }) << true;
}

// Runs in two parts: first on the dialog's copy, then, for operations only, on the stored
// playlist. Each part does, undoes and redoes the edit, and the last line compares the results of
// both.
void tst_PlaylistEditOperations::roundTrip()
{
    QFETCH(Prepare, prepare);
    QFETCH(OperationBuild, operation);
    QFETCH(DialogBuild, dialog);
    QFETCH(bool, exact);
    const Archive::ObjectId a = m_show.playlistA;
    if (prepare)
        editPlaylist(a, prepare);

    QTemporaryDir dir;
    // Gives the stored form of a playlist by way of a file in the temporary directory, so
    // differences that plays() does not list, such as the name or the panorama, are caught too.
    const auto bytes = [&](Playlist *p) { return ShowSnapshot::storedBytes(*p, dir.filePath("playlist")); };
    DialogUndoController controller;
    // Makes the working copy. It has to follow the prepare step, or the copy would lack the
    // prepared sections.
    controller.setEditedObject(Archive::ObjectTag(0, ShowArray::Playlist, a));
    const ShowSnapshot::Snapshot location = ShowSnapshot::take();
    const QString before = bytes(controller.editedPlaylist());
    const QStringList playsBefore = plays(*controller.editedPlaylist());
    if (operation)
        QVERIFY(placeOperation<Playlist>(&controller, qint32(a), operation()));
    else
        QVERIFY(controller.push(dialog(&controller)));
    QCOMPARE(controller.pendingPlaylistChanges(), 1);
    const QString afterDo = bytes(controller.editedPlaylist());
    const QStringList playsAfterDo = plays(*controller.editedPlaylist());
    // Guards against an edit that is accepted but does nothing; all later comparisons would pass
    // for it.
    QVERIFY(afterDo != before);
    controller.stack()->undo();
    QCOMPARE(plays(*controller.editedPlaylist()), playsBefore);
    // Rows with an inexact undo are still held to plays() above. After a redo the bytes must match
    // for them as well, so the action has to go back into the slot it had before.
    if (exact)
        QCOMPARE(bytes(controller.editedPlaylist()), before);
    controller.stack()->redo();
    QCOMPARE(plays(*controller.editedPlaylist()), playsAfterDo);
    QCOMPARE(bytes(controller.editedPlaylist()), afterDo);
    // The whole dialog part, redo included, must leave the location and the main stack alone.
    QCOMPARE(ShowSnapshot::take().content(), location.content());
    QCOMPARE(stack()->count(), 0);

    // Dialog commands need a controller, so they have no counterpart on the main stack.
    if (!operation)
        return;
    // Filled by take() in the order before, do, undo, redo, so index 2 must equal 0 and index 3
    // must equal 1.
    QList<QStringList> storedPlays;
    const auto take = [&] {
        storedPlays << plays(*stored(a));
        return ShowSnapshot::take();
    };
    ShowSnapshot::RoundTrip r;
    r.before = take();
    // Calls operation() again for a fresh object, as the first one was handed over to the dialog's
    // stack.
    QVERIFY(placeOperation<Playlist>(nullptr, qint32(a), operation()));
    r.afterDo = take();
    stack()->undo();
    r.afterUndo = take();
    stack()->redo();
    r.afterRedo = take();
    if (exact) {
        ShowSnapshot::verifyRoundTrip(r);
    } else {
        // Everything but playlist A's stored form, which keeps the free slot.
        const QString storedA = QStringLiteral("%1/%2 ").arg(ShowArray::Playlist).arg(a);
        const auto others = [&](const ShowSnapshot::Snapshot &snapshot) {
            QStringList lines = snapshot.content();
            lines.erase(std::remove_if(lines.begin(), lines.end(), [&](const QString &l) { return l.startsWith(storedA); }),
                        lines.end());
            return lines;
        };
        QCOMPARE(others(r.afterUndo), others(r.before));
        QCOMPARE(others(r.afterRedo), others(r.afterDo));
    }
    QCOMPARE(storedPlays.at(1), playsAfterDo);
    QCOMPARE(storedPlays.at(2), storedPlays.at(0));
    QCOMPARE(storedPlays.at(3), storedPlays.at(1));
    // Built only to read its text, and owned here because it is never placed. The stack entry must
    // carry the wording of the operation itself.
    const std::unique_ptr<AbstractOperation<Playlist>> text(operation());
    QCOMPARE(stack()->text(0), text->text());
    // Written once, the edit gives the same playlist on both stacks.
    QCOMPARE(bytes(stored(a).get()), afterDo);
}

void tst_PlaylistEditOperations::startSectionAddedTwiceIsRefused()
{
    // The first round must succeed and the second must fail, because the section is on by then.
    for (const bool expected : {true, false})
        QCOMPARE(placeOperation<Playlist>(nullptr, qint32(m_show.playlistA), new AddPlaylistSectionOp(Playlist::Start)), expected);
    QCOMPARE(stack()->count(), 1);
    QVERIFY(stored(m_show.playlistA)->isSectionEnabled(Playlist::Start));
    // The main section is refused on the first try already, as it is on in a playlist from the
    // start.
    QVERIFY(!placeOperation<Playlist>(nullptr, qint32(m_show.playlistA), new AddPlaylistSectionOp(Playlist::Main)));

    DialogUndoController controller;
    // Uses playlist B, since the stored playlist A has its start section by now and a copy of it
    // would refuse even the first add.
    controller.setEditedObject(Archive::ObjectTag(0, ShowArray::Playlist, m_show.playlistB));
    for (const bool expected : {true, false})
        QCOMPARE(placeOperation<Playlist>(&controller, qint32(m_show.playlistB), new AddPlaylistSectionOp(Playlist::Start)), expected);
    QCOMPARE(controller.stack()->count(), 1);
    controller.stack()->undo();
    QVERIFY(!controller.editedPlaylist()->isSectionEnabled(Playlist::Start));
}

void tst_PlaylistEditOperations::removedSectionComesBackInOrder()
{
    // Fills the start section with three different actions, so that any order other than the
    // original one is noticed. Restored back to front, for example, it would read "media 9",
    // "delay 300", "media 7".
    editPlaylist(m_show.playlistB, [](Playlist *p) {
        p->enableSection(Playlist::Start);
        p->insertAction(ShowTest::mediaAction(7), Playlist::Start, quint32(-1));
        p->insertAction(delay(300), Playlist::Start, quint32(-1));
        p->insertAction(ShowTest::mediaAction(9), Playlist::Start, quint32(-1));
    });
    const QStringList start = {"media 7", "delay 300", "media 9"};
    QCOMPARE(describe(*stored(m_show.playlistB), Playlist::Start), start);
    QVERIFY(placeOperation<Playlist>(nullptr, qint32(m_show.playlistB), new RemovePlaylistSectionOp(Playlist::Start)));
    QVERIFY(!stored(m_show.playlistB)->isSectionEnabled(Playlist::Start));
    // The actions have to go together with the section. Disabling it alone would leave three of
    // them behind.
    QCOMPARE(stored(m_show.playlistB)->actionCount(Playlist::Start), 0);
    // The main section is checked after the removal and after the undo, to show that neither step
    // touches the actions of another section.
    QCOMPARE(describe(*stored(m_show.playlistB), Playlist::Main), QStringList{"media 8"});
    stack()->undo();
    QVERIFY(stored(m_show.playlistB)->isSectionEnabled(Playlist::Start));
    QCOMPARE(describe(*stored(m_show.playlistB), Playlist::Start), start);
    QCOMPARE(describe(*stored(m_show.playlistB), Playlist::Main), QStringList{"media 8"});
}

// Appending fixes the place once: other appends done and undone meanwhile do not move it.
void tst_PlaylistEditOperations::appendLandsAtTheSamePlace()
{
    DialogUndoController controller;
    controller.setEditedObject(Archive::ObjectTag(0, ShowArray::Playlist, m_show.playlistA));
    // The position -1 means the end. At the first execution the section has three actions, so this
    // one settles on place 3 and the next on place 4.
    QVERIFY(placeOperation<Playlist>(&controller, qint32(m_show.playlistA), new InsertPlayActionOp(delay(1), Playlist::Main, -1)));
    QVERIFY(placeOperation<Playlist>(&controller, qint32(m_show.playlistA), new InsertPlayActionOp(delay(2), Playlist::Main, -1)));
    const QStringList both = {"media 7", "delay 0", "media 8", "delay 1", "delay 2"};
    QCOMPARE(describe(*controller.editedPlaylist(), Playlist::Main), both);
    controller.stack()->undo();
    controller.stack()->undo();
    // Redoes only the first append. The section has three actions again, and mid(3) skips those to
    // leave the one just put back.
    controller.stack()->redo();
    QCOMPARE(describe(*controller.editedPlaylist(), Playlist::Main).mid(3), QStringList{"delay 1"});
    controller.stack()->redo();
    QCOMPARE(describe(*controller.editedPlaylist(), Playlist::Main), both);
}

// On the main stack the playlist may grow between undo and redo; the action still goes back to
// the place it was appended at, and undo takes exactly that action out.
void tst_PlaylistEditOperations::appendKeepsItsPlaceAfterAnotherEdit()
{
    QVERIFY(placeOperation<Playlist>(nullptr, qint32(m_show.playlistA), new InsertPlayActionOp(delay(1), Playlist::Main, -1)));
    stack()->undo();
    // This edit bypasses the undo stack, so the redo stays available. The new delay takes place 3,
    // the one the undone append had used.
    editPlaylist(m_show.playlistA, [](Playlist *p) { p->insertAction(delay(9), Playlist::Main, quint32(-1)); });
    // Inserts at place 3 again and pushes "delay 9" on to 4. Working out the end anew would place
    // the action behind "delay 9" instead.
    stack()->redo();
    QCOMPARE(describe(*stored(m_show.playlistA), Playlist::Main),
             (QStringList{"media 7", "delay 0", "media 8", "delay 1", "delay 9"}));
    // Removes the action at place 3, not the last one, which by now is the delay added by the
    // other edit.
    stack()->undo();
    QCOMPARE(describe(*stored(m_show.playlistA), Playlist::Main), (QStringList{"media 7", "delay 0", "media 8", "delay 9"}));
}

void tst_PlaylistEditOperations::swapMovesTheFirstToTheEnd()
{
    // Despite the name this is a move and not an exchange: the action at 0 goes to 2 and the
    // others shift forward. An exchange would give "media 8", "delay 0", "media 7".
    QVERIFY(placeOperation<Playlist>(nullptr, qint32(m_show.playlistA), new SwapPlayActionsOp(Playlist::Main, 0, 2)));
    QCOMPARE(describe(*stored(m_show.playlistA), Playlist::Main), (QStringList{"delay 0", "media 8", "media 7"}));
    stack()->undo();
    QCOMPARE(describe(*stored(m_show.playlistA), Playlist::Main), (QStringList{"media 7", "delay 0", "media 8"}));
    stack()->redo();
    QCOMPARE(describe(*stored(m_show.playlistA), Playlist::Main), (QStringList{"delay 0", "media 8", "media 7"}));
}

// Each row breaks one condition of an edit of playlist A (clip 7, a delay, clip 8; no start or
// end section); none reaches either stack.
void tst_PlaylistEditOperations::refusedEdits_data()
{
    QTest::addColumn<OperationBuild>("operation");
    QTest::addColumn<DialogBuild>("dialog");
    const OperationBuild none;
    const DialogBuild noDialog;
    QTest::newRow("remove a section that is off") << OperationBuild([] { return new RemovePlaylistSectionOp(Playlist::End); }) << noDialog;
    QTest::newRow("remove the main section") << OperationBuild([] { return new RemovePlaylistSectionOp(Playlist::Main); }) << noDialog;
    // The section holds three actions, so 3 is the place an append would take and 4 lies beyond
    // it. For the rows that address an existing action, the valid positions are 0 to 2 and 3 is
    // already too far.
    QTest::newRow("insert beyond the count") << OperationBuild([] { return new InsertPlayActionOp(delay(1), Playlist::Main, 4); }) << noDialog;
    QTest::newRow("insert into a section that is off") << OperationBuild([] { return new InsertPlayActionOp(delay(1), Playlist::Start, -1); }) << noDialog;
    QTest::newRow("swap with itself") << OperationBuild([] { return new SwapPlayActionsOp(Playlist::Main, 1, 1); }) << noDialog;
    QTest::newRow("swap beyond the section") << OperationBuild([] { return new SwapPlayActionsOp(Playlist::Main, 0, 3); }) << noDialog;
    QTest::newRow("set the kind it has") << OperationBuild([] { return new SetPlayActionsTypeOp(Playlist::Main, 1, PlayAction::Delay, QVariant()); }) << noDialog;
    // The first position is valid and only the added one is not. The operation has to be refused
    // as a whole, without changing the action at 0.
    QTest::newRow("set a kind beyond the section") << OperationBuild([] {
        auto *op = new SetPlayActionsTypeOp(Playlist::Main, 0, PlayAction::Delay, QVariant());
        op->addPosition(3);
        return op;
    }) << noDialog;
    // The kind comes from a helper and not from a fixed number, so the row need not change when a
    // kind is added.
    QTest::newRow("set an unknown kind") << OperationBuild([] {
        return new SetPlayActionsTypeOp(Playlist::Main, 0, ShowTest::firstUnknownPlayActionKind(), QVariant());
    }) << noDialog;
    // Position 1 holds the delay, and a media action is offered for it.
    QTest::newRow("replace with another kind") << none << DialogBuild([](DialogUndoController *c) {
        return new CommitEditedPlayActionsDCommand(c, Playlist::Main, 1, ShowTest::mediaAction(9), false);
    });
    QTest::newRow("replace beyond the section") << none << DialogBuild([](DialogUndoController *c) {
        return new CommitEditedPlayActionsDCommand(c, Playlist::Main, 3, ShowTest::mediaAction(9), true);
    });
    QTest::newRow("remove beyond the section") << none << DialogBuild([](DialogUndoController *c) {
        return new RemovePlayActionsDCommand(c, Playlist::Main, 3);
    });
    QTest::newRow("remove from a section that is off") << none << DialogBuild([](DialogUndoController *c) {
        return new RemovePlayActionsDCommand(c, Playlist::End, 0);
    });
    // Playlist A already shows the first panorama, so the command would change nothing.
    QTest::newRow("set the panorama it has") << none << DialogBuild([this](DialogUndoController *c) {
        return new SetPlaylistPanoramaDCommand(c, qint32(m_show.firstPanorama));
    });
}

void tst_PlaylistEditOperations::refusedEdits()
{
    QFETCH(OperationBuild, operation);
    QFETCH(DialogBuild, dialog);
    DialogUndoController controller;
    controller.setEditedObject(Archive::ObjectTag(0, ShowArray::Playlist, m_show.playlistA));
    const ShowSnapshot::Snapshot before = ShowSnapshot::take();
    // An operation is tried on both stacks, with a new object for each, because a refused one is
    // handed over just like an accepted one. A dialog command has only the controller to go to.
    if (operation) {
        QVERIFY(!placeOperation<Playlist>(nullptr, qint32(m_show.playlistA), operation()));
        QVERIFY(!placeOperation<Playlist>(&controller, qint32(m_show.playlistA), operation()));
    } else {
        QVERIFY(!controller.push(dialog(&controller)));
    }
    QCOMPARE(stack()->count(), 0);
    QCOMPARE(controller.stack()->count(), 0);
    // A refused edit must not mark the dialog's playlist as changed either.
    QCOMPARE(controller.pendingPlaylistChanges(), 0);
    QCOMPARE(ShowSnapshot::take().content(), before.content());
}

// A kind that one of the listed actions already has is still taken when another differs; the
// timeline takes the parameter as its mode.
void tst_PlaylistEditOperations::timelineTakesTheMode()
{
    // Position 0 is clip 7 and position 1 is a delay already. The change is accepted because of
    // the first one, while "set the kind it has" in refusedEdits_data lists only the delay and is
    // refused.
    auto *op = new SetPlayActionsTypeOp(Playlist::Main, 0, PlayAction::Delay, QVariant());
    op->addPosition(1);
    // The plural wording comes from the second position. The text is read before the operation is
    // handed over in the next line.
    QCOMPARE(op->text(), QStringLiteral("Set type of play actions"));
    QVERIFY(placeOperation<Playlist>(nullptr, qint32(m_show.playlistA), op));
    QCOMPARE(describe(*stored(m_show.playlistA), Playlist::Main), (QStringList{"delay 0", "delay 0", "media 8"}));
    // Clip 8 at position 2 becomes a timeline action with mode 1; the next call gives no
    // parameter, and its action gets the mode 0.
    QVERIFY(placeOperation<Playlist>(nullptr, qint32(m_show.playlistA),
                                     new SetPlayActionsTypeOp(Playlist::Main, 2, PlayAction::Timeline, QVariant(1u))));
    QVERIFY(placeOperation<Playlist>(nullptr, qint32(m_show.playlistA),
                                     new SetPlayActionsTypeOp(Playlist::Main, 1, PlayAction::Timeline, QVariant())));
    QCOMPARE(describe(*stored(m_show.playlistA), Playlist::Main), (QStringList{"delay 0", "timeline 0", "timeline 1"}));
}

// The type change makes every kind of action the registry knows, so none is refused.
void tst_PlaylistEditOperations::everyKindHasAMaker()
{
    int kinds = 0;
    for (const std::unique_ptr<PlayAction> &action : ShowTest::registeredPlayActions()) {
        // Goes straight to the function that makes the new action. It returns an object the caller
        // owns, so it is held here and freed at the end of each round.
        const std::unique_ptr<PlayAction> made(SetPlayActionsTypeOp::newAction(quint8(action->kind()), QVariant()));
        QVERIFY2(made, qPrintable(QStringLiteral("no maker for kind %1").arg(action->kind())));
        QCOMPARE(made->kind(), action->kind());
        ++kinds;
    }
    // Without this the test would pass for an empty registry, as the loop would never run.
    QVERIFY(kinds >= 6);
}

// On the main stack the location's clip usage and media resources follow the media actions:
// playlist A's panorama has two content instances.
void tst_PlaylistEditOperations::mainStackEditsKeepClipUsage()
{
    // Picks the clip and resource lines out of a snapshot and sorts them, so that the comparisons
    // do not depend on the order in which entries were added or removed.
    const auto usage = [] {
        QStringList lines = ShowSnapshot::take().content(false).filter(QRegularExpression("^(clip|resource) "));
        lines.sort();
        return lines;
    };
    const QString a = QString::number(m_show.playlistA);
    const QStringList before = usage();
    QVERIFY(before.contains(QStringLiteral("clip 7 playlist %1 count 1").arg(a)));
    QVERIFY(placeOperation<Playlist>(nullptr, qint32(m_show.playlistA), new InsertPlayActionOp(ShowTest::mediaAction(9), Playlist::Main, 0)));
    // Clip 9 now stands at 0 and clip 7 has moved to 1, so this turns clip 7 into a delay. The
    // playlist then plays clip 9, a delay, the old delay and clip 8.
    QVERIFY(placeOperation<Playlist>(nullptr, qint32(m_show.playlistA),
                                     new SetPlayActionsTypeOp(Playlist::Main, 1, PlayAction::Delay, QVariant())));
    const QStringList after = usage();
    QVERIFY(after.contains(QStringLiteral("clip 9 playlist %1 count 1").arg(a)));
    QVERIFY(!after.join('\n').contains(QStringLiteral("clip 7 playlist %1").arg(a)));
    // Two lines are expected for one media action, one for each content instance of the panorama.
    // For clip 7 both must be gone.
    QCOMPARE(after.filter(QRegularExpression(QStringLiteral("^resource %1 \\d+ \\d+ clip 9$").arg(a))).size(), 2);
    QCOMPARE(after.filter(QRegularExpression(QStringLiteral("^resource %1 \\d+ \\d+ clip 7$").arg(a))).size(), 0);
    // Undoes the type change first and then the insert; the complete list is compared, so clip 8
    // is covered too.
    stack()->undo();
    stack()->undo();
    QCOMPARE(usage(), before);
}

// A playlist without a name is known by its number: clearing the copy's name gives it the
// number the dialog shows for the playlist, naming it again takes the number away; the
// location's numbers stay as they were.
void tst_PlaylistEditOperations::clearingTheNameHandsANumber()
{
    // Gives playlist B the state of a named playlist by hand: a name, no number, and its number 2
    // released. This happens before setEditedObject(), so that the copy starts out from it.
    ShowTest::edit([&] {
        const Archive::ObjectPtr<Playlist> p = Archive::editObject(ShowArray::Playlist, m_show.playlistB, 0);
        p->setName(QStringLiteral("Late"));
        p->setNumber(0);
        VeskOperations::releaseNumber(ShowArray::Playlist, 2);
    });
    DialogUndoController controller;
    controller.setEditedObject(Archive::ObjectTag(0, ShowArray::Playlist, m_show.playlistB));
    const quint32 shown = controller.playlistNumber();
    QVERIFY(shown != 0);
    const ShowSnapshot::Snapshot location = ShowSnapshot::take();
    // The pointer is kept through all the steps below, so the commands must change the working
    // copy in place and not replace it.
    const Playlist *copy = controller.editedPlaylist();
    QVERIFY(controller.push(new RenamePlaylistDCommand(&controller, QString())));
    QCOMPARE(copy->name(), QString());
    QCOMPARE(copy->number(), shown);
    // The second rename stays a step of its own and does not merge with the first. The two undos
    // below rely on this to pass through the empty name on the way back to "Late".
    QVERIFY(controller.push(new RenamePlaylistDCommand(&controller, QStringLiteral("Again"))));
    QCOMPARE(copy->name(), QStringLiteral("Again"));
    QCOMPARE(copy->number(), 0u);
    controller.stack()->undo();
    QCOMPARE(copy->name(), QString());
    QCOMPARE(copy->number(), shown);
    controller.stack()->undo();
    QCOMPARE(copy->name(), QStringLiteral("Late"));
    QCOMPARE(copy->number(), 0u);
    // Clearing the name again has to give the same number as the first time, not a newly chosen
    // one.
    controller.stack()->redo();
    QCOMPARE(copy->number(), shown);
    // The number was only shown in the dialog and never claimed, so the numbers of the location
    // must be the same as before the first rename.
    QCOMPARE(ShowSnapshot::take().content(), location.content());
}

void tst_PlaylistEditOperations::renameToTheSameNameIsRefused()
{
    DialogUndoController controller;
    controller.setEditedObject(Archive::ObjectTag(0, ShowArray::Playlist, m_show.playlistA));
    // Both empty: playlist A has no name.
    QVERIFY(!controller.push(new RenamePlaylistDCommand(&controller, QString())));
    QVERIFY(controller.push(new RenamePlaylistDCommand(&controller, QStringLiteral("Dusk"))));
    // Compared with the name in the copy, not with the stored one, which is still empty at this
    // point.
    QVERIFY(!controller.push(new RenamePlaylistDCommand(&controller, QStringLiteral("Dusk"))));
    QCOMPARE(controller.stack()->count(), 1);
    QCOMPARE(controller.pendingPlaylistChanges(), 1);
}

// Without a working copy nothing can be edited, and push drops the commands.
void tst_PlaylistEditOperations::dialogCommandsNeedACopy()
{
    // setEditedObject() is left out on purpose. The commands are still constructed with this
    // controller, so their constructors have to cope with a missing copy.
    DialogUndoController controller;
    QVERIFY(!controller.push(new CommitEditedPlayActionsDCommand(&controller, Playlist::Main, 0, delay(1), true)));
    QVERIFY(!controller.push(new RemovePlayActionsDCommand(&controller, Playlist::Main, 0)));
    QVERIFY(!controller.push(new RenamePlaylistDCommand(&controller, QStringLiteral("Dusk"))));
    QVERIFY(!controller.push(new SetPlaylistPanoramaDCommand(&controller, qint32(m_show.secondPanorama))));
    // Playlist A exists and would accept this section on the main stack. With a controller given,
    // the operation must be refused and not fall back to the stored playlist.
    QVERIFY(!placeOperation<Playlist>(&controller, qint32(m_show.playlistA), new AddPlaylistSectionOp(Playlist::Start)));
    QCOMPARE(controller.stack()->count(), 0);
}

QTEST_MAIN(tst_PlaylistEditOperations)
#include "tst_playlisteditoperations.moc"
