// The playlist editor widget over a small location, in an editor dialog and on the main stack:
// what it shows for the playlist, the steps its edits make, and the round trip of every command
// it pushes in both modes.
#include "commands/addplaylistsectionop.h"
#include "commands/createplaylistcommand.h"
#include "commands/deleteplaylistcommand.h"
#include "commands/dialogundocontroller.h"
#include "commands/insertplayactionop.h"
#include "commands/playlistoperationcommand.h"
#include "commands/removeplaylistsectionop.h"
#include "commands/undocontroller.h"
#include "commands/view/undodialog.h"
#include "commandroundtrip.h"
#include "fakeshellservices.h"
#include "gui_kit/accessiblefactory.h"
#include "gui_kit/autoraisecombobox.h"
#include "gui_kit/naturaltimeeditwidget.h"
#include "gui_kit/orviktabbar.h"
#include "gui_kit/orviktabbarmodel.h"
#include "gui_kit/shrinkwrappedlistview.h"
#include "gui_kit/valueortextwidget.h"
#include "model/intensityplayaction.h"
#include "model/timelineplayaction.h"
#include "model/triggerplayaction.h"
#include "playlists/accessibleplayactionlist.h"
#include "playlists/delayplaylistitemeditor.h"
#include "playlists/playactionmimedata.h"
#include "playlists/playactiontypemodel.h"
#include "playlists/intensityplaylistitemeditor.h"
#include "playlists/playlisteditor.h"
#include "playlists/playlisteditorwidget.h"
#include "playlists/playlistitemeditorwidget.h"
#include "playlists/triggerplaylistitemeditor.h"

#include "../commands/showfixture.h"
#include "dragevents.h"
#include "mouseevents.h"

#include "archive/arraytransponder.h"
#include "archive/objectaccess.h"
#include "files/progressreporter.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDrag>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QMimeData>
#include <QSpinBox>
#include <QToolButton>
#include <QUndoStack>
#include <QtTest>

#include <functional>
#include <memory>

using namespace Vesk;

namespace {

using Edit = std::function<void(PlaylistEditorWidget &)>;

// Reaches through the widget to its list of rows; the index counts within the section shown.
PlaylistItemEditorWidget *row(PlaylistEditorWidget &editor, int index)
{
    return editor.rows()->row(index);
}

// Gives null when the row currently edits another kind of action, so the caller must know the kind
// at that index.
template <class T>
T *kindEditor(PlaylistEditorWidget &editor, int index)
{
    return dynamic_cast<T *>(row(editor, index)->kindEditor());
}

// The palette entry of a kind as the list shows it.
int paletteRow(PlaylistEditorWidget &editor, int kind)
{
    // The palette is taken from the context that the rows themselves use, so the index found here
    // also fits a row's type box.
    QAbstractItemModel *palette = editor.rows()->rowContext().palette;
    for (int r = 0; r < palette->rowCount(); ++r) {
        if (int(palette->index(r, 0).data(Qt::UserRole + 1).toUInt()) == kind)
            return r;
    }
    // Also a valid argument in Qt terms: row -1 names no entry.
    return -1;
}

// What the palette list drags when the mouse presses on a row and moves off with the button held:
// the real list starts its real drag. The offscreen platform ends a drag at once, and the drag
// object stays until deleted later, so its payload is read from it then. Null when no drag started.
std::unique_ptr<QMimeData> dragFromPalette(QAbstractItemView *list, int row)
{
    // Clears drag objects left by an earlier drag, so that the search below can find only one
    // started here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QPoint at = list->visualRect(list->model()->index(row, 0)).center();
    QWidget *viewport = list->viewport();
    press(viewport, at);
    dragTo(viewport, at + QPoint(1, 1));
    // Qt starts a drag once the pointer has moved by the start distance. The first move stays
    // within it, and this one goes eight pixels beyond it sideways.
    dragTo(viewport, at + QPoint(QApplication::startDragDistance() + 8, 1));
    release(viewport, at);
    // The drag owns its data and is deleted in the flush below, so the formats are copied into an
    // object the caller owns.
    std::unique_ptr<QMimeData> copy;
    // The drag is a child of the list that started it; none is found when the pressed entry
    // refused to be dragged.
    const QDrag *drag = list->findChild<QDrag *>();
    if (drag && drag->mimeData()) {
        copy = std::make_unique<QMimeData>();
        for (const QString &format : drag->mimeData()->formats())
            copy->setData(format, drag->mimeData()->data(format));
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return copy;
}

// A drop on the rows of the editor below its last row, through its viewport as a real drop
// arrives; whether it was taken.
bool dropOnRows(PlaylistEditor *rows, const QMimeData &data)
{
    // Four pixels above the bottom edge. That is below the last row as long as the rows do not
    // fill the viewport.
    const int y = rows->viewport()->height() - 4;
    return dragAndDropAt(
        data, y, [rows](QEvent *event) { QCoreApplication::sendEvent(rows->viewport(), event); },
        [rows] {
            // One layout request can cause another in a parent, hence several rounds before the
            // rows are placed.
            for (int round = 0; round < 3; ++round)
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            rows->contentsWidget()->layout()->activate();
        });
}

} // namespace

// Lets QFETCH and addColumn carry the function type. The macro specializes a Qt template, so it
// has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Edit)

class tst_PlaylistEditorWidget : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void noPlaylistDisablesTheControls();
    void emptyNameShowsThePlaceholder();
    void startSectionShowsTheTabs();
    void hiddenSectionShowsMain();
    void hintForAtMostOneAction_data();
    void hintForAtMostOneAction();
    void samePanoramaPushesNothing_data();
    void samePanoramaPushesNothing();
    void renameSteps_data();
    void renameSteps();
    void removedByUndoOfItsCreation();
    void failedSaveKeepsTheDialogOpen();
    void paletteAppends_data();
    void paletteAppends();
    void paletteDragInsertsTheDraggedKind_data();
    void paletteDragInsertsTheDraggedKind();
    void roundTrip_data();
    void roundTrip();
    void readerHearsRefusedEntriesDisabled_data();
    void readerHearsRefusedEntriesDisabled();

private:
    // The editor on playlist id, in dialog mode with the test's controller when inDialog.
    void show(qint32 id, bool inDialog);
    QUndoStack *mainStack() const { return UndoController::instance()->stack(); }
    // The stack that edits of the shown mode land on. Checks on mainStack() beside it show that
    // dialog edits stay away from the location.
    QUndoStack *stack() const { return m_inDialog ? m_controller->stack() : mainStack(); }
    // What the widget itself edits: in dialog mode this is the working copy, which can differ from
    // the stored playlist until it is saved.
    Archive::ConstObjectPtr<Playlist> playlist() const { return m_editor->playlist(); }

