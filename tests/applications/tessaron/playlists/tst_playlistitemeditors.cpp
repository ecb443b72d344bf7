// The rows of the playlist editor and the editors of their kinds, in an editor dialog and on the
// main stack: every edit is one command on the stack of its mode, and a refused one none.
#include "commands/dialogundocontroller.h"
#include "commands/undocontroller.h"
#include "fakeshellservices.h"
#include "gui_kit/autoraisecombobox.h"
#include "gui_kit/naturaltimeeditwidget.h"
#include "gui_kit/searchablecombobox.h"
#include "gui_kit/valueortextwidget.h"
#include "model/intensityplayaction.h"
#include "model/mediaclipmodel.h"
#include "model/project.h"
#include "model/timelineplayaction.h"
#include "model/triggerplayaction.h"
#include "playlists/delayplaylistitemeditor.h"
#include "playlists/intensityplaylistitemeditor.h"
#include "playlists/mediaplaylistitemeditor.h"
#include "playlists/playactiontypemodel.h"
#include "playlists/playlistcolours.h"
#include "playlists/playlistitemdelegate.h"
#include "playlists/playlisteditor.h"
#include "playlists/playlistitemeditorwidget.h"
#include "playlists/projectitemmodel.h"
#include "nameitemmodel.h"
#include "playlists/timelineplaylistitemeditor.h"
#include "playlists/triggerplaylistitemeditor.h"

#include "../commands/showfixture.h"

#include "archive/arraytransponder.h"
#include "archive/objectaccess.h"
#include "streams/binaryinstream.h"
#include "streams/binaryoutstream.h"

#include <QAbstractItemView>
#include <QImage>
#include <QListView>
#include <QPainter>
#include <QCompleter>
#include <QKeySequence>
#include <QLineEdit>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QUndoStack>
#include <QtTest>

#include <functional>
#include <memory>

using namespace Vesk;

namespace {

// Rows of the type combo that every playlist row carries. The tests reach the Start entry as
// ReleaseTimelineRow - 1, so the two timeline entries have to stay neighbours with Start first.
// Row 3, written as a bare number in sameKindPushesNothing(), is the intensity entry.
constexpr int ReleaseTimelineRow = 5;
constexpr int DelayRow = 1;

TimelinePlayAction startTimeline(quint32 number, const QString &name)
{
    TimelinePlayAction action;
    action.setOperation(TimelinePlayAction::Start);
    action.setNumber(number);
    action.setName(name);
    return action;
}

// A level the setter would refuse, as a stored action may hold it.
std::shared_ptr<IntensityPlayAction> intensityOf(quint32 level)
{
    // The level is written as a plain quint32 and read back through load(), so the setter is never
    // asked. Both streams get the same argument 1, and load() has to find exactly the one value
    // written here.
    BinaryOutStream out(1);
    out.openBuffer();
    out << level;
    BinaryInStream in;
    in.openData(out.takeBuffer(), 1);
    auto action = std::make_shared<IntensityPlayAction>();
    action->load(in);
    return action;
}

} // namespace

// Qt Test runs init() before and cleanup() after each test function and each of its data rows, so
// no test sees the show or the editor of another. The tests of whole rows go through show() and
// then look at stack() and actionAt(); the others build a single editor or delegate on the stack
// and feed it directly.
class tst_PlaylistItemEditors : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void releaseKeepsTheTimeline_data();
    void releaseKeepsTheTimeline();
    void sameKindPushesNothing_data();
    void sameKindPushesNothing();
    void delayTypedIsOneStep();
    void intensityOutsideTheRangeShowsZero_data();
    void intensityOutsideTheRangeShowsZero();
    void mediaClipShownOnlyWhenListed();
    void numberClearsNameAndNameClearsNumber();
    void duplicateEntryNamesTheNativeControl();
    void duplicateAndRemoveFromTheRow_data();
    void duplicateAndRemoveFromTheRow();
    void removedProjectEmptiesTheCompletions();
    void indicatorShowsScheduleUse();
    void deleteButtonDeletesThePlaylist();

