/*
 * Checks the undoable property commands in both forms: the main form, which changes the stored
 * show, and the dialog form, which changes the copy held by a DialogUndoController. Test rows
 * carry functions that build a command; roundTrip calls them once init() has opened a show, then
 * pushes, undoes and redoes the result and compares states. Other tests cover which objects a
 * command records, when neighbouring commands become one undo step, and how setting one kind of
 * schedule end switches the end mode. The tests share m_show and the stack of the single
 * UndoController, whose count they expect to start at zero.
 */
#include "commands/dialogundocontroller.h"
#include "commands/propertyaccess.h"
#include "commands/setpropertycommand.h"
#include "commands/setpropertydialogcommand.h"
#include "commands/undocontroller.h"
#include "lx_objects/objectfolder.h"
#include "showfixture.h"

#include "lx_objects/locationdata.h"

#include "commandroundtrip.h"

#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

using namespace Vesk;
using namespace PropertyAccess;

namespace {

using MainBuild = std::function<ArchiveCommand *(const ShowFixture &)>;
using DialogBuild = std::function<DialogCommand *(DialogUndoController *)>;
using PrepareSchedule = std::function<void(Schedule *)>;
using Observe = std::function<QString(const Archive::ObjectBase *)>;

// Turns object ids into the set that makeSetPropertyCommand takes when one command is to change
// several objects. The order of the list has no meaning and a repeated id sets the same bit again,
// so {A, B} and {B, A, B} describe the same objects.
bitvector ids(std::initializer_list<Archive::ObjectId> list)
{
    bitvector set(64);
    for (const Archive::ObjectId id : list)
        set.set(id);
    return set;
}

// The event is the same in each value made here, so two results differ in their offset alone:
// sunset(15) and sunset(-20) lie 35 minutes apart. The offset may be negative.
Schedule::AstroTime sunset(qint32 offset)
{
    Schedule::AstroTime t;
    t.event = 2;
    t.offsetMinutes = offset;
    return t;
}

// The value for the preview location row. It has to differ from the location the show already
// holds, because a command that sets the current value is not pushed and roundTrip would then fail
// at its push.
LocationData elsewhere()
{
    LocationData d;
    d.name = QStringLiteral("Elsewhere");
    d.gmtOffset = 60;
    return d;
}

// Constant ids, unlike the playlist and schedule ids that come from the fixture, so a row can name
// these objects without asking it.
const Archive::ObjectId Override = FixedObject::OverrideProperties;
const Archive::ObjectId ViewState = FixedObject::ScheduleViewState;

// Looks the playlist up again on each call, in database 0. The tests call it anew after a push,
// undo or redo instead of keeping a pointer, so they compare what is stored at that moment.
Archive::ObjectPtr<Playlist> playlist(Archive::ObjectId id)
{
    return Archive::findObject(ShowArray::Playlist, id, 0);
}

} // namespace

// addColumn and QFETCH need these types registered with Qt's meta-type system. The macro has to
// stand at global scope, so it comes after the unnamed namespace is closed.
Q_DECLARE_METATYPE(MainBuild)
Q_DECLARE_METATYPE(DialogBuild)
Q_DECLARE_METATYPE(PrepareSchedule)
Q_DECLARE_METATYPE(Observe)

class tst_SetPropertyCommand : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void roundTrip_data();
    void roundTrip();
    void onlyChangedObjectsAreRecorded();
    void currentValuePushesNothing();
    void mergesAndItsStops();
    void renamesStayTwoSteps();
    void dialogAndMainIdsDiffer();
    void scheduleEndSettersSwitchTheEndMode();
    void undoRestoresTheWholeEnd_data();
    void undoRestoresTheWholeEnd();

private:
    // Returns whether the command could run and was pushed. False is the expected answer when the
    // property already has the requested value.
    bool push(ArchiveCommand *command);
    // The stack belongs to a process-wide instance and not to this object, so commands left on it
    // by one test would upset the counts in the next.
    QUndoStack *stack() const { return UndoController::instance()->stack(); }
    ShowFixture m_show;
};

void tst_SetPropertyCommand::init()
{
    m_show.open();
}

void tst_SetPropertyCommand::cleanup()
{
    ShowFixture::close();
}

bool tst_SetPropertyCommand::push(ArchiveCommand *command)
{
    return ShowTest::pushIfExecutable(command);
}