    ShowFixture m_show;
    std::unique_ptr<FakeShellServices> m_shell;
    std::unique_ptr<Archive::ArrayTransponder> m_playlists;
    std::unique_ptr<Archive::ArrayTransponder> m_panoramas;
    // Must outlive the editor, which holds a plain pointer to it. It is used only by tests that
    // show the editor in dialog mode.
    std::unique_ptr<DialogUndoController> m_controller;
    std::unique_ptr<PlaylistEditorWidget> m_editor;
    // Set by show() and read by stack(), so a test has to call show() before it counts steps
    // through stack().
    bool m_inDialog = false;
};

void tst_PlaylistEditorWidget::initTestCase()
{
    // The Actions list as the program gives it to a reader, from its first interface on.
    AccessibleFactory::install();
    // Matched by class name, so the string has to stay equal to the name of the list's class;
    // readerHearsRefusedEntriesDisabled checks that the match works.
    AccessibleFactory::registerClass(QStringLiteral("PlayActionListView"), &AccessiblePlayActionList::create);
}

void tst_PlaylistEditorWidget::init()
{
    m_show.open();
    m_shell = std::make_unique<FakeShellServices>();
    m_controller = std::make_unique<DialogUndoController>();
    m_editor = std::make_unique<PlaylistEditorWidget>();
    m_playlists = std::make_unique<Archive::ArrayTransponder>(ShowArray::Playlist);
    m_panoramas = std::make_unique<Archive::ArrayTransponder>(ShowArray::Panorama);
    // The editor is the context object, so the connection goes with it and the lambda cannot run
    // on a deleted editor.
    connect(m_playlists.get(), &Archive::ArrayTransponder::arrayChanged, m_editor.get(),
            [this](const Archive::ArrayChangeSignal &change) { m_editor->onPlaylistArrayChange(change); });
    connect(m_panoramas.get(), &Archive::ArrayTransponder::arrayChanged, m_editor.get(),
            [this](const Archive::ArrayChangeSignal &change) { m_editor->onPanoramaArrayChange(change); });
    ProgressReporter progress;
    // Follows the connections and comes before any playlist is set, so each test starts with an
    // open location and no playlist.
    m_editor->projectOpened(progress);
    // A fixed size gives the palette and the rows room, since several tests aim the mouse at
    // positions computed from the layout.
    m_editor->resize(900, 500);
    m_editor->show();
}

void tst_PlaylistEditorWidget::cleanup()
{
    // The transponders go first so that no change reaches an editor being taken down; then the
    // editor goes before the controller it points to. The location closes last.
    m_panoramas.reset();
    m_playlists.reset();
    m_editor.reset();
    m_controller.reset();
    m_shell.reset();
    ShowFixture::close();
}