private:
    // Playlist A's main section holds exactly actions; the editor shows it, in an editor dialog
    // when inDialog.
    void show(const QList<const PlayAction *> &actions, bool inDialog);
    // The answer depends on m_inDialog, which show() sets and cleanup() leaves as it was. A test
    // that doesn't call show() therefore asks UndoController directly.
    QUndoStack *stack() const { return m_inDialog ? m_controller->stack() : UndoController::instance()->stack(); }
    // In the dialog the playlist is read from the controller that holds the edit, on the main
    // stack from the archive. Reading the archive in both cases would look at the wrong object in
    // the dialog runs.
    Archive::ConstObjectPtr<Playlist> playlist() const
    {
        return m_inDialog ? m_controller->playlist()
                          : Archive::ConstObjectPtr<Playlist>(Archive::findObject(ShowArray::Playlist, m_show.playlistA, 0));
    }
    // Turns a row position into an action id and the id into the action. The playlist is fetched
    // anew on each call, so call it again after an edit or an undo instead of keeping an earlier
    // result.
    PlayActionPtr actionAt(int index) const
    {
        const Archive::ConstObjectPtr<Playlist> p = playlist();
        return p->action(p->actionIds(Playlist::Main).at(std::size_t(index)));
    }

    ShowFixture m_show;
    std::unique_ptr<FakeShellServices> m_shell;
    // Reports changes of the playlist array; show() connects it to the editor it creates.
    std::unique_ptr<Archive::ArrayTransponder> m_playlists;
    std::unique_ptr<PlayActionTypeModel> m_palette;
    // Created for each test, but it gets a playlist and is handed to the editor only when show()
    // is called with inDialog.
    std::unique_ptr<DialogUndoController> m_controller;
    std::unique_ptr<PlaylistEditor> m_editor;
    bool m_inDialog = false;
};

void tst_PlaylistItemEditors::init()
{
    m_show.open();
    m_shell = std::make_unique<FakeShellServices>();
    m_playlists = std::make_unique<Archive::ArrayTransponder>(ShowArray::Playlist);
    m_palette = std::make_unique<PlayActionTypeModel>();
    m_controller = std::make_unique<DialogUndoController>();
}

void tst_PlaylistItemEditors::cleanup()
{
    // The editor goes first because it was given plain pointers to the palette and, in the dialog
    // runs, to the controller; either one destroyed earlier would leave it with a dangling
    // pointer. The show is closed last, once nothing built on it is left.
    m_editor.reset();
    m_controller.reset();
    m_palette.reset();
    m_playlists.reset();
    m_shell.reset();
    ShowFixture::close();
}

void tst_PlaylistItemEditors::show(const QList<const PlayAction *> &actions, bool inDialog)
{
    m_inDialog = inDialog;
    ShowTest::edit([&] {
        const Archive::ObjectPtr<Playlist> a = Archive::editObject(ShowArray::Playlist, m_show.playlistA, 0);
        // The ids are asked for again on each pass, since every removal changes the list.
        while (a->actionCount(Playlist::Main) > 0)
            a->removeAction(a->actionIds(Playlist::Main).front());
        // The position quint32(-1) puts each action at the end, so the order of the list is the
        // order of the rows: {&delay, &start} gives the delay in row 0 and the timeline in row 1.
        for (const PlayAction *action : actions)
            a->insertAction(*action, Playlist::Main, quint32(-1));
    });
    // Filling the playlist is setup and not an edit under test, so it must not stay on the main
    // stack.
    UndoController::instance()->clear();
    m_editor = std::make_unique<PlaylistEditor>(m_palette.get());
    // The editor is the receiver, so the connection ends with it and a later editor gets a
    // connection of its own. It is made before setPlaylist() so that no change after loading is
    // missed.
    connect(m_playlists.get(), &Archive::ArrayTransponder::arrayChanged, m_editor.get(),
            &PlaylistEditor::playlistsChanged);
    // The controller learns its playlist before the editor gets the controller, and both happen
    // before the editor loads its rows. Without this branch the edits go to the main stack.
    if (inDialog) {
        m_controller->setEditedObject(Archive::ObjectTag(0, ShowArray::Playlist, m_show.playlistA));
        m_editor->setUndoController(m_controller.get());
    }
    m_editor->setPlaylist(qint32(m_show.playlistA), Playlist::Main);
    m_editor->resize(600, 400);
    m_editor->show();
}

