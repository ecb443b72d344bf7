// The schedule dialog's content in the real UndoDialog, run as the Schedule view runs it:
// attached, set as the dialog's content, the schedule loaded, then execModal, with the steps
// taken inside the dialog's event loop.
#include "schedules/typeddateedit.h"
#include "gui_kit/typedtimeedit.h"
#include "schedules/scheduleeditwidget.h"
#include "schedules/scheduleitemeditor.h"

#include "../commands/showfixture.h"
#include "../playlists/fakeshellservices.h"

#include "commandroundtrip.h"
#include "modaldialogs.h"
#include "recordingprompt.h"

#include "commands/deleteplaylistcommand.h"
#include "commands/dialogundocontroller.h"
#include "commands/mediacommandevent.h"
#include "commands/undocontroller.h"
#include "commands/view/undodialog.h"
#include "gui_kit/archiveobjectmodel.h"
#include "gui_kit/themeinstallation.h"
#include "model/delayplayaction.h"
#include "playlists/playlistarchivemodel.h"
#include "playlists/playlisteditorwidget.h"
#include "playlists/playlistpickerwidget.h"
#include "playlists/playlistsortmodel.h"

#include "archive/arraytransponder.h"
#include "archive/objectaccess.h"
#include "files/progressreporter.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QUndoStack>
#include <QtTest>

#include <functional>
#include <memory>

using namespace Vesk;

namespace {

using Steps = std::function<void(UndoDialog &)>;
// Prepares the dialog's controller before the schedule is loaded; false stops the run.
using Prepare = std::function<bool(DialogUndoController &)>;

constexpr quint32 NoPlaylist = PlaylistPickerWidget::NoPlaylist;
// The wrap of -8 to unsigned is 4294967288, the form in which the picker and the working schedule
// report a playlist not yet stored; savedNewScheduleRoundTrip casts it back to qint32 because the
// playlist editor's id is signed.
constexpr quint32 NewPlaylist = quint32(-8);

// The fixture's schedule starts on this day at 9:00 and plays playlist A.
const QDate Day(2026, 3, 1);

const QString DiscardQuestion = QStringLiteral("Are you sure you want to discard your changes?");

// Reads the schedule from the archive, not the dialog's working copy, so a test can tell what Save
// wrote from what is merely being edited. The working copy is reached through the controller's
// currentSchedule().
Archive::ConstObjectPtr<Schedule> storedSchedule(Archive::ObjectId id)
{
    return Archive::findObject(ShowArray::Schedule, id, 0);
}

// The id comes back through addSchedule's second argument. No playlist is set on the schedule,
// which is the starting state onlyPlaylistIsShownAndSaved needs for its rows without one.
Archive::ObjectId addScheduleWithoutPlaylist()
{
    Archive::ObjectId id = Archive::NoObject;
    ShowTest::edit([&] {
        VeskOperations::addSchedule(VeskOperations::newSchedule(QDateTime(Day, QTime(18, 0), Qt::UTC), 60), id);
    });
    return id;
}

// Fills the playlist array to its capacity. The free count is taken before the edit, so the loop's
// bound stays fixed while the array grows: with the fixture's 2 playlists and a capacity of 200,
// 198 are added.
void fillPlaylists()
{
    const qint64 free = Archive::arrayCapacity(ShowArray::Playlist, 0) - Archive::objectCount(ShowArray::Playlist, 0);
    ShowTest::edit([&] {
        for (qint64 i = 0; i < free; ++i)
            ShowTest::add(ShowArray::Playlist, new Playlist);
    });
}

} // namespace

