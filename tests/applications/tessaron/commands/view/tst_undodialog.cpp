/*
 * Drives a real UndoDialog over an open show, with a recording prompt and shell standing in for
 * the user's answers and the main windows. A typical test points the dialog's controller at a
 * playlist or schedule, pushes an EditTestDCommand that changes the working copy, then presses a
 * button. It then checks the dialog, the working copies and the stored objects. Two histories are
 * kept apart: the dialog controller's own stack holds the edits in progress, while the
 * UndoController instance's stack gains a step once they are applied.
 */
#include "commands/dialogcommand.h"
#include "commands/dialogundocontroller.h"
#include "commands/undocontroller.h"
#include "commands/view/undodialog.h"
#include "gui_kit/screenscaling.h"
#include "gui_kit/shellservices.h"
#include "showfixture.h"

#include "recordingprompt.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QUndoStack>
#include <QtTest>

#include <memory>

using namespace Vesk;

namespace {

// Renames the playlist working copy, or moves the schedule copy's start by a day.
class EditTestDCommand : public DialogCommand
{
public:
    // The array picks the working copy that step() changes; a value other than Playlist is treated
    // as the schedule.
    EditTestDCommand(DialogUndoController *controller, Archive::ArrayId array)
        : DialogCommand(controller, array, QStringLiteral("Edit"))
    {
    }

protected:
    void doRedo() override { step(1); }
    void doUndo() override { step(-1); }

private:
    // The direction is 1 for redo and -1 for undo. A start on 1 June 2026 becomes 2 June and then
    // 1 June again. The playlist branch remembers no earlier name: undo sets an empty one.
    void step(int direction)
    {
        if (arrayId() == ShowArray::Playlist)
            controller()->editedPlaylist()->setName(direction > 0 ? QStringLiteral("Edited") : QString());
        else
            controller()->editedSchedule()->setStartDate(controller()->editedSchedule()->startDate().addDays(direction));
    }
};

// Writes shell requests into one list, so that a test can compare their order as well as their
// content.
class RecordingShell : public ShellServices
{
public:
    // Registering here lets the dialog reach this object through ShellServices. The destructor
    // sets null and does not bring back an earlier instance, so only one recorder should live at a
    // time.
    RecordingShell() { ShellServices::setInstance(this); }
    ~RecordingShell() override { ShellServices::setInstance(nullptr); }

    void setWindowsDimmed(bool dimmed) override { calls << (dimmed ? QStringLiteral("dim") : QStringLiteral("undim")); }
    // Only the name and the default size are recorded: an 800 by 500 default for PlaylistDialog
    // reads "restore PlaylistDialog 800x500". The position and both widgets are ignored.
    void restoreWidgetGeometry(QWidget *, const QString &name, const QRect &defaultRect, QWidget *) override
    {
        calls << QStringLiteral("restore %1 %2x%3").arg(name).arg(defaultRect.width()).arg(defaultRect.height());
    }
    void saveWidgetGeometry(QWidget *, const QString &name) override { calls << QStringLiteral("save ") + name; }

    QStringList calls;
};

} // namespace

class tst_UndoDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void untouchedClosesUnasked();
    void applyDisablesTheButtonsAgain();
    void scheduleWithoutPlaylistCannotBeSaved();
    void cancelledDiscardKeepsEverything();
    void discardedEditsGo();
    void returnInAFieldSaves_data();
    void returnInAFieldSaves();
    void saveClosesOnlyWhenSaved();
    void execModalDimsAndKeepsGeometry();
    void undoActionTooltips();

private:
    ShowFixture m_show;
    std::unique_ptr<RecordingPrompt> m_prompt;
    std::unique_ptr<RecordingShell> m_shell;
    std::unique_ptr<UndoDialog> m_dialog;
};

// Qt Test runs this before each test function and each data row, so prompts, calls and edits do
// not carry over. The dialog comes last, when the shell is already registered.
void tst_UndoDialog::init()
{
    m_show.open();
    m_prompt = std::make_unique<RecordingPrompt>();
    m_shell = std::make_unique<RecordingShell>();
    m_dialog = std::make_unique<UndoDialog>();
}

// Runs even after a failed check has left the test early. The order reverses init(): the dialog
// goes while the shell is still registered and the show still open.
void tst_UndoDialog::cleanup()
{
    m_dialog.reset();
    m_shell.reset();
    m_prompt.reset();
    ShowFixture::close();
}

void tst_UndoDialog::untouchedClosesUnasked()
{
    m_dialog->controller()->setEditedObject(Archive::ObjectTag(0, ShowArray::Playlist, m_show.playlistA));
    // Nothing is pushed here, so the test itself asks for the button and title refresh.
    m_dialog->updateButtons();
    m_dialog->updateTitle();
    QCOMPARE(m_dialog->cancelButton()->text(), QStringLiteral("Close"));
    QVERIFY(!m_dialog->saveButton()->isEnabled());
    QCOMPARE(m_dialog->windowTitle(), QStringLiteral("Playlist 1"));
    m_dialog->show();
    m_dialog->cancelButton()->click();
    QVERIFY(!m_dialog->isVisible());
    // Rejected is also the result of a dialog that was never finished, so the visibility check
    // above is what shows that the button worked.
    QCOMPARE(m_dialog->result(), int(QDialog::Rejected));
    QVERIFY(m_prompt->asked.isEmpty());
}

