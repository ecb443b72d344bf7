/*
 * Checks the form for a playlist's priority, colour, fade, visibility and sections in its two
 * modes. In direct mode an edit becomes a command on the main undo stack and changes the stored
 * playlist. In dialog mode it goes to the stack of a DialogUndoController and changes only that
 * controller's working copy. The tests drive the real controls, then compare undo counts and
 * texts, the playlist's values and snapshots of the whole location. Filling the form must not push
 * a step in either mode.
 */
#include "commands/createplaylistcommand.h"
#include "commands/dialogundocontroller.h"
#include "commands/undocontroller.h"
#include "commands/view/undodialog.h"
#include "gui_kit/naturaltimeeditwidget.h"
#include "playlists/playlistarchivemodel.h"
#include "playlists/playlistpropertieswidget.h"

#include "../commands/showfixture.h"

#include "commandroundtrip.h"
#include "recordingprompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

using namespace Vesk;

using FormAction = std::function<void(PlaylistPropertiesWidget &)>;
using Observe = std::function<QString(const Playlist &)>;
// The edit and the reading of its result are functions held as test data, so both types have to be
// known to QVariant.
Q_DECLARE_METATYPE(FormAction)
Q_DECLARE_METATYPE(Observe)

namespace {

// What the form shows, in one line; the fade as the field's time.
QString shown(const PlaylistPropertiesWidget &form)
{
    // The last three digits are hidden, start and end. Playlist A after init() reads
    // "Normal|Blue|2000|001", and a form without a playlist "|||000", since noTime is written as
    // nothing.
    const millisecs fade = form.fadeEdit->time();
    return QStringLiteral("%1|%2|%3|%4%5%6")
        .arg(form.priorityEdit->currentText(), form.tagEdit->currentText(),
             fade == noTime ? QString() : QString::number(fade))
        .arg(int(form.hiddenEdit->isChecked()))
        .arg(int(form.startPlaylistEdit->isChecked()))
        .arg(int(form.endPlaylistEdit->isChecked()));
}

// Types into the field as a user would, by key events, so that the field's own parsing and its end
// of editing are tested too. "3.5" is taken as 3500 milliseconds. The form's window has to be
// shown already.
void typeFade(PlaylistPropertiesWidget &form, const QString &text)
{
    // Leaving the field needs the focus, which only an active window gives.
    form.window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.window()));
    form.fadeEdit->setFocus();
    QTRY_VERIFY(form.fadeEdit->hasFocus());
    // Selects the old value so that the typed text replaces it.
    form.fadeEdit->selectAll();
    QTest::keyClicks(form.fadeEdit, text);
    // The field takes what was typed once typing ends; Return would press a dialog's default.
    QTest::keyClick(form.fadeEdit, Qt::Key_Tab);
}

// Looks the playlist up anew on each call, so a check after an edit or an undo reads what is
// stored now.
Archive::ConstObjectPtr<Playlist> stored(Archive::ObjectId id)
{
    return Archive::findObject(ShowArray::Playlist, id, 0);
}

} // namespace

class tst_PlaylistPropertiesWidget : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void newPlaylistShowsTheDefaults_data();
    void newPlaylistShowsTheDefaults();
    void eachEditIsOneStep_data();
    void eachEditIsOneStep();
    void hiddenIsWhatTheListsReport();
    void currentValuesPushNothing();
    void dialogCancelLeavesTheLocation();
    void changeWhileHiddenShowsWhenShown();
    void noPlaylistEmptiesAndIgnores();

private:
    // The form on playlist A, shown; in dialog mode on the controller's working copy of it.
    void showA(PlaylistPropertiesWidget &form, DialogUndoController *controller);
    // This stack belongs to the one UndoController instance. The tests compare its count with 0 or
    // 1, so it has to be empty when a test starts.
    QUndoStack *mainStack() const { return UndoController::instance()->stack(); }

    ShowFixture m_show;
};