void tst_PlaylistEditorWidget::show(qint32 id, bool inDialog)
{
    m_inDialog = inDialog;
    // The controller is set before the playlist, so that the playlist is loaded from the right
    // place. Passing null returns the widget to the main stack.
    m_editor->setUndoController(inDialog ? m_controller.get() : nullptr);
    m_editor->setPlaylist(id);
}

// Runs on the state that init leaves, without calling show().
void tst_PlaylistEditorWidget::noPlaylistDisablesTheControls()
{
    // The casts give the list one element type, since the four controls are of different classes.
    for (QWidget *control : {static_cast<QWidget *>(m_editor->nameEdit()), static_cast<QWidget *>(m_editor->panoramaEdit()),
                             static_cast<QWidget *>(m_editor->loopButton()),
                             static_cast<QWidget *>(m_editor->propertiesButton())})
        QVERIFY(!control->isEnabled());
    QVERIFY(m_editor->nameEdit()->text().isEmpty());
    QCOMPARE(m_editor->panoramaEdit()->currentIndex(), -1);
    QVERIFY(!m_editor->loopButton()->isChecked());
    // Refusal has to come from the missing playlist, because a trigger is accepted in every
    // section.
    QVERIFY(!m_editor->appendFromPalette(paletteRow(*m_editor, PlayAction::Trigger)));
    QCOMPARE(mainStack()->count(), 0);
    QCOMPARE(m_editor->rows()->count(), 0);
}

void tst_PlaylistEditorWidget::emptyNameShowsThePlaceholder()
{
    // Playlist A has no name of its own, so the field stays empty and the generated name appears
    // as its placeholder.
    show(qint32(m_show.playlistA), false);
    QVERIFY(m_editor->nameEdit()->isEnabled());
    QCOMPARE(m_editor->nameEdit()->text(), QString());
    QCOMPARE(m_editor->nameEdit()->placeholderText(), QStringLiteral("Playlist 1"));
    m_editor->nameEdit()->setFocus();
    // No Return is sent: the name is stored while typing.
    QTest::keyClicks(m_editor->nameEdit(), QStringLiteral("Eve"));
    QCOMPARE(playlist()->name(), QStringLiteral("Eve"));
    QCOMPARE(m_editor->nameEdit()->text(), QStringLiteral("Eve"));
    // The placeholder is removed while a name exists, not just covered by the text.
    QCOMPARE(m_editor->nameEdit()->placeholderText(), QString());
    // Clearing the field is an edit as well; it stores an empty name, and the generated one comes
    // back.
    m_editor->nameEdit()->clear();
    QCOMPARE(playlist()->name(), QString());
    QCOMPARE(m_editor->nameEdit()->placeholderText(), QStringLiteral("Playlist 1"));
}

// Without start and end sections there are no tabs; a start section brings them, with End
// still disabled.
void tst_PlaylistEditorWidget::startSectionShowsTheTabs()
{
    show(qint32(m_show.playlistA), false);
    // isVisibleTo asks whether the bar would show if the editor did, so the answer does not depend
    // on the window being on screen.
    QVERIFY(!m_editor->sectionTabBar()->isVisibleTo(m_editor.get()));
    // Pushed past the widget, on the main stack; the tabs have to follow from the change signal
    // alone.
    QVERIFY(PlaylistOperationCommand::create(nullptr, qint32(m_show.playlistA), new AddPlaylistSectionOp(Playlist::Start)));
    QVERIFY(m_editor->sectionTabBar()->isVisibleTo(m_editor.get()));
    OrvikTabBarModel *tabs = m_editor->sectionTabs();
    QVERIFY(tabs->isTabEnabled(tabs->indexOfData(Playlist::Start)));
    QVERIFY(tabs->isTabEnabled(tabs->indexOfData(Playlist::Main)));
    QVERIFY(!tabs->isTabEnabled(tabs->indexOfData(Playlist::End)));
    // A new section does not pull the view away from the one shown.
    QCOMPARE(tabs->currentIndex(), tabs->indexOfData(Playlist::Main));
}