void tst_UndoDialog::applyDisablesTheButtonsAgain()
{
    m_dialog->controller()->setEditedObject(Archive::ObjectTag(0, ShowArray::Playlist, m_show.playlistA));
    m_dialog->show();
    QVERIFY(m_dialog->controller()->push(new EditTestDCommand(m_dialog->controller(), ShowArray::Playlist)));
    QVERIFY(m_dialog->saveButton()->isEnabled());
    QCOMPARE(m_dialog->cancelButton()->text(), QStringLiteral("Cancel"));
    m_dialog->applyButton()->click();
    QVERIFY(m_dialog->isVisible());
    QVERIFY(!m_dialog->saveButton()->isEnabled());
    QVERIFY(!m_dialog->applyButton()->isEnabled());
    QCOMPARE(m_dialog->cancelButton()->text(), QStringLiteral("Close"));
    QCOMPARE(m_dialog->windowTitle(), QStringLiteral("Edited"));
    // However the edit was made in the dialog, applying it adds one step to the application's
    // history.
    QCOMPARE(UndoController::instance()->stack()->count(), 1);
}

// A pending change alone does not enable Save and Apply: the count is 1 here and both stay
// disabled.
void tst_UndoDialog::scheduleWithoutPlaylistCannotBeSaved()
{
    Archive::ObjectId orphan = Archive::NoObject;
    ShowTest::edit([&] {
        // The new schedule's id comes back through orphan, so the lambda has to capture it by
        // reference.
        VeskOperations::addSchedule(VeskOperations::newSchedule(QDateTime(QDate(2026, 6, 1), QTime(8, 0), Qt::UTC), 60), orphan);
    });
    m_dialog->controller()->setEditedObject(Archive::ObjectTag(0, ShowArray::Schedule, orphan));
    QVERIFY(m_dialog->controller()->push(new EditTestDCommand(m_dialog->controller(), ShowArray::Schedule)));
    QCOMPARE(m_dialog->controller()->pendingScheduleChanges(), 1);
    QVERIFY(!m_dialog->saveButton()->isEnabled());
    QVERIFY(!m_dialog->applyButton()->isEnabled());
}

// Answering Cancel leaves the dialog open with its edits and its private history.
void tst_UndoDialog::cancelledDiscardKeepsEverything()
{
    m_dialog->controller()->setEditedObject(Archive::ObjectTag(0, ShowArray::Playlist, m_show.playlistA));
    m_dialog->show();
    m_dialog->controller()->push(new EditTestDCommand(m_dialog->controller(), ShowArray::Playlist));
    m_prompt->answers = {false};
    m_dialog->cancelButton()->click();
    QVERIFY(m_dialog->isVisible());
    QCOMPARE(m_prompt->asked.size(), 1);
    QCOMPARE(m_prompt->asked.at(0).text, QStringLiteral("Are you sure you want to discard your changes?"));
    QCOMPARE(m_prompt->asked.at(0).informativeText, QStringLiteral("Discard"));
    QVERIFY(m_prompt->asked.at(0).title.isEmpty());
    // The dialog's own stack, not the application's: the refused discard must leave the edit
    // undoable.
    QCOMPARE(m_dialog->controller()->stack()->count(), 1);
    QCOMPARE(m_dialog->controller()->playlist()->name(), QStringLiteral("Edited"));
    // The window's close button goes the same way.
    m_prompt->answers = {false};
    m_dialog->close();
    QVERIFY(m_dialog->isVisible());
    // Still 1 after two refusals, so neither attempt to close dropped the edit or counted it
    // again.
    QCOMPARE(m_dialog->controller()->pendingPlaylistChanges(), 1);
}

void tst_UndoDialog::discardedEditsGo()
{
    m_dialog->controller()->setEditedObject(Archive::ObjectTag(0, ShowArray::Playlist, m_show.playlistA));
    m_dialog->show();
    m_dialog->controller()->push(new EditTestDCommand(m_dialog->controller(), ShowArray::Playlist));
    m_prompt->answers = {true};
    m_dialog->cancelButton()->click();
    QVERIFY(!m_dialog->isVisible());
    // Discarding also releases the working copy, so the controller has no playlist left to hand
    // out.
    QVERIFY(!m_dialog->controller()->playlist());
    QCOMPARE(UndoController::instance()->stack()->count(), 0);
}

// Qt reports the main Return key and the keypad's Enter as different keys, so each gets its own
// row.
void tst_UndoDialog::returnInAFieldSaves_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("Enter") << int(Qt::Key_Enter);
}