// sameKindPushesNothing_data() and duplicateAndRemoveFromTheRow_data() call this too, so a row
// added here runs in all three tests.
void tst_PlaylistItemEditors::releaseKeepsTheTimeline_data()
{
    QTest::addColumn<bool>("inDialog");
    QTest::newRow("main stack") << false;
    QTest::newRow("editor dialog") << true;
}

// Another timeline mode keeps the number and the name, as one "Replace play action" step.
void tst_PlaylistItemEditors::releaseKeepsTheTimeline()
{
    QFETCH(bool, inDialog);
    const TimelinePlayAction start = startTimeline(5, QStringLiteral("Intro"));
    show({&start}, inDialog);
    // Steps are counted from here rather than from zero, so the check holds on either stack.
    const int before = stack()->count();
    PlaylistItemEditorWidget *row = m_editor->row(0);
    QCOMPARE(row->typeEdit()->currentIndex(), ReleaseTimelineRow - 1);
    row->typeEdit()->setCurrentIndex(ReleaseTimelineRow);
    QCOMPARE(stack()->count(), before + 1);
    QCOMPARE(stack()->undoText(), QStringLiteral("Replace play action"));
    const auto *released = dynamic_cast<const TimelinePlayAction *>(actionAt(0).get());
    QVERIFY(released);
    QCOMPARE(released->operation(), TimelinePlayAction::Release);
    QCOMPARE(released->number(), 5u);
    QCOMPARE(released->name(), QStringLiteral("Intro"));
    // The row is asked for again instead of using the earlier pointer, so the check holds whether
    // the editor keeps its row widgets or builds new ones.
    QCOMPARE(m_editor->row(0)->typeEdit()->currentIndex(), ReleaseTimelineRow);
    // Undo has to reach both the stored action and the combo, which goes back from 5 to 4.
    stack()->undo();
    QCOMPARE(dynamic_cast<const TimelinePlayAction *>(actionAt(0).get())->operation(), TimelinePlayAction::Start);
    QCOMPARE(m_editor->row(0)->typeEdit()->currentIndex(), ReleaseTimelineRow - 1);
}

void tst_PlaylistItemEditors::sameKindPushesNothing_data()
{
    releaseKeepsTheTimeline_data();
}

void tst_PlaylistItemEditors::sameKindPushesNothing()
{
    QFETCH(bool, inDialog);
    DelayPlayAction delay;
    delay.setDelay(1500);
    show({&delay}, inDialog);
    const int before = stack()->count();
    PlaylistItemEditorWidget *row = m_editor->row(0);
    // DelayRow is already current, so setCurrentIndex(DelayRow) would emit nothing; that is why
    // the signal is emitted by hand below.
    QCOMPARE(row->typeEdit()->currentIndex(), DelayRow);
    // The user picks the entry the combo shows: the combo reports it again.
    Q_EMIT row->typeEdit()->currentIndexChanged(DelayRow);
    QCOMPARE(stack()->count(), before);
    // The 1500 set above shows that the action was not swapped for a fresh one with a default
    // delay.
    QCOMPARE(dynamic_cast<const DelayPlayAction *>(actionAt(0).get())->delay(), 1500);
    // Another kind is one "Set type of play action" step.
    row->typeEdit()->setCurrentIndex(3);
    QCOMPARE(stack()->count(), before + 1);
    QCOMPARE(actionAt(0)->kind(), PlayAction::Intensity);
}