void tst_PlaylistEditorWidget::hiddenSectionShowsMain()
{
    show(qint32(m_show.playlistA), true);
    // Works on the dialog's copy; the stored playlist gets no end section here.
    QVERIFY(m_controller->push(new DialogOperationCommand<Playlist>(m_controller.get(), new AddPlaylistSectionOp(Playlist::End))));
    OrvikTabBarModel *tabs = m_editor->sectionTabs();
    // Switching the tab must carry both the widget and its rows to the new section, which is why
    // each is asked below.
    tabs->setCurrentIndex(tabs->indexOfData(Playlist::End));
    QCOMPARE(m_editor->section(), qint32(Playlist::End));
    QCOMPARE(m_editor->rows()->section(), qint32(Playlist::End));
    QCOMPARE(m_editor->rows()->count(), 0);
    // Takes away the very section being shown, which the widget may not keep pointing at.
    QVERIFY(m_controller->push(new DialogOperationCommand<Playlist>(m_controller.get(), new RemovePlaylistSectionOp(Playlist::End))));
    QCOMPARE(m_editor->section(), qint32(Playlist::Main));
    QCOMPARE(m_editor->rows()->section(), qint32(Playlist::Main));
    // The three main actions are back, so the rows were rebuilt and not just relabelled.
    QCOMPARE(m_editor->rows()->count(), 3);
    QCOMPARE(tabs->currentIndex(), tabs->indexOfData(Playlist::Main));
    QVERIFY(!m_editor->sectionTabBar()->isVisibleTo(m_editor.get()));
}

// The rows on either side of the limit are "one" and "two"; the hint goes with the second action.
void tst_PlaylistEditorWidget::hintForAtMostOneAction_data()
{
    QTest::addColumn<int>("actions");
    QTest::addColumn<bool>("hint");
    QTest::newRow("none") << 0 << true;
    QTest::newRow("one") << 1 << true;
    QTest::newRow("two") << 2 << false;
    QTest::newRow("three") << 3 << false;
}

void tst_PlaylistEditorWidget::hintForAtMostOneAction()
{
    QFETCH(int, actions);
    QFETCH(bool, hint);
    ShowTest::edit([&] {
        const Archive::ObjectPtr<Playlist> a = Archive::editObject(ShowArray::Playlist, m_show.playlistA, 0);
        // Each pass removes the first of the three main actions. For 1 the loop runs twice, and
        // for 3 not at all.
        while (a->actionCount(Playlist::Main) > actions)
            a->removeAction(a->actionIds(Playlist::Main).front());
    });
    show(qint32(m_show.playlistA), false);
    QCOMPARE(m_editor->hint()->isVisibleTo(m_editor.get()), hint);
    QCOMPARE(m_editor->rows()->count(), actions);
}

void tst_PlaylistEditorWidget::samePanoramaPushesNothing_data()
{
    QTest::addColumn<bool>("inDialog");
    QTest::newRow("main stack") << false;
    QTest::newRow("editor dialog") << true;
}

void tst_PlaylistEditorWidget::samePanoramaPushesNothing()
{
    QFETCH(bool, inDialog);
    show(qint32(m_show.playlistA), inDialog);
    QComboBox *combo = m_editor->panoramaEdit();
    // The location holds two panoramas, which is what makes 1 - current the other index further
    // down.
    QCOMPARE(combo->count(), 2);
    const int current = combo->currentIndex();
    QCOMPARE(combo->itemData(current, Qt::UserRole + 1).toUInt(), quint32(m_show.firstPanorama));
    QVERIFY(combo->itemText(current).endsWith(QStringLiteral("    (0x0)")) || combo->itemText(current).contains('x'));
    // Emitted by hand, because QComboBox sends activated for a user's choice and not for
    // setCurrentIndex. Here it means choosing the entry already shown.
    Q_EMIT combo->activated(current);
    QCOMPARE(stack()->count(), 0);
    const int other = 1 - current;
    // The index is moved first, as it would be after a user's choice, and then reported.
    combo->setCurrentIndex(other);
    Q_EMIT combo->activated(other);
    QCOMPARE(stack()->count(), 1);
    // The change is read from the edited playlist, so in dialog mode it is the working copy that
    // has moved.
    QCOMPARE(playlist()->panoramaId(), m_show.secondPanorama);
    QCOMPARE(m_editor->panoramaEdit()->currentIndex(), other);
}

void tst_PlaylistEditorWidget::renameSteps_data()
{
    QTest::addColumn<bool>("inDialog");
    QTest::addColumn<int>("steps");
    // Three letters are typed. The main stack merges the renames into one step, while the dialog's
    // stack keeps one for each letter.
    QTest::newRow("main stack: one merged step") << false << 1;
    QTest::newRow("editor dialog: one step per keystroke") << true << 3;
}

void tst_PlaylistEditorWidget::renameSteps()
{
    QFETCH(bool, inDialog);
    QFETCH(int, steps);
    show(qint32(m_show.playlistA), inDialog);
    m_editor->nameEdit()->setFocus();
    QTest::keyClicks(m_editor->nameEdit(), QStringLiteral("Day"));
    QCOMPARE(stack()->count(), steps);
    QCOMPARE(stack()->undoText(), QStringLiteral("Rename playlist"));
    QCOMPARE(playlist()->name(), QStringLiteral("Day"));
    if (inDialog) {
        // Typing in the dialog must leave both the main stack and the stored name untouched.
        QCOMPARE(mainStack()->count(), 0);
        const Archive::ObjectPtr<Playlist> stored = Archive::findObject(ShowArray::Playlist, m_show.playlistA, 0);
        QCOMPARE(stored->name(), QString());
    }
    // Undo takes back the merged rename as a whole, giving an empty name, but in the dialog just
    // the last letter, giving "Da".
    stack()->undo();
    QCOMPARE(m_editor->nameEdit()->text(), inDialog ? QStringLiteral("Da") : QString());
}