// One row per property; the dialog form where the property is edited in an editor dialog too.
void tst_SetPropertyCommand::roundTrip_data()
{
    // The columns hold builders and not finished commands because Qt Test calls this function
    // before init(): no show is open yet, and the ids are read from the fixture when roundTrip
    // calls the builder. An empty "main" or "dialog" function leaves that form out for the row.
    QTest::addColumn<MainBuild>("main");
    QTest::addColumn<DialogBuild>("dialog");
    // Where undo does not give back the stored form byte for byte, what must come back instead:
    // undoing the loop leaves the closing jump's slot free at the end of the slots, and the
    // until date is stored only for a repeating schedule. Empty: the stored form.
    QTest::addColumn<Observe>("observe");
    // An empty std::function tests as false, which makes roundTrip skip the dialog part.
    const DialogBuild none;
    using OP = OverrideProperties;

    // The last argument says whether the command may merge with the one before it. Names pass
    // false, so two renames in a row stay two undo steps, as renamesStayTwoSteps checks; most
    // other rows pass true.
    QTest::newRow("folder name") << MainBuild([](const ShowFixture &) {
        return makeSetPropertyCommand(FixedObject::MediaLibraryRoot, QString("Clips"), &folderName, &setFolderName, "Set Folder Name", false);
    }) << none << Observe();
    QTest::newRow("panorama name") << MainBuild([](const ShowFixture &s) {
        return makeSetPropertyCommand(s.firstPanorama, QString("Hall"), &panoramaName, &setPanoramaName, "Set Panorama Name", false);
    }) << none << Observe();
    // One command for two playlists: the round trip then also shows that undo gives both of them
    // back their former state.
    QTest::newRow("playlist background") << MainBuild([](const ShowFixture &s) {
        return makeSetPropertyCommand(ids({s.playlistA, s.playlistB}), 0xff102030u, &playlistBackgroundColour, &setPlaylistBackgroundColour, "Set Playlist Background Colour", true);
    }) << none << Observe();
    QTest::newRow("playlist text colour") << MainBuild([](const ShowFixture &s) {
        return makeSetPropertyCommand(ids({s.playlistA, s.playlistB}), 0xff405060u, &playlistTextColour, &setPlaylistTextColour, "Set Playlist Text Colour", true);
    }) << none << Observe();
    QTest::newRow("override columns") << MainBuild([](const ShowFixture &) {
        return makeSetPropertyCommand(Override, (unsigned char)7, &overrideColumnCount, &setOverrideColumnCount, "Set Override View Column Count", true);
    }) << none << Observe();
    QTest::newRow("override spacing") << MainBuild([](const ShowFixture &) {
        return makeSetPropertyCommand(Override, (unsigned char)9, &overrideGridSpacing, &setOverrideGridSpacing, "Set Override View Grid Spacing", true);
    }) << none << Observe();
    QTest::newRow("override rows") << MainBuild([](const ShowFixture &) {
        return makeSetPropertyCommand(Override, (unsigned char)11, &overrideRowCount, &setOverrideRowCount, "Set Override View Row Count", true);
    }) << none << Observe();
    QTest::newRow("override background") << MainBuild([](const ShowFixture &) {
        return makeSetPropertyCommand(Override, 0xff010203u, &overrideBackgroundColour, &setOverrideBackgroundColour, "Set Override View Background Colour", true);
    }) << none << Observe();
    QTest::newRow("override background text") << MainBuild([](const ShowFixture &) {
        return makeSetPropertyCommand(Override, 0xff040506u, &overrideBackgroundTextColour, &setOverrideBackgroundTextColour, "Set Override View Background Text Colour", true);
    }) << none << Observe();
    QTest::newRow("override font size") << MainBuild([](const ShowFixture &) {
        return makeSetPropertyCommand(Override, 31u, &overrideFontSize, &setOverrideFontSize, "Set Override View Font Size", true);
    }) << none << Observe();
    QTest::newRow("override footer font size") << MainBuild([](const ShowFixture &) {
        return makeSetPropertyCommand(Override, 29u, &overrideFooterFontSize, &setOverrideFooterFontSize, "Set Override View Footer Font Size", true);
    }) << none << Observe();
    QTest::newRow("override sort") << MainBuild([](const ShowFixture &) {
        return makeSetPropertyCommand(Override, OP::User, &overridePlaylistSort, &setOverridePlaylistSort, "Set Playlist Sort", false);
    }) << none << Observe();
    // Reads the current flag and asks for its opposite, so the command is a real change whatever
    // the show starts with. This works because the lambda runs with the show already open.
    QTest::newRow("override master status") << MainBuild([](const ShowFixture &) {
        const bool shown = Archive::ObjectPtr<OP>(Archive::findObject(ShowArray::Misc, Override, 0))->isMasterStatusVisible();
        return makeSetPropertyCommand(Override, !shown, &overrideMasterStatusVisible, &setOverrideMasterStatusVisible, "Set Override View Master Status Visibility", false);
    }) << none << Observe();
    QTest::newRow("loop") << MainBuild([](const ShowFixture &s) {
        return makeSetPropertyCommand(s.playlistA, true, &playlistLoop, &setPlaylistLoop, "Set loop behaviour", true);
    }) << DialogBuild([](DialogUndoController *c) {
        return makeSetPropertyDialogCommand(c, true, &playlistLoop, &setPlaylistLoop, "Set loop behaviour", true);
    }) << Observe([](const Archive::ObjectBase *o) {
        // The cast relies on roundTrip passing a playlist to rows whose tag does not mark them as
        // schedule rows, which holds for "loop".
        const auto *p = static_cast<const Playlist *>(o);
        // Builds a text from the loop flag and the kinds of the actions in their order, so a free
        // slot at the end does not count as a difference. With kinds 3 and 4 in a looping playlist
        // the text is "loop 1 plays 3 4".
        QStringList kinds;
        for (const quint32 id : p->actionIds(Playlist::All))
            kinds << QString::number(int(p->action(id)->kind()));
        return QStringLiteral("loop %1 plays %2").arg(p->isLooping()).arg(kinds.join(' '));
    });
    QTest::newRow("override visibility") << MainBuild([](const ShowFixture &s) {
        return makeSetPropertyCommand(s.playlistA, true, &playlistShownOnOverride, &setPlaylistShownOnOverride, "Set playlist override visibility", true);
    }) << DialogBuild([](DialogUndoController *c) {
        return makeSetPropertyDialogCommand(c, true, &playlistShownOnOverride, &setPlaylistShownOnOverride, "Set playlist override visibility", true);
    }) << Observe();
    QTest::newRow("priority") << MainBuild([](const ShowFixture &s) {
        return makeSetPropertyCommand(s.playlistA, Playlist::AboveNormal, &playlistPriority, &setPlaylistPriority, "Set playlist priority", true);
    }) << DialogBuild([](DialogUndoController *c) {
        return makeSetPropertyDialogCommand(c, Playlist::AboveNormal, &playlistPriority, &setPlaylistPriority, "Set playlist priority", true);
    }) << Observe();
    QTest::newRow("playlist colour") << MainBuild([](const ShowFixture &s) {
        return makeSetPropertyCommand(s.playlistA, 5u, &playlistColour, &setPlaylistColour, "Set playlist colour", true);
    }) << DialogBuild([](DialogUndoController *c) {
        return makeSetPropertyDialogCommand(c, 5u, &playlistColour, &setPlaylistColour, "Set playlist colour", true);
    }) << Observe();
    QTest::newRow("fade") << MainBuild([](const ShowFixture &s) {
        return makeSetPropertyCommand(s.playlistA, 750, &playlistFade, &setPlaylistFade, "Set playlist fade", true);
    }) << DialogBuild([](DialogUndoController *c) {
        return makeSetPropertyDialogCommand(c, 750, &playlistFade, &setPlaylistFade, "Set playlist fade", true);
    }) << Observe();
    QTest::newRow("schedule duration") << MainBuild([](const ShowFixture &s) {
        return makeSetPropertyCommand(s.schedule, 120u, &scheduleDuration, &setScheduleDuration, "Set schedule duration", true);
    }) << DialogBuild([](DialogUndoController *c) {
        return makeSetPropertyDialogCommand(c, 120u, &scheduleDuration, &setScheduleDuration, "Set schedule duration", true);
    }) << Observe();
    QTest::newRow("astronomical end") << MainBuild([](const ShowFixture &s) {
        return makeSetPropertyCommand(s.schedule, sunset(15), &scheduleAstronomicalEnd, &setScheduleAstronomicalEnd, "Set schedule astronomical end", true);
    }) << DialogBuild([](DialogUndoController *c) {
        return makeSetPropertyDialogCommand(c, sunset(15), &scheduleAstronomicalEnd, &setScheduleAstronomicalEnd, "Set schedule astronomical end", true);
    }) << Observe();
    // The builders capture this date, and the end time further down, by value: they run after this
    // function has returned, when a reference would point to a dead local.
    const QDate until(2027, 1, 31);
    QTest::newRow("until date") << MainBuild([until](const ShowFixture &s) {
        return makeSetPropertyCommand(s.schedule, until, &scheduleUntilDate, &setScheduleUntilDate, "Set recurrence end date", true);
    }) << DialogBuild([until](DialogUndoController *c) {
        return makeSetPropertyDialogCommand(c, until, &scheduleUntilDate, &setScheduleUntilDate, "Set recurrence end date", true);
    }) << Observe([](const Archive::ObjectBase *o) {
        // An invalid date gives an empty text, so a schedule without an until date can be compared
        // too; after the command the text is "2027-01-31".
        return static_cast<const Schedule *>(o)->untilDate().toString(Qt::ISODate);
    });
    // Given in UTC so that the stored value does not depend on the time zone of the machine
    // running the test.
    const QDateTime end(QDate(2026, 3, 1), QTime(11, 30), Qt::UTC);
    QTest::newRow("end time") << MainBuild([end](const ShowFixture &s) {
        return makeSetPropertyCommand(s.schedule, end, &scheduleEndTime, &setScheduleEndTime, "Set schedule end time", true);
    }) << DialogBuild([end](DialogUndoController *c) {
        return makeSetPropertyDialogCommand(c, end, &scheduleEndTime, &setScheduleEndTime, "Set schedule end time", true);
    }) << Observe();
    // The empty MainBuild makes roundTrip test the dialog form alone. The id 1 must not be the
    // playlist the schedule already plays, or the push would be refused.
    QTest::newRow("schedule playlist") << MainBuild() << DialogBuild([](DialogUndoController *c) {
        return makeSetPropertyDialogCommand(c, 1u, &schedulePlaylist, &setSchedulePlaylist, "", false);
    }) << Observe();
    QTest::newRow("preview location") << MainBuild([](const ShowFixture &) {
        return makeSetPropertyCommand(ViewState, elsewhere(), &previewLocation, &setPreviewLocation, "Set Preview Locale", true);
    }) << none << Observe();
}