// A delay is read once typing ends, in one step; a refused text is no step and leaves the delay.
void tst_PlaylistItemEditors::delayTypedIsOneStep()
{
    DelayPlayAction delay;
    show({&delay}, true);
    auto *editor = dynamic_cast<DelayPlaylistItemEditor *>(m_editor->row(0)->kindEditor());
    QVERIFY(editor);
    m_editor->activateWindow();
    editor->delayEdit()->setFocus();
    // With the old text selected, the first key replaces it instead of adding to it.
    editor->delayEdit()->selectAll();
    QTest::keyClick(editor->delayEdit(), Qt::Key_2);
    QTest::keyClick(editor->delayEdit(), Qt::Key_5);
    // Two keys typed and still no step: the field shows "25", the playlist is untouched until
    // Return.
    QCOMPARE(stack()->count(), 0);
    QCOMPARE(editor->delayEdit()->text(), QStringLiteral("25"));
    QTest::keyClick(editor->delayEdit(), Qt::Key_Return);
    QCOMPARE(stack()->count(), 1);
    // Typed seconds are stored in thousandths: "25" becomes 25000 and is written back with two
    // decimals as "25.00".
    QCOMPARE(editor->delayEdit()->text(), QStringLiteral("25.00"));
    QCOMPARE(dynamic_cast<const DelayPlayAction *>(actionAt(0).get())->delay(), 25000);
    editor->delayEdit()->selectAll();
    QTest::keyClicks(editor->delayEdit(), QStringLiteral("25x"));
    QTest::keyClick(editor->delayEdit(), Qt::Key_Return);
    QCOMPARE(stack()->count(), 1);
    // The refused text stays in the field for the user to correct, with the reason in refusal(),
    // while the stored delay remains 25000.
    QCOMPARE(editor->delayEdit()->text(), QStringLiteral("25x"));
    QVERIFY(!editor->delayEdit()->refusal().isEmpty());
    QCOMPARE(dynamic_cast<const DelayPlayAction *>(actionAt(0).get())->delay(), 25000);
    // The same editor is reloaded throughout.
    QCOMPARE(m_editor->row(0)->kindEditor(), editor);
}

void tst_PlaylistItemEditors::intensityOutsideTheRangeShowsZero_data()
{
    QTest::addColumn<quint32>("level");
    QTest::addColumn<int>("shown");
    // 100 is the last level shown as it is and 101 the first shown as 0. The largest quint32 reads
    // as -1 once converted to int, so a comparison with 100 made after the conversion would let it
    // through.
    QTest::newRow("0") << 0u << 0;
    QTest::newRow("100") << 100u << 100;
    QTest::newRow("101") << 101u << 0;
    QTest::newRow("largest") << 0xffffffffu << 0;
}

void tst_PlaylistItemEditors::intensityOutsideTheRangeShowsZero()
{
    QFETCH(quint32, level);
    QFETCH(int, shown);
    const std::shared_ptr<IntensityPlayAction> action = intensityOf(level);
    // Makes sure the level reached the action unchanged. If load() turned 101 into 0, the check of
    // the editor below would pass without testing anything.
    QCOMPARE(action->level(), level);
    IntensityPlaylistItemEditor editor;
    editor.load(-1, Playlist::Main, 0, action);
    QCOMPARE(editor.intensityEdit()->value(), shown);
    // The limit stays at 100 for every level; it isn't widened to fit a stored value.
    QCOMPARE(editor.intensityEdit()->maximum(), 100);
}