// Each test gets a freshly opened show and a new editor from init(), and most then hand their
// steps to runDialog, which runs them inside the modal loop. The steps compare the dialog's
// private state, its working schedule, playlist and undo stack, while checks after runDialog look
// at the archive and the shared undo stack. A QVERIFY or QCOMPARE that fails in a steps lambda
// returns from that lambda alone, so runDialog still closes the dialog and the rest of the test
// function goes on.
class tst_ScheduleItemEditor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void backIsDisabledOnThePicker();
    void goingBack_data();
    void goingBack();
    void choosingAPlaylist();
    void newAtCapacityStaysOnThePicker();
    void cancelledEditsLeaveTheLocation();
    void backKeepsTheScheduleEdits();
    void typedTextAtSave_data();
    void typedTextAtSave();
    void onlyPlaylistIsShownAndSaved_data();
    void onlyPlaylistIsShownAndSaved();
    void savedNewScheduleRoundTrip();
    void mediaCommandsReachTheDialog();
    void playlistChangesReachThePicker();
    void pagesPaint();

private:
    // The dialog over the schedule; a dialog the steps leave open is closed unsaved.
    int runDialog(qint32 scheduleId, const Steps &steps, const Prepare &prepare = Prepare());
    // The user picks the playlist in the picker's combo box.
    void choose(quint32 playlist);
    QPushButton *pickerButton(const char *name) const;
    // Changes the text in the editor's own field instead of calling the controller, so the rename
    // takes the widget's path to the working playlist; goingBack expects one pending change from
    // it.
    void renamePlaylist(const QString &name) { m_editor->playlistEditor()->nameEdit()->setText(name); }
    // The index is compared with ScheduleItemEditor's PickerPage and PlaylistPage. goingBack has a
    // local of the same name and therefore calls this->page().
    int page() const { return m_editor->pages()->currentIndex(); }
    // The playlist of the dialog's copy of the schedule, which can differ from the stored one
    // until Save. A controller without a schedule gives NoPlaylist, the same answer as a schedule
    // without a playlist.
    quint32 workingPlaylist(const UndoDialog &dialog) const
    {
        const auto schedule = dialog.controller()->currentSchedule();
        return schedule ? schedule->playlistId() : NoPlaylist;
    }

    ShowFixture m_show;
    std::unique_ptr<FakeShellServices> m_shell;
    // Stands in for the user's answers: a test fills answers before the click that may ask, true
    // meaning Discard, then reads the questions from asked and the plain messages from shown.
    std::unique_ptr<RecordingPrompt> m_prompt;
    // The editor points at the sorted proxy and the proxy at this model, so they are built in this
    // order and taken down in reverse.
    std::unique_ptr<PlaylistArchiveModel> m_playlists;
    std::unique_ptr<PlaylistSortModel> m_sorted;
    std::unique_ptr<ScheduleItemEditor> m_editor;
    // Carries playlist changes in the archive to the list model and the editor, for as long as it
    // exists.
    std::unique_ptr<Archive::ArrayTransponder> m_playlistChanges;
};

void tst_ScheduleItemEditor::initTestCase()
{
    // A default locale applies to QLocale objects constructed afterwards, so it is set before
    // init() builds any widget; the tests then do not vary with the machine's own locale.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    installTheme();
}

// The order matters: the show must be open before the list is loaded from it, the proxy needs its
// source before the editor receives the proxy, and the change signal is connected before the
// editor is told that the project is open.
void tst_ScheduleItemEditor::init()
{
    // The counter is static and outlives a test, so it is cleared here for cleanup() to judge this
    // test alone.
    ModalDialogs::missed() = 0;
    m_show.open();
    m_shell = std::make_unique<FakeShellServices>();
    m_prompt = std::make_unique<RecordingPrompt>();
    m_playlists = std::make_unique<PlaylistArchiveModel>();
    m_playlists->reload();
    m_sorted = std::make_unique<PlaylistSortModel>();
    m_sorted->setSourceModel(m_playlists.get());
    m_sorted->setDynamicSortFilter(true);
    // A sort proxy keeps its source's order until a column is chosen; after this call the dynamic
    // setting keeps later insertions and renames in order too.
    m_sorted->sort(0);
    m_sorted->projectOpened();
    m_editor = std::make_unique<ScheduleItemEditor>(m_sorted.get());
    // The main window's order: the shared list first, then the views.
    m_playlistChanges = std::make_unique<Archive::ArrayTransponder>(ShowArray::Playlist);
    // The editor is the connection's context object, so the lambda, which uses the editor and the
    // list model, cannot be called once the editor is gone.
    connect(m_playlistChanges.get(), &Archive::ArrayTransponder::arrayChanged, m_editor.get(),
            [this](const Archive::ArrayChangeSignal &signal) {
                const TypedArrayChange<Playlist> change(signal);
                m_playlists->onPlaylistArrayChange(change);
                m_editor->onPlaylistArrayChange(change);
            });
    ProgressReporter progress;
    m_editor->projectOpened(progress);
}