// Undoing the creation of the shown playlist takes it away: no rows, no enabled control, and no
// command on the stack beyond the creation.
void tst_PlaylistEditorWidget::removedByUndoOfItsCreation()
{
    // The stack takes the command over, but the pointer stays usable for reading the new id while
    // the stack holds it.
    auto *create = new CreatePlaylistCommand;
    QVERIFY(UndoController::instance()->pushIfExecutable(create));
    const qint32 id = create->playlistId();
    show(id, false);
    QVERIFY(m_editor->nameEdit()->isEnabled());
    // A new playlist already comes with one action.
    QCOMPARE(m_editor->rows()->count(), 1);
    mainStack()->undo();
    QCOMPARE(m_editor->playlistId(), -1);
    QCOMPARE(m_editor->rows()->count(), 0);
    for (QWidget *control : {static_cast<QWidget *>(m_editor->nameEdit()), static_cast<QWidget *>(m_editor->panoramaEdit()),
                             static_cast<QWidget *>(m_editor->loopButton()),
                             static_cast<QWidget *>(m_editor->propertiesButton())})
        QVERIFY(!control->isEnabled());
    QCOMPARE(m_editor->nameEdit()->text(), QString());
    // Undo does not drop the command: the stack still counts it, with the index moved back before
    // it.
    QCOMPARE(mainStack()->count(), 1);
    QCOMPARE(mainStack()->index(), 0);
    // Whatever the controls still report pushes nothing.
    Q_EMIT m_editor->nameEdit()->textChanged(QStringLiteral("x"));
    // toggle() works on a disabled button as well, where click() would do nothing, so the widget's
    // own check is what gets tested.
    m_editor->loopButton()->toggle();
    QVERIFY(!m_editor->appendFromPalette(paletteRow(*m_editor, PlayAction::Trigger)));
    QCOMPARE(mainStack()->count(), 1);
    // The count alone would not do. A push here would throw away the undone creation and take its
    // place, leaving the count at 1 but the index at 1 too.
    QCOMPARE(mainStack()->index(), 0);
}

// The playlist went from the location while the dialog edited it: Save fails, is reported, and
// the dialog stays open with its unsaved step.
void tst_PlaylistEditorWidget::failedSaveKeepsTheDialogOpen()
{
    QStringList reported;
    // The hook is shared by every command and refers to the local list, so it is taken down again
    // as soon as the save has been tried.
    ArchiveCommand::archiveExceptionHook = [&](ArchiveCommand *, const Archive::archive_exception &e) {
        reported << QString::number(e.code());
    };
    UndoDialog dialog;
    // The dialog brings its own controller, so m_controller, stack() and show() play no part in
    // this test.
    m_editor->setUndoController(dialog.controller());
    m_editor->setPlaylist(qint32(m_show.playlistA));
    dialog.setContentWidget(m_editor.get());
    dialog.show();
    m_editor->nameEdit()->setFocus();
    QTest::keyClicks(m_editor->nameEdit(), QStringLiteral("N"));
    // One letter typed, one change waiting to be saved.
    QCOMPARE(dialog.controller()->pendingPlaylistChanges(), 1);
    // Refreshes the buttons directly instead of waiting for the event loop to do it.
    dialog.updateButtons();
    QVERIFY(dialog.saveButton()->isEnabled());
    // Removes the stored playlist without a command, so the dialog's working copy is the only one
    // left.
    ShowTest::edit([&] {
        Archive::removeObject(ShowArray::Playlist, Archive::findObject(ShowArray::Playlist, m_show.playlistA, 0), 0);
    });
    dialog.saveButton()->click();
    ArchiveCommand::archiveExceptionHook = nullptr;
    QCOMPARE(reported, QStringList{"12"});
    QVERIFY(dialog.isVisible());
    // Still the initial value: the dialog was neither accepted nor rejected.
    QCOMPARE(dialog.result(), 0);
    QCOMPARE(dialog.controller()->pendingPlaylistChanges(), 1);
    QCOMPARE(dialog.controller()->stack()->count(), 1);
    // The user's text survives the failed save.
    QCOMPARE(dialog.controller()->playlist()->name(), QStringLiteral("N"));
    QCOMPARE(mainStack()->count(), 0);
    // The controller belongs to the local dialog and ends with it, so the editor must let go of it
    // first.
    m_editor->setUndoController(nullptr);
    // As the dialog's content the editor is its child, and the dialog would delete it although
    // m_editor owns it.
    m_editor->setParent(nullptr);
}