// Only a clip of the list is current; none for -1, for a clip not listed, and once the listed
// clip went.
void tst_PlaylistItemEditors::mediaClipShownOnlyWhenListed()
{
    QStandardItemModel clips;
    // The ids 7 and 8 differ from their rows 0 and 1, so mixing up an id with a row can't pass:
    // clip 8 has to give index 1.
    for (const int id : {7, 8}) {
        auto *item = new QStandardItem(QStringLiteral("clip %1").arg(id));
        item->setData(id, MediaClipModel::ObjectIdRole);
        clips.appendRow(item);
    }
    MediaPlaylistItemEditor editor(&clips);
    const auto show = [&](qint32 clip) {
        editor.load(-1, Playlist::Main, 0, std::make_shared<MediaPlayAction>(ShowTest::mediaAction(Archive::ObjectId(clip))));
        return editor.mediaClipEdit()->currentIndex();
    };
    // Each miss follows a state the editor has to drop: -1 comes after clip 8 was current. The
    // second 8 shows that a miss doesn't keep a listed clip from being found later.
    QCOMPARE(show(8), 1);
    QCOMPARE(show(-1), -1);
    QCOMPARE(show(99), -1);
    QCOMPARE(show(8), 1);
    // The action still names clip 8 when its entry goes. A plain QComboBox moves to a remaining
    // entry when its current one is removed, which would show clip 7 here, so refresh() has to end
    // with none.
    clips.removeRow(1);
    editor.refresh();
    QCOMPARE(editor.mediaClipEdit()->currentIndex(), -1);
}

// A number clears the name, a name sets the number to none; 0 is not a number.
void tst_PlaylistItemEditors::numberClearsNameAndNameClearsNumber()
{
    TriggerPlayAction trigger;
    trigger.setName(QStringLiteral("Doors"));
    show({&trigger}, true);
    auto *editor = dynamic_cast<TriggerPlaylistItemEditor *>(m_editor->row(0)->kindEditor());
    QVERIFY(editor);
    ValueOrTextWidget *edit = editor->triggerEdit();
    // Mode 1 is the text side of the widget and mode 0 the number side; a trigger that has a name
    // opens on the text.
    QCOMPARE(edit->mode(), 1);
    QCOMPARE(edit->textEdit()->text(), QStringLiteral("Doors"));
    QCOMPARE(edit->valueSpinBox()->minimum(), 1);
    QCOMPARE(edit->valueSpinBox()->maximum(), 65535);

    edit->setValue(3);
    // The signal is emitted explicitly, so the test doesn't rely on setValue() reporting a change
    // made by code.
    Q_EMIT edit->valueChanged(3);
    auto stored = [&] { return dynamic_cast<const TriggerPlayAction *>(actionAt(0).get()); };
    QCOMPARE(stored()->number(), 3u);
    QCOMPARE(stored()->name(), QString());
    QCOMPARE(edit->mode(), 0);

    // QSpinBox limits 0 to its minimum, so the value goes from 3 to 1, and that change is stored
    // without a signal emitted by hand.
    edit->valueSpinBox()->setValue(0);
    QCOMPARE(edit->valueSpinBox()->value(), 1);
    QCOMPARE(stored()->number(), 1u);

    const int before = stack()->count();
    edit->setText(QString());
    QTest::keyClicks(edit->textEdit(), QStringLiteral("Ex"));
    // A name is stored with each key, unlike the delay: "E" and "x" are two steps, and emptying
    // the field with setText() adds none. The number 1 stored before becomes quint32(-1), which
    // stands for no number.
    QCOMPARE(stack()->count(), before + 2);
    QCOMPARE(stored()->name(), QStringLiteral("Ex"));
    QCOMPARE(stored()->number(), quint32(-1));
    QCOMPARE(stack()->undoText(), QStringLiteral("Replace play action"));
}