void tst_SetPropertyCommand::roundTrip()
{
    QFETCH(MainBuild, main);
    QFETCH(DialogBuild, dialog);
    QFETCH(Observe, observe);
    // Without an observer the stored bytes are compared, which covers the whole object and not
    // just the property that was set.
    const bool exact = !observe;
    const QString tag = QTest::currentDataTag();
    // The tag decides which object the row works on, so the wording of a new row matters.
    // "schedule duration", "astronomical end" and "until date" select the schedule, "fade" the
    // playlist. The text "end" counts anywhere in the tag: a playlist row called "blend" would be
    // given the schedule by mistake.
    const bool isSchedule = tag.startsWith("schedule") || tag.contains("end") || tag.startsWith("until");
    // The dialog form first: it must leave the location alone.
    if (dialog) {
        DialogUndoController controller;
        if (isSchedule)
            controller.setEditedObject(Archive::ObjectTag(0, ShowArray::Schedule, m_show.schedule));
        else
            controller.setEditedObject(Archive::ObjectTag(0, ShowArray::Playlist, m_show.playlistA));
        // Place for the file path that storedBytes asks for; the directory is deleted when this
        // block ends.
        QTemporaryDir dir;
        const auto copyBytes = [&] {
            // The copy is fetched from the controller on each call, so no pointer is kept across
            // an undo or redo. The cast gives both branches of the conditional a common type,
            // which two unrelated derived pointers would not have.
            Archive::ObjectBase *copy = isSchedule ? static_cast<Archive::ObjectBase *>(controller.editedSchedule())
                                                   : controller.editedPlaylist();
            return ShowSnapshot::storedBytes(*copy, dir.filePath("copy"));
        };
        // Taken before the first dialog command, for the comparison at the end of the block.
        const ShowSnapshot::Snapshot location = ShowSnapshot::take();
        const auto copyState = [&] {
            return exact ? copyBytes()
                         : observe(isSchedule ? static_cast<Archive::ObjectBase *>(controller.editedSchedule())
                                              : controller.editedPlaylist());
        };
        const QString before = copyState();
        QVERIFY(controller.push(dialog(&controller)));
        const QString afterDo = copyState();
        // Without a visible change the undo check below would pass even for a command that does
        // nothing.
        QVERIFY(afterDo != before);
        controller.stack()->undo();
        QCOMPARE(copyState(), before);
        controller.stack()->redo();
        QCOMPARE(copyState(), afterDo);
        // At this point the change has been redone and is in force on the copy, so an equal
        // snapshot shows that neither push, undo nor redo reached the stored show.
        QCOMPARE(ShowSnapshot::take().content(), location.content());
    }
    // A failing QVERIFY inside the lambda returns from the lambda and not from the test function,
    // but the test is still marked as failed.
    if (main && exact) {
        ShowSnapshot::verifyRoundTrip(ShowSnapshot::roundTrip(stack(), [&] { QVERIFY(push(main(m_show))); }));
    } else if (main) {
        const auto state = [&] {
            // The pointer from get() is valid until the end of the full expression, as long as the
            // temporary ObjectPtr lives. That covers the call to observe, which returns a text of
            // its own and must not keep the pointer.
            return observe(isSchedule ? Archive::findObject(ShowArray::Schedule, m_show.schedule, 0).get()
                                      : Archive::findObject(ShowArray::Playlist, m_show.playlistA, 0).get());
        };
        const QString before = state();
        QVERIFY(push(main(m_show)));
        const QString afterDo = state();
        QVERIFY(afterDo != before);
        stack()->undo();
        QCOMPARE(state(), before);
        stack()->redo();
        QCOMPARE(state(), afterDo);
    }
}