void tst_ScheduleItemEditor::cleanup()
{
    // Fails a test whose planned steps never met their modal dialog; without this, checks that did
    // not run would pass unnoticed.
    QCOMPARE(ModalDialogs::missed(), 0);
    m_editor->projectClosed();
    // The source of change signals goes first, so nothing reaches the editor or the models while
    // they are being taken down.
    m_playlistChanges.reset();
    // The editor goes before the proxy it was given, and the proxy before its source model.
    m_editor.reset();
    m_sorted.reset();
    m_playlists->clear();
    m_playlists.reset();
    m_prompt.reset();
    m_shell.reset();
    ShowFixture::close();
}

// Returns the dialog's result code, or -1 when prepare refuses and the dialog is never shown. The
// editor must be attached before the schedule is loaded, since loading works on the dialog's
// controller; prepare runs between the two, where a new schedule can be put into that controller.
int tst_ScheduleItemEditor::runDialog(qint32 scheduleId, const Steps &steps, const Prepare &prepare)
{
    UndoDialog dialog;
    m_editor->attachToDialog(&dialog);
    dialog.setContentWidget(m_editor.get());
    int result = -1;
    if (!prepare || prepare(*dialog.controller())) {
        m_editor->setSchedule(scheduleId);
        // Registered before execModal, which blocks until the dialog closes. Holding steps by
        // reference is sound because execModal returns before this function does.
        ModalDialogs::onNextModal<UndoDialog>([&steps](UndoDialog *shown) {
            steps(*shown);
            // Steps that end in Save or Cancel have closed the dialog already. Otherwise, as after
            // a failed check, it has to be closed here or execModal would not return.
            if (shown->isVisible())
                shown->done(QDialog::Rejected);
        });
        result = dialog.execModal();
    }
    // The dialog is a local and ends with this function, while the editor lives until cleanup(),
    // so the editor lets go of the controller first. mediaCommandsReachTheDialog depends on this
    // detached state for its second event.
    m_editor->setUndoController(nullptr);
    return result;
}

// Looks the row up by object id, because the list is sorted and a playlist's row depends on the
// names around it. The failure at the end leaves this helper only; the calling steps carry on.
void tst_ScheduleItemEditor::choose(quint32 playlist)
{
    QComboBox *combo = m_editor->picker()->playlistPicker;
    for (int row = 0; row < combo->count(); ++row) {
        if (combo->model()->index(row, 0).data(ArchiveObjectModel::ObjectIdRole).toUInt() == playlist) {
            combo->setCurrentIndex(row);
            // setCurrentIndex does not emit activated, which Qt keeps for a choice by the user, so
            // it is emitted by hand. It is also sent when the row was already current, as when a
            // user picks the same entry again.
            Q_EMIT combo->activated(row);
            return;
        }
    }
    QFAIL("the picker does not list the playlist");
}

// The name must be the objectName of a QPushButton inside the picker; findChild gives null for an
// unknown one, and the callers click the result directly.
QPushButton *tst_ScheduleItemEditor::pickerButton(const char *name) const
{
    return m_editor->picker()->findChild<QPushButton *>(QLatin1String(name));
}