void tst_PlaylistItemEditors::duplicateEntryNamesTheNativeControl()
{
    // The name of the key differs between platforms, so the expected text is built from what Qt
    // reports at run time. The check that it isn't empty keeps "Duplicate Action ( Drag)" from
    // counting as a match.
    const QString control = QKeySequence(int(Qt::ControlModifier)).toString(QKeySequence::NativeText);
    QVERIFY(!control.isEmpty());
    QCOMPARE(PlaylistItemEditorWidget::duplicateActionText(), QStringLiteral("Duplicate Action (%1 Drag)").arg(control));
    QCOMPARE(PlaylistItemEditorWidget::deleteActionText(), QStringLiteral("Delete Action"));
}

void tst_PlaylistItemEditors::duplicateAndRemoveFromTheRow_data()
{
    releaseKeepsTheTimeline_data();
}

// The copy stands before the row it was made from; removing takes the row's own action.
void tst_PlaylistItemEditors::duplicateAndRemoveFromTheRow()
{
    QFETCH(bool, inDialog);
    DelayPlayAction delay;
    delay.setDelay(700);
    const TimelinePlayAction start = startTimeline(2, QString());
    show({&delay, &start}, inDialog);
    const int before = stack()->count();
    // The rows go from delay, timeline to delay, timeline, timeline. Removing row 0 then has to
    // take the delay, which leaves two timelines; had another row gone, action 0 would still be
    // the delay.
    QVERIFY(m_editor->row(1)->duplicateAction());
    QCOMPARE(stack()->count(), before + 1);
    QCOMPARE(playlist()->actionCount(Playlist::Main), 3);
    QCOMPARE(actionAt(1)->kind(), PlayAction::Timeline);
    QCOMPARE(actionAt(2)->kind(), PlayAction::Timeline);
    QCOMPARE(m_editor->count(), 3);
    QVERIFY(m_editor->row(0)->removeAction());
    QCOMPARE(stack()->count(), before + 2);
    QCOMPARE(playlist()->actionCount(Playlist::Main), 2);
    QCOMPARE(actionAt(0)->kind(), PlayAction::Timeline);
    QCOMPARE(m_editor->count(), 2);
}

// The completions follow the imported projects while the editor is open; a project removed
// takes its names out of the list, also while the list is showing.
void tst_PlaylistItemEditors::removedProjectEmptiesTheCompletions()
{
    NameItemModel names;
    Archive::ObjectId project = Archive::NoObject;
    ShowTest::edit([&] {
        auto *p = new Vesk::Project;
        // One project name gives two entries, split at the comma, which is why the completer finds
        // 2 matches for "d" below.
        p->setName(QStringLiteral("Doors,Dome"));
        project = ShowTest::add(ShowArray::Project, p);
    });
    // Reads the project added above, which came before the connection; from here on the names
    // change only through applyChanges().
    names.reload();
    Archive::ArrayTransponder projects(ShowArray::Project);
    connect(&projects, &Archive::ArrayTransponder::arrayChanged, &names,
            [&](const Archive::ArrayChangeSignal &change) { names.applyChanges(change); });
    TriggerPlaylistItemEditor editor(&names);
    editor.load(-1, Playlist::Main, 0, std::make_shared<TriggerPlayAction>());
    editor.show();
    QCompleter *completer = editor.completer();
    QCOMPARE(completer->caseSensitivity(), Qt::CaseInsensitive);
    completer->setCompletionPrefix(QStringLiteral("d"));
    QCOMPARE(completer->completionCount(), 2);
    // Opens the popup, so that the project is removed while the list is showing.
    completer->complete();
    ShowTest::edit([&] {
        Archive::removeObject(ShowArray::Project, Archive::editObject(ShowArray::Project, project, 0), 0);
    });
    // Neither reload() nor an event loop runs in between: the change has to arrive through the
    // signal by the time the edit returns.
    QCOMPARE(names.rowCount(), 0);
    // The prefix is set again so that the completer matches against the changed names. The model
    // of the popup is checked as well, since that is what the user sees.
    completer->setCompletionPrefix(QStringLiteral("d"));
    QCOMPARE(completer->completionCount(), 0);
    QCOMPARE(completer->popup()->model()->rowCount(), 0);
}