void tst_PlaylistEditorWidget::paletteAppends_data()
{
    QTest::addColumn<int>("section");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("doubleClick");
    QTest::addColumn<bool>("appended");
    // Delay and media are refused in the start section and accepted in the main one; trigger and
    // intensity can go to either. Both gestures appear with an accepted and a refused entry.
    QTest::newRow("main, delay, double-click") << int(Playlist::Main) << int(PlayAction::Delay) << true << true;
    QTest::newRow("main, trigger, Ctrl-click") << int(Playlist::Main) << int(PlayAction::Trigger) << false << true;
    QTest::newRow("start, delay, double-click") << int(Playlist::Start) << int(PlayAction::Delay) << true << false;
    QTest::newRow("start, play media, Ctrl-click") << int(Playlist::Start) << int(PlayAction::Media) << false << false;
    QTest::newRow("start, intensity, double-click") << int(Playlist::Start) << int(PlayAction::Intensity) << true << true;
}

// A double-click or Ctrl-click on an enabled palette entry appends its default action to the
// shown section and focuses the new last row; the list itself never sees these presses.
void tst_PlaylistEditorWidget::paletteAppends()
{
    QFETCH(int, section);
    QFETCH(int, kind);
    QFETCH(bool, doubleClick);
    QFETCH(bool, appended);
    QVERIFY(PlaylistOperationCommand::create(nullptr, qint32(m_show.playlistA), new AddPlaylistSectionOp(Playlist::Start)));
    // Adding the section was preparation, so its step is dropped from the history.
    UndoController::instance()->clear();
    show(qint32(m_show.playlistA), true);
    // show() leaves the main section open; this moves the widget to the section under test.
    m_editor->setPlaylistSection(qint32(m_show.playlistA), section);
    const int before = playlist()->actionCount(section);
    QAbstractItemView *list = m_editor->actionList();
    const QRect entry = list->visualRect(list->model()->index(paletteRow(*m_editor, kind), 0));
    // An empty rectangle would send the click to a meaningless point, and the refusal rows would
    // then pass for the wrong reason.
    QVERIFY(entry.isValid());
    if (doubleClick)
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, entry.center());
    else
        QTest::mousePress(list->viewport(), Qt::LeftButton, Qt::ControlModifier, entry.center());
    QCOMPARE(playlist()->actionCount(section), before + (appended ? 1 : 0));
    // An append is one step on the dialog's stack, and a refused entry leaves that stack empty.
    QCOMPARE(m_controller->stack()->count(), appended ? 1 : 0);
    // The press was taken before the list could select the entry.
    QVERIFY(!list->selectionModel() || !list->selectionModel()->hasSelection());
    if (appended) {
        const PlayActionPtr last = playlist()->action(playlist()->actionIds(section).back());
        QCOMPARE(int(last->kind()), kind);
        QCOMPARE(m_editor->rows()->count(), before + 1);
    }
}

void tst_PlaylistEditorWidget::paletteDragInsertsTheDraggedKind_data()
{
    QTest::addColumn<int>("section");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("taken");
    // The order has to match the palette, since the position in this list is used as the palette
    // row and the text just names the test.
    const QStringList kinds{"Play media", "Delay", "Fire trigger", "Master intensity",
                            "Start timeline", "Release timeline", "Toggle timeline"};
    for (const auto &[section, name] : {std::pair<int, const char *>(Playlist::Start, "Start"),
                                        {Playlist::Main, "Main"}, {Playlist::End, "End"}}) {
        for (int row = 0; row < kinds.size(); ++row) {
            // The first two entries, media and delay, belong to the main section alone. So "Delay
            // into Start" expects a refusal and "Delay into Main" a drop.
            const bool mainOnly = row < 2;
            QTest::addRow("%s into %s", qPrintable(kinds[row]), name)
                << section << row << (section == Playlist::Main || !mainOnly);
        }
    }
}