void tst_ScheduleItemEditor::backIsDisabledOnThePicker()
{
    runDialog(qint32(m_show.schedule), [this](UndoDialog &dialog) {
        QPushButton *back = m_editor->backButton();
        QVERIFY(back);
        QCOMPARE(back->text(), QStringLiteral("< Back"));
        QCOMPARE(page(), int(ScheduleItemEditor::PickerPage));
        // The picker is the first page, so there is nowhere to go back to yet.
        QVERIFY(!back->isEnabled());
        // In the button row, before Save.
        QCOMPARE(back->parentWidget(), &dialog);
        // The positions mean something here because the steps run once the dialog is shown and
        // laid out.
        QVERIFY(back->geometry().right() < dialog.saveButton()->geometry().left());
        QCOMPARE(m_editor->picker()->playlist(), quint32(m_show.playlistA));
    });
    // The button belongs to the dialog's row, so the editor must not keep a pointer to it after
    // the dialog has gone.
    QVERIFY(!m_editor->backButton());
}

// Qt Test calls this before init() opens the show, so the playlist ids are not known yet;
// scheduleHas names them by a word that goingBack turns into an id. Where asked is 0, the discard
// value plays no part.
void tst_ScheduleItemEditor::goingBack_data()
{
    QTest::addColumn<QString>("open");
    QTest::addColumn<bool>("edit");
    QTest::addColumn<bool>("discard");
    QTest::addColumn<int>("asked");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("scheduleHas");

    QTest::newRow("edited new playlist, answered Cancel: the edits stay")
        << "newButton" << true << false << 1 << int(ScheduleItemEditor::PlaylistPage) << "new";
    QTest::newRow("edited new playlist, answered Discard: the playlist it had")
        << "newButton" << true << true << 1 << int(ScheduleItemEditor::PickerPage) << "A";
    QTest::newRow("unedited new playlist returns unasked to the playlist it had")
        << "newButton" << false << false << 0 << int(ScheduleItemEditor::PickerPage) << "A";
    QTest::newRow("unedited stored playlist returns unasked")
        << "editButton" << false << false << 0 << int(ScheduleItemEditor::PickerPage) << "A";
    QTest::newRow("edited stored playlist, answered Discard: its own again")
        << "editButton" << true << true << 1 << int(ScheduleItemEditor::PickerPage) << "A";
    QTest::newRow("unedited duplicate returns unasked")
        << "duplicateButton" << false << false << 0 << int(ScheduleItemEditor::PickerPage) << "A";
}

// Opens the playlist page by the row's button, perhaps renames, then goes back. In the first row
// the answer is false, so one question is asked, the playlist page stays and the schedule still
// holds 4294967288; with true in the second, the picker returns and the schedule has playlist A
// again.
void tst_ScheduleItemEditor::goingBack()
{
    QFETCH(QString, open);
    QFETCH(bool, edit);
    QFETCH(bool, discard);
    QFETCH(int, asked);
    QFETCH(int, page);
    QFETCH(QString, scheduleHas);
    const quint32 expected = scheduleHas == "new" ? NewPlaylist
                             : scheduleHas == "A" ? quint32(m_show.playlistA)
                                                  : NoPlaylist;

    runDialog(qint32(m_show.schedule), [&](UndoDialog &dialog) {
        pickerButton(qPrintable(open))->click();
        QCOMPARE(this->page(), int(ScheduleItemEditor::PlaylistPage));
        QVERIFY(m_editor->backButton()->isEnabled());
        QVERIFY(m_editor->playlistEditor()->isEnabled());
        if (edit)
            renamePlaylist(QStringLiteral("Evening"));
        m_prompt->answers = {discard};

        m_editor->backButton()->click();

        QCOMPARE(m_prompt->asked.size(), asked);
        // at(0) needs a recorded question, so the wording is checked just for the rows that expect
        // one.
        if (asked > 0) {
            QCOMPARE(m_prompt->asked.at(0).text, DiscardQuestion);
            QCOMPARE(m_prompt->asked.at(0).informativeText, QStringLiteral("Discard"));
        }
        QCOMPARE(this->page(), page);
        QCOMPARE(m_editor->backButton()->isEnabled(), page == int(ScheduleItemEditor::PlaylistPage));
        QCOMPARE(workingPlaylist(dialog), expected);
        if (page == int(ScheduleItemEditor::PlaylistPage)) {
            QCOMPARE(dialog.controller()->playlist()->name(), QStringLiteral("Evening"));
            QCOMPARE(dialog.controller()->pendingPlaylistChanges(), 1);
        } else {
            // Back on the picker the controller has let go of its working playlist, and the picker
            // and the schedule must agree on the id.
            QVERIFY(!dialog.controller()->playlist());
            QCOMPARE(m_editor->picker()->playlist(), expected);
        }
    });
    // Holds for all rows, since the dialog is closed unsaved: the schedule still plays A, and
    // neither a new nor a duplicated playlist has reached the archive beside A and B.
    QCOMPARE(storedSchedule(m_show.schedule)->playlistId(), m_show.playlistA);
    QCOMPARE(Archive::objectCount(ShowArray::Playlist, 0), qint64(2));
}