void tst_PlaylistPropertiesWidget::init()
{
    m_show.open();
    // Playlist A also ends with a delay, so that turning the end section off has work to undo.
    ShowTest::edit([&] {
        const Archive::ObjectPtr<Playlist> a = Archive::editObject(ShowArray::Playlist, m_show.playlistA, 0);
        a->enableSection(Playlist::End);
        DelayPlayAction delay;
        delay.setDelay(500);
        a->insertAction(delay, Playlist::End, 0);
    });
}

void tst_PlaylistPropertiesWidget::cleanup()
{
    ShowFixture::close();
}

// The controller gets its object before the form gets the controller, so there is a working copy
// to show from the start. The refill comes after show(), because a hidden form puts a refill off.
void tst_PlaylistPropertiesWidget::showA(PlaylistPropertiesWidget &form, DialogUndoController *controller)
{
    if (controller) {
        controller->setEditedObject(Archive::ObjectTag(0, ShowArray::Playlist, m_show.playlistA));
        form.setUndoController(controller);
    }
    form.setPlaylistId(qint32(m_show.playlistA));
    form.show();
    form.refresh();
}

void tst_PlaylistPropertiesWidget::newPlaylistShowsTheDefaults_data()
{
    QTest::addColumn<bool>("inDialog");
    QTest::newRow("direct") << false;
    QTest::newRow("dialog") << true;
}

void tst_PlaylistPropertiesWidget::newPlaylistShowsTheDefaults()
{
    QFETCH(bool, inDialog);
    DialogUndoController controller;
    PlaylistPropertiesWidget form;
    if (inDialog) {
        QVERIFY(controller.newPlaylist());
        // The new playlist exists only as the controller's working copy; NewObject stands in for
        // the id it does not have yet.
        form.setUndoController(&controller);
        form.setPlaylistId(qint32(DialogUndoController::NewObject));
    } else {
        // The stack owns the command once it is pushed. The pointer is kept to ask it for the new
        // playlist's id, which exists only after the command has run.
        auto *create = new CreatePlaylistCommand;
        QVERIFY(UndoController::instance()->pushIfExecutable(create));
        form.setPlaylistId(create->playlistId());
    }
    // Taken after the playlist was made, so the creating step in direct mode is counted, and
    // before the form is shown, so any step pushed by filling it would show.
    const int steps = (inDialog ? controller.stack() : mainStack())->count();
    form.show();
    QCOMPARE(shown(form), QStringLiteral("Normal|Blue|2000|000"));
    // The fade is stored in milliseconds and shown in seconds with two decimals: 2000 is "2.00".
    QCOMPARE(form.fadeEdit->text(), QStringLiteral("2.00"));
    QCOMPARE((inDialog ? controller.stack() : mainStack())->count(), steps);
}