// The palette drags the entry pressed, never the one selected before it; an entry the shown
// section refuses drags nothing, and its payload is refused there all the same.
void tst_PlaylistEditorWidget::paletteDragInsertsTheDraggedKind()
{
    QFETCH(int, section);
    QFETCH(int, row);
    QFETCH(bool, taken);
    // Both extra sections are added for every table row, so the one under test exists whichever it
    // is.
    for (const qint32 added : {Playlist::Start, Playlist::End})
        QVERIFY(PlaylistOperationCommand::create(nullptr, qint32(m_show.playlistA), new AddPlaylistSectionOp(added)));
    UndoController::instance()->clear();
    show(qint32(m_show.playlistA), true);
    m_editor->setPlaylistSection(qint32(m_show.playlistA), section);
    QAbstractItemView *list = m_editor->actionList();
    QAbstractItemModel *palette = list->model();
    QCOMPARE(palette->rowCount(), 7);
    // Another entry selected first, as a user's earlier click leaves it.
    const int other = row == 2 ? 3 : 2;
    // Entry 2 is selected, or entry 3 when 2 is the one to be dragged. Both are accepted in every
    // section, so the selection succeeds whatever section is shown.
    const QPoint otherAt = list->visualRect(palette->index(other, 0)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, otherAt);
    QVERIFY(list->selectionModel()->isSelected(palette->index(other, 0)));

    const int before = playlist()->actionCount(section);
    const std::unique_ptr<QMimeData> dragged = dragFromPalette(list, row);
    // No payload means that no drag began, which is what a refused entry must give.
    QCOMPARE(bool(dragged), taken);
    const quint8 kind = quint8(palette->index(row, 0).data(PlayActionTypeModel::KindRole).toUInt());
    // Tells apart entries of the same kind. An entry without one gives an invalid value, and the
    // comparison below is then skipped.
    const QVariant sub = palette->index(row, 0).data(PlayActionTypeModel::SubRole);
    if (taken) {
        // The drop lands below the last row, so the new action must be the last of the section.
        QVERIFY(dropOnRows(m_editor->rows(), *dragged));
        QCOMPARE(playlist()->actionCount(section), before + 1);
        const PlayActionPtr last = playlist()->action(playlist()->actionIds(section).back());
        QCOMPARE(int(last->kind()), int(kind));
        if (sub.isValid())
            QCOMPARE(int(PlayActionType::of(*last).sub), int(sub.toUInt()));
    } else {
        // Nothing was dragged, so the payload is made by hand. This shows that the rows refuse it
        // themselves and do not rely on the palette.
        QMimeData refused;
        refused.setData(PlayActionMime::mainType(), PlayActionMime::kindPayload(kind));
        QVERIFY(!dropOnRows(m_editor->rows(), refused));
        QCOMPARE(playlist()->actionCount(section), before);
        // Pressing the refused entry cleared the earlier selection without selecting anything in
        // its place.
        QVERIFY(!list->selectionModel()->hasSelection());
    }
}

void tst_PlaylistEditorWidget::roundTrip_data()
{
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QString>("text");
    // Each entry holds a name for the test row, the edit as a user would make it, and the text its
    // step must carry on the main stack.
    const QList<std::pair<const char *, std::pair<Edit, QString>>> edits{
        {"rename", {[](PlaylistEditorWidget &e) { QTest::keyClicks(e.nameEdit(), QStringLiteral("Evening")); },
                    QStringLiteral("Rename playlist")}},
        {"panorama", {[](PlaylistEditorWidget &e) {
                          // With two panoramas in the location, 1 minus the current index is the
                          // other one.
                          const int other = 1 - e.panoramaEdit()->currentIndex();
                          e.panoramaEdit()->setCurrentIndex(other);
                          Q_EMIT e.panoramaEdit()->activated(other);
                      },
                      QStringLiteral("Set Playlist Panorama")}},
        {"loop", {[](PlaylistEditorWidget &e) { e.loopButton()->click(); }, QStringLiteral("Set loop behaviour")}},
        {"append from the palette", {[](PlaylistEditorWidget &e) { QVERIFY(e.appendFromPalette(paletteRow(e, PlayAction::Intensity))); },
                                     QStringLiteral("Insert play action")}},
        {"kind", {[](PlaylistEditorWidget &e) { row(e, 1)->typeEdit()->setCurrentIndex(paletteRow(e, PlayAction::Trigger)); },
                  QStringLiteral("Set type of play action")}},
        {"delay", {[](PlaylistEditorWidget &e) {
                       // Row 1 is a delay only because roundTrip puts one there; with another kind
                       // this pointer would be null.
                       NaturalTimeEditWidget *edit = kindEditor<DelayPlaylistItemEditor>(e, 1)->delayEdit();
                       edit->setFocus();
                       // Selecting everything makes the 4 replace the old time instead of being
                       // added to it, and Return then commits it.
                       edit->selectAll();
                       QTest::keyClick(edit, Qt::Key_4);
                       QTest::keyClick(edit, Qt::Key_Return);
                   },
                   QStringLiteral("Replace play action")}},
        {"duplicate", {[](PlaylistEditorWidget &e) { QVERIFY(row(e, 0)->duplicateAction()); },
                       QStringLiteral("Insert play action")}},
        {"remove", {[](PlaylistEditorWidget &e) { QVERIFY(row(e, 2)->removeAction()); },
                    QStringLiteral("Remove play action")}},
    };
    // Eight edits in two modes make 16 rows. The dialog rows carry an empty text, which tells the
    // test not to compare the name of the saved step.
    for (const auto &entry : edits) {
        for (const bool inDialog : {false, true})
            QTest::addRow("%s, %s", entry.first, inDialog ? "editor dialog" : "main stack")
                << entry.second.first << (inDialog ? QString() : entry.second.second);
    }
}