void tst_ScheduleItemEditor::choosingAPlaylist()
{
    runDialog(qint32(m_show.schedule), [this](UndoDialog &dialog) {
        QUndoStack *stack = dialog.controller()->stack();
        // Choosing the playlist the schedule already has must not push a step, or Save and Undo
        // would be offered with nothing changed. The second choice of B below checks the same
        // after a real change.
        choose(quint32(m_show.playlistA));
        QCOMPARE(stack->count(), 0);

        choose(quint32(m_show.playlistB));
        QCOMPARE(stack->count(), 1);
        QCOMPARE(workingPlaylist(dialog), quint32(m_show.playlistB));
        choose(quint32(m_show.playlistB));
        QCOMPARE(stack->count(), 1);

        // Undo brings the picker back with the schedule.
        stack->undo();
        QCOMPARE(workingPlaylist(dialog), quint32(m_show.playlistA));
        QCOMPARE(m_editor->picker()->playlist(), quint32(m_show.playlistA));
        stack->redo();
        QCOMPARE(m_editor->picker()->playlist(), quint32(m_show.playlistB));
    });
}

void tst_ScheduleItemEditor::newAtCapacityStaysOnThePicker()
{
    fillPlaylists();
    // The model learns of the added playlists through the change signal connected in init(), so
    // this also confirms that the array is full before the dialog opens.
    QCOMPARE(m_sorted->rowCount(), 200);
    runDialog(qint32(m_show.schedule), [this](UndoDialog &dialog) {
        // The refusal comes at the click, before a working playlist exists: with 200 of 200 used
        // the message offers 0 more, and the page, the Back button and the schedule's playlist
        // stay as they were.
        pickerButton("newButton")->click();
        QCOMPARE(m_prompt->shown.size(), 1);
        QCOMPARE(m_prompt->shown.at(0).text, QStringLiteral("There is insufficient capacity to create these playlists."));
        QCOMPARE(m_prompt->shown.at(0).informativeText,
                 QStringLiteral("You can only create 0 more playlists in this location file."));
        QCOMPARE(page(), int(ScheduleItemEditor::PickerPage));
        QVERIFY(!m_editor->backButton()->isEnabled());
        QCOMPARE(workingPlaylist(dialog), quint32(m_show.playlistA));
        QVERIFY(!dialog.controller()->playlist());
    });
}

void tst_ScheduleItemEditor::cancelledEditsLeaveTheLocation()
{
    // Taken before the dialog runs, so the comparison at the end covers the show's content as a
    // whole and not just the fields edited here.
    const ShowSnapshot::Snapshot before = ShowSnapshot::take();
    const int result = runDialog(qint32(m_show.schedule), [this](UndoDialog &dialog) {
        // One edit to the schedule and one to a new playlist, so that Cancel has both kinds to
        // drop; the single question counted afterwards covers them together.
        m_editor->editWidget()->startDateEdit->setDate(Day.addDays(4));
        pickerButton("newButton")->click();
        renamePlaylist(QStringLiteral("Evening"));
        m_prompt->answers = {true};
        dialog.cancelButton()->click();
        QVERIFY(!dialog.isVisible());
    });
    QCOMPARE(result, int(QDialog::Rejected));
    QCOMPARE(m_prompt->asked.size(), 1);
    QCOMPARE(m_prompt->asked.at(0).text, DiscardQuestion);
    QCOMPARE(ShowSnapshot::take().content(), before.content());
    // The dialog's steps live on its private stack, and a cancelled dialog must add none to the
    // shared one.
    QCOMPARE(UndoController::instance()->stack()->count(), 0);
}