// A command for several objects records just those whose value differs. Playlist B is given the
// target colour beforehand, so of A, B and the third playlist B alone has nothing to change.
void tst_SetPropertyCommand::onlyChangedObjectsAreRecorded()
{
    Archive::ObjectId third = Archive::NoObject;
    // These two edits go through ShowTest::edit and not through push, so the stack()->undo() below
    // takes back the colour command and not the preparation.
    ShowTest::edit([&] { third = m_show.addPlaylist(3, {}); });
    ShowTest::edit([&] { Archive::ObjectPtr<Playlist>(Archive::editObject(ShowArray::Playlist, m_show.playlistB, 0))->setButtonBackgroundColour(0xff00ff00); });
    // Read after B has been coloured, so that the comparison at the end covers the command and its
    // undo but not the preparation.
    const quint32 beforeB = playlist(m_show.playlistB).sequence();
    auto *command = makeSetPropertyCommand(ids({m_show.playlistA, m_show.playlistB, third}), 0xff00ff00u,
                                           &playlistBackgroundColour, &setPlaylistBackgroundColour,
                                           "Set Playlist Background Colour", true);
    // The ids are settled when the command is built, before any push: A and the third playlist
    // stay, B has dropped out.
    QCOMPARE(command->objectIds(), (std::vector<Archive::ObjectId>{m_show.playlistA, third}));
    QCOMPARE(command->text(), QStringLiteral("Set Playlist Background Colour"));
    QVERIFY(push(command));
    stack()->undo();
    QCOMPARE(playlist(m_show.playlistA)->buttonBackgroundColour(), 0xffffffffu);
    QCOMPARE(playlist(third)->buttonBackgroundColour(), 0xffffffffu);
    // B keeps the colour from the preparation. An undo that treated the whole requested set alike
    // would have reset it to the white of the other two.
    QCOMPARE(playlist(m_show.playlistB)->buttonBackgroundColour(), 0xff00ff00u);
    QCOMPARE(playlist(m_show.playlistB).sequence(), beforeB);
}