// One row per control; each edit is one undo step with its text, on the main stack in direct
// mode (with the round trip of the location) and only on the dialog's stack in dialog mode.
void tst_PlaylistPropertiesWidget::eachEditIsOneStep_data()
{
    QTest::addColumn<bool>("inDialog");
    QTest::addColumn<FormAction>("act");
    QTest::addColumn<QString>("text");
    QTest::addColumn<Observe>("observe");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    const struct
    {
        const char *name;
        // Works on the control itself. An entry's index need not be the stored value: entry 2 of
        // the priority box stores 1, while entry 3 of the colour box stores 3.
        FormAction act;
        const char *text;
        // Takes the playlist as an argument, so the same function reads the stored one in direct
        // mode and the working copy in dialog mode.
        Observe observe;
        // The state from init() or the default, as observe gives it. Visibility is the bit 0x8 of
        // the flags, hence "0" and "8".
        const char *before;
        const char *after;
    } rows[] = {
        {"priority", [](PlaylistPropertiesWidget &f) { f.priorityEdit->setCurrentIndex(2); }, "Set playlist priority",
         [](const Playlist &p) { return QString::number(int(p.priority())); }, "0", "1"},
        {"colour Red", [](PlaylistPropertiesWidget &f) { f.tagEdit->setCurrentIndex(3); }, "Set playlist colour",
         [](const Playlist &p) { return QString::number(p.colour()); }, "0", "3"},
        {"fade typed", [](PlaylistPropertiesWidget &f) { typeFade(f, QStringLiteral("3.5")); }, "Set playlist fade",
         [](const Playlist &p) { return QString::number(p.fade()); }, "2000", "3500"},
        {"hidden from override", [](PlaylistPropertiesWidget &f) { f.hiddenEdit->click(); },
         "Set playlist override visibility", [](const Playlist &p) { return QString::number(p.flags() & 0x8); }, "0",
         "8"},
        {"start section on", [](PlaylistPropertiesWidget &f) { f.startPlaylistEdit->click(); }, "Add playlist section",
         [](const Playlist &p) { return QString::number(int(p.isSectionEnabled(Playlist::Start))); }, "0", "1"},
        {"end section off", [](PlaylistPropertiesWidget &f) { f.endPlaylistEdit->click(); }, "Remove playlist section",
         [](const Playlist &p) {
             // The count is observed beside the switch: turning the section off takes its delay
             // along, from "1 1" to "0 0".
             return QStringLiteral("%1 %2").arg(int(p.isSectionEnabled(Playlist::End))).arg(p.actionCount(Playlist::End));
         },
         "1 1", "0 0"},
    };
    // Six edits in two modes give twelve data rows.
    for (const auto &row : rows) {
        for (const bool inDialog : {false, true}) {
            // Dialog operation commands carry no text of their own.
            const bool operation = QByteArray(row.name).contains("section");
            // Only the two section edits in dialog mode expect an empty text; elsewhere the text
            // is the same in both modes.
            QTest::addRow("%s, %s", row.name, inDialog ? "dialog" : "direct")
                << inDialog << row.act << (inDialog && operation ? QString() : QString::fromLatin1(row.text))
                << row.observe << QString::fromLatin1(row.before) << QString::fromLatin1(row.after);
        }
    }
}

void tst_PlaylistPropertiesWidget::eachEditIsOneStep()
{
    QFETCH(bool, inDialog);
    QFETCH(FormAction, act);
    QFETCH(QString, text);
    QFETCH(Observe, observe);
    QFETCH(QString, before);
    QFETCH(QString, after);
    DialogUndoController controller;
    PlaylistPropertiesWidget form;
    showA(form, inDialog ? &controller : nullptr);

    if (!inDialog) {
        // The edit runs inside the round trip, which needs the location from before it; the checks
        // in the function therefore see the state before and after the one step.
        const ShowSnapshot::RoundTrip trip = ShowSnapshot::roundTrip(mainStack(), [&] {
            QCOMPARE(observe(*stored(m_show.playlistA)), before);
            act(form);
            QCOMPARE(mainStack()->count(), 1);
            QCOMPARE(mainStack()->text(0), text);
            QCOMPARE(observe(*stored(m_show.playlistA)), after);
        });
        ShowSnapshot::verifyRoundTrip(trip);
        return;
    }

    QTemporaryDir dir;
    // Stores the whole working copy and returns its content for comparison, so undo has to restore
    // everything in it and not just the value observed.
    const auto copyBytes = [&] { return ShowSnapshot::storedBytes(*controller.editedPlaylist(), dir.filePath("copy")); };
    // Taken before the edit; the location must still equal it after the edit, an undo and a redo
    // on the dialog's stack.
    const ShowSnapshot::Snapshot location = ShowSnapshot::take();
    const QString copyBefore = copyBytes();
    QCOMPARE(observe(*controller.playlist()), before);
    act(form);
    QCOMPARE(controller.stack()->count(), 1);
    QCOMPARE(controller.stack()->text(0), text);
    QCOMPARE(observe(*controller.playlist()), after);
    const QString copyAfter = copyBytes();
    // Undo and redo must each give back the exact content, not merely an equal value.
    controller.stack()->undo();
    QCOMPARE(copyBytes(), copyBefore);
    controller.stack()->redo();
    QCOMPARE(copyBytes(), copyAfter);
    QCOMPARE(mainStack()->count(), 0);
    QCOMPARE(ShowSnapshot::take().content(), location.content());
    // The form follows the copy: undo shows the value before the edit again.
    controller.stack()->undo();
    QCOMPARE(observe(*controller.playlist()), before);
    // A second form, filled from the same copy after the undo, is the measure for the first one.
    // It is given no playlist id: in dialog mode the controller's copy is enough.
    PlaylistPropertiesWidget fresh;
    fresh.setUndoController(&controller);
    fresh.show();
    QCOMPARE(shown(form), shown(fresh));
}