// "< Back" drops the whole private history, the schedule's steps with the playlist's, but the
// schedule's edits stay in its copy and are saved.
void tst_ScheduleItemEditor::backKeepsTheScheduleEdits()
{
    const int result = runDialog(qint32(m_show.schedule), [this](UndoDialog &dialog) {
        DialogUndoController *controller = dialog.controller();
        m_editor->editWidget()->startDateEdit->setDate(Day.addDays(4));
        QVERIFY(controller->undoAction()->isEnabled());
        pickerButton("newButton")->click();
        renamePlaylist(QStringLiteral("Evening"));
        m_prompt->answers = {true};
        m_editor->backButton()->click();

        QCOMPARE(m_prompt->asked.size(), 1);
        // The schedule's date was changed before the playlist was opened, yet its step goes as
        // well, so the date can no longer be undone inside the dialog even though it is kept.
        QCOMPARE(controller->stack()->count(), 0);
        QVERIFY(!controller->undoAction()->isEnabled());
        QCOMPARE(controller->currentSchedule()->startDate(), Day.addDays(4));
        QCOMPARE(m_editor->editWidget()->startDateEdit->date(), Day.addDays(4));
        // The new playlist went with its edits; the schedule has its playlist again, and Save
        // follows the date's change.
        QCOMPARE(workingPlaylist(dialog), quint32(m_show.playlistA));
        QCOMPARE(m_editor->picker()->playlist(), quint32(m_show.playlistA));
        QVERIFY(dialog.saveButton()->isEnabled());
        dialog.saveButton()->click();
    });
    QCOMPARE(result, int(QDialog::Accepted));
    // The date moves from 1 March to 5 March 2026, while the playlist and the count of 2 show that
    // nothing of the abandoned playlist was saved.
    QCOMPARE(storedSchedule(m_show.schedule)->startDate(), Day.addDays(4));
    QCOMPARE(storedSchedule(m_show.schedule)->playlistId(), m_show.playlistA);
    QCOMPARE(Archive::objectCount(ShowArray::Playlist, 0), qint64(2));
    // The save arrives on the shared stack as a single step, whatever was done in the dialog.
    QCOMPARE(UndoController::instance()->stack()->count(), 1);
}

// Save takes the text still being typed in a field, as leaving it would; a refused text keeps the
// dialog open with its message and nothing saved, so the user can mend it.
void tst_ScheduleItemEditor::typedTextAtSave_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QTime>("saved"); // invalid: refused
    QTest::newRow("a time") << "7:45pm" << QTime(19, 45);
    QTest::newRow("no hour 25") << "25:00" << QTime();
}