// A playlist no schedule uses is a solid square of its outline colour; one in use is light
// inside the outline.
void tst_PlaylistItemEditors::indicatorShowsScheduleUse()
{
    QListView view;
    PlaylistItemDelegate delegate(false, &view);
    QStandardItemModel playlists;
    for (const Archive::ObjectId id : {m_show.playlistA, m_show.playlistB}) {
        auto *item = new QStandardItem(QStringLiteral("p"));
        // The delegate finds the playlist of a row by the id stored under this role.
        item->setData(qint32(id), Qt::UserRole + 1);
        playlists.appendRow(item);
    }
    // Paints one row on a white image and counts the pixels that have exactly the outline colour.
    // A solid square gives more of them than an outline around a light inside.
    const auto outlinePixels = [&](int row) {
        QImage image(200, 40, QImage::Format_ARGB32);
        image.fill(Qt::white);
        {
            // The inner block ends the painter before the pixels are read.
            QPainter painter(&image);
            QStyleOptionViewItem option;
            option.initFrom(&view);
            option.rect = image.rect();
            delegate.paint(&painter, option, playlists.index(row, 0));
        }
        const QRgb outline = PlaylistColours::outline(0).rgb();
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += image.pixel(x, y) == outline ? 1 : 0;
        return count;
    };
    QVERIFY(delegate.leftWidth() > 0);
    // Row 0 is playlist A and row 1 playlist B. The test relies on the show of the fixture having
    // a schedule that uses A and none that uses B.
    const int used = outlinePixels(0);
    const int unused = outlinePixels(1);
    QVERIFY(used > 0);
    QVERIFY2(unused > used, qPrintable(QStringLiteral("%1 %2").arg(unused).arg(used)));
}

void tst_PlaylistItemEditors::deleteButtonDeletesThePlaylist()
{
    // The delegate pushes on the main stack, which is emptied so that the counts below can be
    // absolute.
    UndoController::instance()->clear();
    QListView view;
    PlaylistItemDelegate delegate(true, &view);
    QVERIFY(delegate.rightWidth() > 0);
    QStandardItemModel playlists;
    auto *item = new QStandardItem(QStringLiteral("B"));
    item->setData(qint32(m_show.playlistB), Qt::UserRole + 1);
    playlists.appendRow(item);
    delegate.setDeleteEnabled(false);
    // While deleting is disabled the release is reported as not handled and nothing is pushed.
    QVERIFY(!delegate.releaseDeleteButton(playlists.index(0, 0)));
    QCOMPARE(UndoController::instance()->stack()->count(), 0);
    delegate.setDeleteEnabled(true);
    // The model here is a plain one that doesn't follow the archive, so its row keeps the id of
    // the deleted playlist. That is what lets the same index be released once more below.
    QVERIFY(delegate.releaseDeleteButton(playlists.index(0, 0)));
    QCOMPARE(UndoController::instance()->stack()->count(), 1);
    QCOMPARE(UndoController::instance()->stack()->undoText(), QStringLiteral("Delete playlist"));
    QVERIFY(!Archive::findObject(ShowArray::Playlist, m_show.playlistB, 0));
    // A playlist that is gone is deleted no more: handled, nothing pushed.
    QVERIFY(delegate.releaseDeleteButton(playlists.index(0, 0)));
    QCOMPARE(UndoController::instance()->stack()->count(), 1);
    // The row by itself needs less than 50, so the hint is raised to exactly the minimum.
    delegate.setMinimumRowHeight(50);
    QStyleOptionViewItem option;
    option.initFrom(&view);
    QCOMPARE(delegate.sizeHint(option, playlists.index(0, 0)).height(), 50);
}

// Since this program uses widgets, QTEST_MAIN creates a QApplication. The moc output is included
// after it because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(tst_PlaylistItemEditors)
#include "tst_playlistitemeditors.moc"