void tst_PlaylistPropertiesWidget::hiddenIsWhatTheListsReport()
{
    PlaylistPropertiesWidget form;
    showA(form, nullptr);
    PlaylistArchiveModel list;
    // What the list says of the playlist's row, after a reload.
    const auto reported = [&] {
        list.reload();
        QVariantList values;
        for (int row = 0; row < list.rowCount(); ++row) {
            const QModelIndex index = list.index(row, 0);
            if (index.data(ArchiveObjectModel::ObjectIdRole).toUInt() == m_show.playlistA)
                values << index.data(PlaylistArchiveModel::HiddenFromOverrideRole);
        }
        return values;
    };
    QCOMPARE(reported(), QVariantList{false});
    form.hiddenEdit->click();
    // The stored flag and the list's role are checked side by side, as the form writes the one and
    // the lists read the other.
    QCOMPARE(stored(m_show.playlistA)->flags() & 0x8, 0x8u);
    QCOMPARE(reported(), QVariantList{true});
    form.hiddenEdit->click();
    QCOMPARE(stored(m_show.playlistA)->flags() & 0x8, 0u);
    QCOMPARE(reported(), QVariantList{false});
}

// A control reporting the value the playlist has already, or a refill, leaves no undo step in
// either mode.
void tst_PlaylistPropertiesWidget::currentValuesPushNothing()
{
    DialogUndoController controller;
    PlaylistPropertiesWidget direct;
    // Both forms show playlist A, one as stored and the other as the controller's working copy, so
    // the same current values fit both.
    PlaylistPropertiesWidget dialog;
    showA(direct, nullptr);
    showA(dialog, &controller);
    for (PlaylistPropertiesWidget *form : {&direct, &dialog}) {
        form->refresh();
        // The signals are emitted by hand with the present values, which the controls themselves
        // would not do. The form has to compare with the playlist before it pushes.
        Q_EMIT form->priorityEdit->currentTextChanged(form->priorityEdit->currentText());
        Q_EMIT form->tagEdit->currentTextChanged(form->tagEdit->currentText());
        Q_EMIT form->fadeEdit->timeChanged(2000);
        Q_EMIT form->hiddenEdit->stateChanged(Qt::Unchecked);
        Q_EMIT form->startPlaylistEdit->stateChanged(Qt::Unchecked);
        // Checked is the current state here, since init() enabled the end section.
        Q_EMIT form->endPlaylistEdit->stateChanged(Qt::Checked);
    }
    QCOMPARE(mainStack()->count(), 0);
    QCOMPARE(controller.stack()->count(), 0);
}

// Inside the editor dialog the edits reach the dialog's stack only; Cancel with the discard
// confirmed leaves the location as it was.
void tst_PlaylistPropertiesWidget::dialogCancelLeavesTheLocation()
{
    RecordingPrompt prompt;
    UndoDialog dialog;
    auto *form = new PlaylistPropertiesWidget;
    dialog.setContentWidget(form);
    dialog.controller()->setEditedObject(Archive::ObjectTag(0, ShowArray::Playlist, m_show.playlistA));
    form->setUndoController(dialog.controller());
    form->setPlaylistId(qint32(m_show.playlistA));
    // Taken before the dialog is shown and edited, so it can be compared both while the edits are
    // pending and after Cancel.
    const ShowSnapshot::Snapshot location = ShowSnapshot::take();
    dialog.show();
    QVERIFY(form->isVisible());
    form->tagEdit->setCurrentIndex(3);
    typeFade(*form, QStringLiteral("4"));
    form->hiddenEdit->click();
    form->endPlaylistEdit->click();
    // Four edits of four different properties give four steps; none is merged with the one before.
    QCOMPARE(dialog.controller()->stack()->count(), 4);
    QCOMPARE(dialog.controller()->playlist()->colour(), quint8(3));
    QCOMPARE(mainStack()->count(), 0);
    QCOMPARE(ShowSnapshot::take().content(), location.content());
    // The answer has to be ready before the click, because Cancel asks within it. True confirms
    // that the changes are discarded.
    prompt.answers = {true};
    dialog.cancelButton()->click();
    QVERIFY(!dialog.isVisible());
    // One question for all four edits together.
    QCOMPARE(prompt.asked.size(), 1);
    QCOMPARE(mainStack()->count(), 0);
    QCOMPARE(ShowSnapshot::take().content(), location.content());
}