// Return in a field presses Save, the dialog's default, without a question.
void tst_UndoDialog::returnInAFieldSaves()
{
    QFETCH(int, key);
    auto *field = new QLineEdit;
    m_dialog->setContentWidget(field);
    m_dialog->controller()->setEditedObject(Archive::ObjectTag(0, ShowArray::Playlist, m_show.playlistA));
    m_dialog->show();
    m_dialog->controller()->push(new EditTestDCommand(m_dialog->controller(), ShowArray::Playlist));
    QVERIFY(m_dialog->saveButton()->isEnabled());
    field->setFocus();
    // A line edit lets this key pass on to its parent, which is how it reaches the dialog and its
    // default button.
    QTest::keyClick(field, Qt::Key(key));
    QVERIFY(!m_dialog->isVisible());
    QCOMPARE(m_dialog->result(), int(QDialog::Accepted));
    // Looks the playlist up in the archive again, because the working copy would show the new name
    // even without a save.
    QCOMPARE(Archive::ObjectPtr<Playlist>(Archive::findObject(ShowArray::Playlist, m_show.playlistA, 0))->name(),
             QStringLiteral("Edited"));
    QVERIFY(m_prompt->asked.isEmpty());
}

// Save closes after a successful save; a failed one keeps the dialog and its copies.
void tst_UndoDialog::saveClosesOnlyWhenSaved()
{
    m_dialog->controller()->setEditedObject(Archive::ObjectTag(0, ShowArray::Playlist, m_show.playlistA));
    m_dialog->show();
    m_dialog->controller()->push(new EditTestDCommand(m_dialog->controller(), ShowArray::Playlist));
    // Removes the playlist behind the dialog's back, so the save has no stored object to write to
    // and fails.
    ShowTest::edit([&] {
        Archive::removeObject(ShowArray::Playlist, Archive::findObject(ShowArray::Playlist, m_show.playlistA, 0), 0);
    });
    m_dialog->saveButton()->click();
    QVERIFY(m_dialog->isVisible());
    QVERIFY(m_dialog->controller()->playlist());
    QVERIFY(m_dialog->saveButton()->isEnabled());

    // The same dialog moves on to a playlist that still exists, so this save can succeed.
    m_dialog->controller()->setEditedObject(Archive::ObjectTag(0, ShowArray::Playlist, m_show.playlistB));
    m_dialog->controller()->push(new EditTestDCommand(m_dialog->controller(), ShowArray::Playlist));
    m_dialog->saveButton()->click();
    QVERIFY(!m_dialog->isVisible());
    QCOMPARE(m_dialog->result(), int(QDialog::Accepted));
    QCOMPARE(Archive::ObjectPtr<Playlist>(Archive::findObject(ShowArray::Playlist, m_show.playlistB, 0))->name(),
             QStringLiteral("Edited"));
}

// The main windows are dimmed while the dialog runs; its geometry is restored and saved under
// "PlaylistDialog"; the editor is handed back.
void tst_UndoDialog::execModalDimsAndKeepsGeometry()
{
    // The test stays the owner of the field, so execModal() must not leave the dialog as its
    // parent; the last check covers that.
    auto field = std::make_unique<QLineEdit>();
    m_dialog->setContentWidget(field.get());
    m_dialog->controller()->setEditedObject(Archive::ObjectTag(0, ShowArray::Playlist, m_show.playlistA));
    // execModal() blocks until the dialog closes, so the click is queued first and runs from the
    // dialog's own event loop.
    QTimer::singleShot(0, m_dialog.get(), [&] { m_dialog->cancelButton()->click(); });
    QCOMPARE(m_dialog->execModal(), int(QDialog::Rejected));
    // Scaled in the same way as the expected default size, so the comparison does not depend on
    // the screen's scaling.
    const QString size = QStringLiteral("%1x%2").arg(int(dpiScaled(800))).arg(int(dpiScaled(500)));
    QCOMPARE(m_shell->calls, (QStringList{"dim", "restore PlaylistDialog " + size, "undim", "save PlaylistDialog"}));
    QVERIFY(!field->parent());
}

// The editors' Undo and Redo actions name the command and the shortcut in their tooltips.
void tst_UndoDialog::undoActionTooltips()
{
    DialogUndoController *controller = m_dialog->controller();
    QAction *undo = controller->undoAction();
    QAction *redo = controller->redoAction();
    controller->setEditedObject(Archive::ObjectTag(0, ShowArray::Playlist, m_show.playlistA));
    auto *rename = new EditTestDCommand(controller, ShowArray::Playlist);
    // The text is set before the push because a QUndoStack announces its undo text when the stack
    // changes, not when a command is renamed later.
    rename->setText(QStringLiteral("Rename"));
    QVERIFY(controller->push(rename));
    QCOMPARE(undo->toolTip(), QStringLiteral("Undo Rename   Ctrl+Z"));
    // Undoing on the dialog's stack makes the same command the next one to redo, so its name moves
    // to the other tooltip.
    controller->stack()->undo();
    QCOMPARE(redo->toolTip(), QStringLiteral("Redo Rename   Ctrl+Y"));
}

// Supplies main() with the QApplication that widgets need. The moc file is included below because
// the Q_OBJECT class is declared in this source file.
QTEST_MAIN(tst_UndoDialog)
#include "tst_undodialog.moc"