void tst_SetPropertyCommand::currentValuePushesNothing()
{
    // The requested fade is the one just read from the playlist, so no object is left to change
    // and the command is refused before it reaches the stack.
    QVERIFY(!push(makeSetPropertyCommand(m_show.playlistA, playlist(m_show.playlistA)->fade(), &playlistFade,
                                         &setPlaylistFade, "Set playlist fade", true)));
    QCOMPARE(stack()->count(), 0);
    DialogUndoController controller;
    controller.setEditedObject(Archive::ObjectTag(0, ShowArray::Playlist, m_show.playlistA));
    // The dialog form compares with the value in the edited copy, which is why the fade is read
    // from the controller here and not from the stored playlist.
    QVERIFY(!controller.push(makeSetPropertyDialogCommand(&controller, controller.editedPlaylist()->fade(), &playlistFade,
                                                          &setPlaylistFade, "Set playlist fade", true)));
    QCOMPARE(controller.stack()->count(), 0);
}

void tst_SetPropertyCommand::mergesAndItsStops()
{
    // The merge key argument is left at its default, so commands built here can differ from each
    // other in the objects and the value alone.
    const auto fade = [&](const bitvector &set, int ms) {
        return push(makeSetPropertyCommand(set, ms, &playlistFade, &setPlaylistFade, "Set playlist fade", true));
    };
    const qint32 original = playlist(m_show.playlistA)->fade();
    QVERIFY(fade(ids({m_show.playlistA}), 100));
    QVERIFY(fade(ids({m_show.playlistA}), 200));
    // The fades to 100 and 200 have become one step. Undo therefore goes back past 100 to the
    // original value, and redo goes straight to 200.
    QCOMPARE(stack()->count(), 1);
    stack()->undo();
    QCOMPARE(playlist(m_show.playlistA)->fade(), original);
    stack()->redo();
    QCOMPARE(playlist(m_show.playlistA)->fade(), 200);

    // Another property in between.
    QVERIFY(push(makeSetPropertyCommand(m_show.playlistA, 3u, &playlistColour, &setPlaylistColour, "Set playlist colour", true)));
    QVERIFY(fade(ids({m_show.playlistA}), 300));
    // The stack now holds fade, colour, fade. QUndoStack offers a new command to the one on top
    // alone, so the fade to 300 cannot reach the earlier fade below the colour.
    QCOMPARE(stack()->count(), 3);
    // Another set of objects.
    QVERIFY(fade(ids({m_show.playlistA, m_show.playlistB}), 400));
    // The top step covers A and the new one A and B. Merged, the step would have no former value
    // for B to restore.
    QCOMPARE(stack()->count(), 4);
    // Another merge key.
    QVERIFY(push(makeSetPropertyCommand(ids({m_show.playlistA, m_show.playlistB}), 500, &playlistFade, &setPlaylistFade,
                                        "Set playlist fade", true, 7)));
    // Same property and same two playlists as the step before; the key 7 is what keeps them apart.
    QCOMPARE(stack()->count(), 5);

    // The dialog form merges the same way.
    DialogUndoController controller;
    controller.setEditedObject(Archive::ObjectTag(0, ShowArray::Playlist, m_show.playlistB));
    // Playlist B has a stored fade of 500 by now, from the step above, so 10 and 20 are both real
    // changes and the undo has to bring the copy back to 500 in one step.
    const int dialogOriginal = controller.editedPlaylist()->fade();
    for (const int ms : {10, 20})
        QVERIFY(controller.push(makeSetPropertyDialogCommand(&controller, ms, &playlistFade, &setPlaylistFade, "Set playlist fade", true)));
    QCOMPARE(controller.stack()->count(), 1);
    controller.stack()->undo();
    QCOMPARE(controller.editedPlaylist()->fade(), dialogOriginal);
}