// A change made while the popover is closed (here an undo and a redo on the main stack) shows
// the next time it opens, whether or not the editor asked for a refill meanwhile.
void tst_PlaylistPropertiesWidget::changeWhileHiddenShowsWhenShown()
{
    PlaylistPropertiesWidget form;
    showA(form, nullptr);
    // Pushes the one step that is undone and redone below; entry 3 is the new colour, entry 0 the
    // old one.
    form.tagEdit->setCurrentIndex(3);
    form.hide();
    mainStack()->undo();
    // While hidden the form leaves its controls alone even when asked to refill, so entry 3 still
    // stands although the playlist is back at 0.
    form.refresh();
    QCOMPARE(form.tagEdit->currentIndex(), 3);
    form.show();
    QCOMPARE(form.tagEdit->currentIndex(), 0);
    form.hide();
    // This time no refill is asked for, and showing the form must be enough.
    mainStack()->redo();
    form.show();
    QCOMPARE(form.tagEdit->currentIndex(), 3);
    // The step is still there and applied. Had a refill pushed something after the undo, the redo
    // would have been lost, since QUndoStack drops undone steps on a push.
    QCOMPARE(mainStack()->count(), 1);
    QCOMPARE(mainStack()->index(), 1);
}

// No playlist, a removed one, or a dialog without a working copy: the form is empty and no edit
// pushes anything.
void tst_PlaylistPropertiesWidget::noPlaylistEmptiesAndIgnores()
{
    // Has no edited object, so a form attached to it has no copy to show.
    DialogUndoController empty;
    PlaylistPropertiesWidget none;
    PlaylistPropertiesWidget removed;
    PlaylistPropertiesWidget noCopy;
    none.show();
    showA(removed, nullptr);
    // Proves that the form was filled, so that the empty line further down is the effect of the
    // removal.
    QCOMPARE(shown(removed), QStringLiteral("Normal|Blue|2000|001"));
    // Removed straight from the archive, with no undo step, so that the main stack can be expected
    // to be empty at the end.
    ShowTest::edit([&] {
        Archive::removeObject(ShowArray::Playlist, Archive::editObject(ShowArray::Playlist, m_show.playlistA, 0), 0);
    });
    removed.refresh();
    noCopy.setUndoController(&empty);
    // Playlist B is still stored, yet the form must not show it: with a controller set, it does
    // not fall back on the location.
    noCopy.setPlaylistId(qint32(m_show.playlistB));
    noCopy.show();
    for (PlaylistPropertiesWidget *form : {&none, &removed, &noCopy}) {
        QCOMPARE(shown(*form), QStringLiteral("|||000"));
        QCOMPARE(form->fadeEdit->time(), noTime);
        // The edits below are made on the live controls, and each has to end without a step on
        // either stack, since there is no playlist to change.
        form->tagEdit->setCurrentIndex(3);
        form->priorityEdit->setCurrentIndex(2);
        typeFade(*form, QStringLiteral("7"));
        form->hiddenEdit->click();
        form->startPlaylistEdit->click();
        form->endPlaylistEdit->click();
    }
    QCOMPARE(mainStack()->count(), 0);
    QCOMPARE(empty.stack()->count(), 0);
}

QTEST_MAIN(tst_PlaylistPropertiesWidget)
#include "tst_playlistpropertieswidget.moc"