// Types over the start time and saves without leaving the field. For "7:45pm" the first Save
// closes the dialog with 19:45; for "25:00" it stays open with 9:00 still stored, and typing 8:30
// then lets the second Save through, so both rows end Accepted.
void tst_ScheduleItemEditor::typedTextAtSave()
{
    QFETCH(QString, text);
    QFETCH(QTime, saved);
    bool openAfterSave = false;
    QString refusal;
    const int result = runDialog(qint32(m_show.schedule), [&](UndoDialog &dialog) {
        TypedTimeEdit *time = m_editor->editWidget()->startTimeEdit();
        dialog.activateWindow();
        time->setFocus();
        // Window activation is asynchronous on many platforms, so the focus is waited for; keys
        // typed earlier would not be going to a focused field.
        QTRY_VERIFY(time->hasFocus());
        time->selectAll();
        QTest::keyClicks(time, text);
        // Save has to be available while the text is still only typed, or the user could not save
        // it without leaving the field first.
        QVERIFY(dialog.saveButton()->isEnabled());
        // click() from code does not move the focus, so the field gets no focus-out to commit its
        // text: Save itself has to take it.
        dialog.saveButton()->click();
        // Copied out of the steps so that they can be compared with the row's expectation once the
        // dialog has closed.
        openAfterSave = dialog.isVisible();
        refusal = time->refusal();
        if (!openAfterSave)
            return;
        QCOMPARE(storedSchedule(m_show.schedule)->startTime(), QTime(9, 0));
        // Mended, it saves.
        time->selectAll();
        QTest::keyClicks(time, QStringLiteral("8:30"));
        dialog.saveButton()->click();
        QVERIFY(!dialog.isVisible());
    });
    QCOMPARE(openAfterSave, !saved.isValid());
    QCOMPARE(refusal.isEmpty(), saved.isValid());
    QCOMPARE(result, int(QDialog::Accepted));
    QCOMPARE(storedSchedule(m_show.schedule)->startTime(), saved.isValid() ? saved : QTime(8, 30));
}

// A lone playlist is chosen for the user only if the schedule has none and may be edited; each of
// the other three rows breaks one of these conditions.
void tst_ScheduleItemEditor::onlyPlaylistIsShownAndSaved_data()
{
    QTest::addColumn<bool>("onePlaylist");
    QTest::addColumn<bool>("scheduleHasPlaylist");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("chosen");

    QTest::newRow("one playlist, schedule without: chosen as an edit") << true << false << false << true;
    QTest::newRow("two playlists, schedule without: none chosen") << false << false << false << false;
    QTest::newRow("one playlist, schedule plays it: nothing pushed") << true << true << false << false;
    QTest::newRow("one playlist, read-only: nothing chosen") << true << false << true << false;
}

void tst_ScheduleItemEditor::onlyPlaylistIsShownAndSaved()
{
    QFETCH(bool, onePlaylist);
    QFETCH(bool, scheduleHasPlaylist);
    QFETCH(bool, readOnly);
    QFETCH(bool, chosen);
    // Deleting B leaves A as the only playlist.
    if (onePlaylist)
        QVERIFY(ShowTest::pushIfExecutable(new DeletePlaylistCommand(m_show.playlistB, nullptr)));
    const Archive::ObjectId schedule = scheduleHasPlaylist ? m_show.schedule : addScheduleWithoutPlaylist();
    // The condition groups as (scheduleHasPlaylist or chosen): A is expected if the schedule had
    // it already or the dialog picked it, otherwise none.
    const quint32 shown = scheduleHasPlaylist || chosen ? quint32(m_show.playlistA) : NoPlaylist;
    // Set before the dialog runs, because the choice is made while the schedule is loaded and has
    // to know that it is read-only.
    m_editor->setReadOnly(readOnly);

    runDialog(qint32(schedule), [&](UndoDialog &dialog) {
        QCOMPARE(m_editor->picker()->playlist(), shown);
        QCOMPARE(workingPlaylist(dialog), shown);
        // The automatic choice counts as an edit of one step, which enables Save and lets the user
        // undo it; a schedule already playing A shows the same playlist with 0 steps and Save
        // disabled.
        QCOMPARE(dialog.controller()->stack()->count(), chosen ? 1 : 0);
        QCOMPARE(dialog.saveButton()->isEnabled(), chosen);
        if (chosen)
            dialog.saveButton()->click();
    });
    // Without a Save the stored playlist must be what it was, so the rows with nothing chosen also
    // prove that showing the dialog writes nothing.
    QCOMPARE(storedSchedule(schedule)->playlistId(), Archive::ObjectId(shown));
}