void tst_SetPropertyCommand::renamesStayTwoSteps()
{
    // The last argument is false here. Two commands for the same object and property, pushed one
    // after the other, then remain separate, and one undo leads to "One" and not to the name the
    // show came with.
    for (const char *name : {"One", "Two"})
        QVERIFY(push(makeSetPropertyCommand(m_show.firstPanorama, QString(name), &panoramaName, &setPanoramaName, "Set Panorama Name", false)));
    QCOMPARE(stack()->count(), 2);
    stack()->undo();
    QCOMPARE(Archive::ObjectPtr<Panorama>(Archive::findObject(ShowArray::Panorama, m_show.firstPanorama, 0))->name(), QStringLiteral("One"));
}

// QUndoStack tries to merge two commands when their ids are equal and not -1. Different ids for
// the two forms of a property keep a command that writes to the show from being merged with one
// that writes to a dialog's copy.
void tst_SetPropertyCommand::dialogAndMainIdsDiffer()
{
    DialogUndoController controller;
    controller.setEditedObject(Archive::ObjectTag(0, ShowArray::Playlist, m_show.playlistA));
    // None of these commands is pushed, so the test keeps ownership. The controller is declared
    // first and therefore outlives the dialog command that was built with it.
    std::unique_ptr<ArchiveCommand> main(makeSetPropertyCommand(m_show.playlistA, 5, &playlistFade, &setPlaylistFade, "", true));
    std::unique_ptr<DialogCommand> dialog(makeSetPropertyDialogCommand(&controller, 5, &playlistFade, &setPlaylistFade, "", true));
    std::unique_ptr<ArchiveCommand> other(makeSetPropertyCommand(m_show.playlistA, 5u, &playlistColour, &setPlaylistColour, "", true));
    QVERIFY(main->id() >= 0);
    QVERIFY(main->id() != dialog->id());
    QVERIFY(other->id() != dialog->id());
}