// Every edit is one step on the main stack: the command itself, or the dialog's save of it.
void tst_PlaylistEditorWidget::roundTrip()
{
    QFETCH(Edit, edit);
    QFETCH(QString, text);
    // The mode is read from the end of the row's name, so that wording has to stay the same in
    // both places.
    const bool inDialog = QByteArray(QTest::currentDataTag()).endsWith("editor dialog");
    ShowTest::edit([&] {
        const Archive::ObjectPtr<Playlist> a = Archive::editObject(ShowArray::Playlist, m_show.playlistA, 0);
        // The middle action becomes a delay, giving the "delay" edit its editor at row 1 and the
        // "kind" edit something to change into a trigger.
        const quint32 delayId = a->actionIds(Playlist::Main)[1];
        DelayPlayAction delay;
        delay.setDelay(1000);
        a->replaceAction(delayId, delay);
    });
    // The final count of one step relies on an empty stack at this point.
    UndoController::instance()->clear();
    show(qint32(m_show.playlistA), inDialog);
    const ShowSnapshot::RoundTrip r = ShowSnapshot::roundTrip(mainStack(), [&] {
        // Typed keys need the focus on the name field; the delay edit moves it to its own field.
        m_editor->nameEdit()->setFocus();
        edit(*m_editor);
        if (inDialog) {
            // Nothing may reach the location before the save. A failure here leaves just this
            // lambda, not the whole test.
            QCOMPARE(mainStack()->count(), 0);
            // The number varies by edit: "Evening" makes seven steps in the dialog, which the save
            // turns into one on the main stack.
            QVERIFY(m_controller->stack()->count() >= 1);
            QVERIFY(m_controller->apply());
        }
    });
    ShowSnapshot::verifyRoundTrip(r);
    QCOMPARE(mainStack()->count(), 1);
    if (!text.isEmpty())
        QCOMPARE(mainStack()->text(0), text);
}

void tst_PlaylistEditorWidget::readerHearsRefusedEntriesDisabled_data()
{
    QTest::addColumn<int>("section");
    QTest::addColumn<QStringList>("disabled");
    QTest::newRow("main takes every kind") << int(Playlist::Main) << QStringList();
    // The names are listed in palette order, since the test collects them in that order.
    QTest::newRow("start refuses the main-only kinds") << int(Playlist::Start) << QStringList{"Play media", "Delay"};
}

// A reader hears the Actions list's entries that the shown section refuses as disabled and
// offers no Press on them; every other entry it may press.
void tst_PlaylistEditorWidget::readerHearsRefusedEntriesDisabled()
{
    QFETCH(int, section);
    QFETCH(QStringList, disabled);
    QVERIFY(PlaylistOperationCommand::create(nullptr, qint32(m_show.playlistA), new AddPlaylistSectionOp(Playlist::Start)));
    // Drops the step that added the section, leaving the main stack empty before the dialog mode
    // is shown.
    UndoController::instance()->clear();
    show(qint32(m_show.playlistA), true);
    m_editor->setPlaylistSection(qint32(m_show.playlistA), section);
    QAbstractItemView *list = m_editor->actionList();
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(list);
    // Confirms that the class registered in initTestCase serves this list, and not Qt's general
    // one for item views.
    QVERIFY(dynamic_cast<AccessiblePlayActionList *>(iface));
    const int rows = list->model()->rowCount();
    QCOMPARE(rows, 7);
    QStringList refused;
    // The entries are the last children of the list; whatever comes before them is skipped. With 8
    // children and 7 entries, the loop runs from 1 to 7.
    for (int n = iface->childCount() - rows; n < iface->childCount(); ++n) {
        QAccessibleInterface *entry = iface->child(n);
        QCOMPARE(entry->role(), QAccessible::ListItem);
        const bool off = entry->state().disabled;
        if (off)
            refused << entry->text(QAccessible::Name);
        // Ties the two answers together: a disabled entry offers no action at all, and an enabled
        // one offers at least one.
        QCOMPARE(entry->actionInterface()->actionNames().isEmpty(), off);
    }
    // Comparing the whole list catches an entry wrongly disabled as well as one wrongly left
    // enabled.
    QCOMPARE(refused, disabled);
}

// The include that follows brings in the meta-object code for the test class, which is declared in
// this .cpp file.
QTEST_MAIN(tst_PlaylistEditorWidget)
#include "tst_playlisteditorwidget.moc"