// A new schedule comes with a new playlist already set, so the steps open it with Edit rather than
// New. Saving must store both in one shared step: schedules go from 1 to 2 and playlists from 2 to
// 3.
void tst_ScheduleItemEditor::savedNewScheduleRoundTrip()
{
    const QDateTime start(Day.addDays(2), QTime(18, 0), Qt::UTC);
    int result = -1;
    const ShowSnapshot::RoundTrip r = ShowSnapshot::roundTrip(UndoController::instance()->stack(), [&] {
        result = runDialog(
            ScheduleEditWidget::NewSchedule,
            [this](UndoDialog &dialog) {
                QCOMPARE(m_editor->picker()->playlist(), NewPlaylist);
                pickerButton("editButton")->click();
                QCOMPARE(m_editor->playlistEditor()->playlistId(), qint32(NewPlaylist));
                renamePlaylist(QStringLiteral("Evening"));
                dialog.saveButton()->click();
            },
            [&](DialogUndoController &controller) { return controller.newSchedule(start, 3600, true); });
    });
    QCOMPARE(result, int(QDialog::Accepted));
    ShowSnapshot::verifyRoundTrip(r);
    QCOMPARE(UndoController::instance()->stack()->count(), 1);
    QCOMPARE(Archive::objectCount(ShowArray::Schedule, 0), qint64(2));
    QCOMPARE(Archive::objectCount(ShowArray::Playlist, 0), qint64(3));
}

void tst_ScheduleItemEditor::mediaCommandsReachTheDialog()
{
    VeskOperations::MediaCommandEvent inDialog{bitvector(16)};
    // A Qt event starts out accepted, so it is ignored first; acceptance afterwards can then only
    // come from the relay.
    inDialog.ignore();
    runDialog(qint32(m_show.schedule), [&](UndoDialog &) { m_editor->relayMediaCommand(&inDialog); });
    QVERIFY(inDialog.isAccepted());

    VeskOperations::MediaCommandEvent between{bitvector(16)};
    between.ignore();
    // No dialog is open and runDialog has cleared the editor's controller, so the command must
    // stay unaccepted and free for another receiver.
    m_editor->relayMediaCommand(&between);
    QVERIFY(!between.isAccepted());
}

// Needs no dialog: the edit goes to the archive, whose change signal updates the shared list and
// then the editor, and the picker's summary grows from 3 rows to 4 without the playlist being
// chosen again.
void tst_ScheduleItemEditor::playlistChangesReachThePicker()
{
    m_editor->picker()->setPlaylist(quint32(m_show.playlistA));
    QCOMPARE(m_editor->picker()->summaryModel()->rowCount(), 3);
    ShowTest::edit([&] {
        Archive::ObjectPtr<Playlist> playlist = Archive::editObject(ShowArray::Playlist, m_show.playlistA, 0);
        playlist->insertAction(DelayPlayAction(), Playlist::Main, quint32(-1));
    });
    QCOMPARE(m_editor->picker()->summaryModel()->rowCount(), 4);
}

// Both pages paint; with STRELL_SCHEDULE_DIALOG_SCREENSHOTS naming a folder, their pictures go
// there.
void tst_ScheduleItemEditor::pagesPaint()
{
    // An unset variable gives an empty string, and then the pages are painted and checked but no
    // file is written.
    const QString folder = qEnvironmentVariable("STRELL_SCHEDULE_DIALOG_SCREENSHOTS");
    runDialog(qint32(m_show.schedule), [&](UndoDialog &dialog) {
        dialog.resize(1300, 720);
        const auto save = [&](const char *name) {
            // Resizing and changing page post layout requests; delivering them first makes the
            // picture show the page at its final layout.
            QCoreApplication::sendPostedEvents();
            const QPixmap picture = dialog.grab();
            QVERIFY(!picture.isNull());
            if (!folder.isEmpty())
                QVERIFY(picture.save(QDir(folder).filePath(QLatin1String(name))));
        };
        save("schedule-dialog-picker.png");
        pickerButton("editButton")->click();
        save("schedule-dialog-playlist.png");
    });
}

// The test class is declared in this .cpp with Q_OBJECT, so its moc output has to be included
// after the class, as the next line does.
QTEST_MAIN(tst_ScheduleItemEditor)
#include "tst_scheduleitemeditor.moc"