void tst_SetPropertyCommand::scheduleEndSettersSwitchTheEndMode()
{
    // A plain object outside any database: the getters and setters are called directly, without a
    // command around them.
    Schedule s;
    s.setEndMode(Schedule::FixedEnd);
    s.setFixedEnd(QDateTime(QDate(2026, 1, 1), QTime(1, 0), Qt::UTC));
    s.setDurationSeconds(99);
    // The getters report a value just for the mode in force. The 99 seconds are still in the
    // schedule, but with a fixed end the duration reads as 0 and the astronomical end as clock
    // time without offset.
    QCOMPARE(scheduleDuration(&s).value, 0u);
    QCOMPARE(scheduleAstronomicalEnd(&s).value.event, quint8(Schedule::ClockTime));
    QCOMPARE(scheduleAstronomicalEnd(&s).value.offsetMinutes, 0);
    setScheduleAstronomicalEnd(&s, sunset(-10));
    QCOMPARE(s.endMode(), quint8(Schedule::AstronomicalEnd));
    // Switching to an astronomical end also clears the fixed end. Undo could not rebuild it from
    // the property's old value alone, so the whole end has to be remembered.
    QVERIFY(!s.fixedEnd().isValid());
    QVERIFY(scheduleAstronomicalEnd(&s).value == sunset(-10));
    setScheduleDuration(&s, 45);
    QCOMPARE(s.endMode(), quint8(Schedule::Duration));
    QCOMPARE(scheduleDuration(&s).value, 45u);
    setScheduleEndTime(&s, QDateTime(QDate(2026, 1, 2), QTime(3, 0), Qt::UTC));
    QCOMPARE(s.endMode(), quint8(Schedule::FixedEnd));
}

// Each end setter switches the end mode; undo on either stack puts back the whole end the
// schedule had, its mode, fixed end, duration and astronomical end.
void tst_SetPropertyCommand::undoRestoresTheWholeEnd_data()
{
    // "prepare" puts the schedule into its starting mode, and "mode" is the end mode expected once
    // the command has run. Both builders of a row set the same value, since the test compares
    // their results with each other.
    QTest::addColumn<PrepareSchedule>("prepare");
    QTest::addColumn<MainBuild>("main");
    QTest::addColumn<DialogBuild>("dialog");
    QTest::addColumn<int>("mode");
    // Besides the duration in force this leaves an astronomical end in the schedule that is not in
    // use. The other two preparations do the same with an unused duration or fixed end, so that an
    // undo restoring the active value alone would be noticed.
    const PrepareSchedule byDuration = [](Schedule *s) {
        s->setEndMode(Schedule::Duration);
        s->setDurationSeconds(90);
        s->setEnd(sunset(5));
    };
    const PrepareSchedule byFixedEnd = [](Schedule *s) {
        s->setEndMode(Schedule::FixedEnd);
        s->setFixedEnd(QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC));
        s->setDurationSeconds(77);
    };
    const PrepareSchedule byAstronomicalEnd = [](Schedule *s) {
        s->setEndMode(Schedule::AstronomicalEnd);
        s->setEnd(sunset(-20));
        s->setFixedEnd(QDateTime(QDate(2026, 3, 2), QTime(1, 0), Qt::UTC));
    };
    const QDateTime end(QDate(2026, 3, 1), QTime(11, 30), Qt::UTC);
    const MainBuild astronomical = [](const ShowFixture &f) {
        return makeSetPropertyCommand(f.schedule, sunset(15), &scheduleAstronomicalEnd, &setScheduleAstronomicalEnd, "Set schedule astronomical end", true);
    };
    const DialogBuild astronomicalD = [](DialogUndoController *c) {
        return makeSetPropertyDialogCommand(c, sunset(15), &scheduleAstronomicalEnd, &setScheduleAstronomicalEnd, "Set schedule astronomical end", true);
    };
    const MainBuild endTime = [end](const ShowFixture &f) {
        return makeSetPropertyCommand(f.schedule, end, &scheduleEndTime, &setScheduleEndTime, "Set schedule end time", true);
    };
    const DialogBuild endTimeD = [end](DialogUndoController *c) {
        return makeSetPropertyDialogCommand(c, end, &scheduleEndTime, &setScheduleEndTime, "Set schedule end time", true);
    };
    const MainBuild duration = [](const ShowFixture &f) {
        return makeSetPropertyCommand(f.schedule, 300u, &scheduleDuration, &setScheduleDuration, "Set schedule duration", true);
    };
    const DialogBuild durationD = [](DialogUndoController *c) {
        return makeSetPropertyDialogCommand(c, 300u, &scheduleDuration, &setScheduleDuration, "Set schedule duration", true);
    };
    QTest::newRow("astronomical end on a duration") << byDuration << astronomical << astronomicalD << int(Schedule::AstronomicalEnd);
    QTest::newRow("end time on a duration") << byDuration << endTime << endTimeD << int(Schedule::FixedEnd);
    QTest::newRow("end time on an astronomical end") << byAstronomicalEnd << endTime << endTimeD << int(Schedule::FixedEnd);
    QTest::newRow("duration on a fixed end") << byFixedEnd << duration << durationD << int(Schedule::Duration);
    QTest::newRow("astronomical end on a fixed end") << byFixedEnd << astronomical << astronomicalD << int(Schedule::AstronomicalEnd);
}

void tst_SetPropertyCommand::undoRestoresTheWholeEnd()
{
    QFETCH(PrepareSchedule, prepare);
    QFETCH(MainBuild, main);
    QFETCH(DialogBuild, dialog);
    QFETCH(int, mode);
    // Looks the schedule up on each call, so the states compared below are read after the latest
    // undo or redo.
    const auto stored = [&] {
        return Archive::ObjectPtr<Schedule>(Archive::findObject(ShowArray::Schedule, m_show.schedule, 0));
    };
    // Done before the dialog controller gets its object, so the copy and the stored schedule start
    // from the same prepared end.
    ShowTest::edit([&] { prepare(Archive::ObjectPtr<Schedule>(Archive::editObject(ShowArray::Schedule, m_show.schedule, 0)).get()); });
    const ScheduleEndState before = ScheduleEndState::of(stored().get());

    DialogUndoController controller;
    controller.setEditedObject(Archive::ObjectTag(0, ShowArray::Schedule, m_show.schedule));
    QVERIFY(controller.push(dialog(&controller)));
    QCOMPARE(int(controller.editedSchedule()->endMode()), mode);
    const ScheduleEndState dialogAfter = ScheduleEndState::of(controller.editedSchedule());
    controller.stack()->undo();
    // Compares mode, duration, fixed end and astronomical end together with the stored schedule's
    // state before the command.
    QVERIFY(ScheduleEndState::of(controller.editedSchedule()) == before);
    controller.stack()->redo();
    QVERIFY(ScheduleEndState::of(controller.editedSchedule()) == dialogAfter);

    QVERIFY(push(main(m_show)));
    QCOMPARE(int(stored()->endMode()), mode);
    // The main form starts from the untouched stored schedule and has to arrive at exactly the end
    // that the dialog form produced on its copy.
    QVERIFY(ScheduleEndState::of(stored().get()) == dialogAfter);
    stack()->undo();
    QVERIFY(ScheduleEndState::of(stored().get()) == before);
    stack()->redo();
    QVERIFY(ScheduleEndState::of(stored().get()) == dialogAfter);
}

// The test class with Q_OBJECT is defined in this source file, so the generated moc code has to be
// included after it.
QTEST_MAIN(tst_SetPropertyCommand)
#include "tst_setpropertycommand.moc"
