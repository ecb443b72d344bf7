/*
 * Tests the list of action rows for one section of a playlist, running it against a small open
 * location and comparing both the stored playlist and the rows shown. Each test starts from a
 * freshly opened location, builds its editor on the stack, and steers it with synthetic mouse and
 * drag events or with commands. Pushed commands change the location, the array transponder reports
 * the change, and the editor rebuilds its rows from that. Actions and rows are reduced to short
 * strings such as "delay 1000", so one list comparison covers order, kind and value. Pixel
 * positions mean something only after the editor has been shown and settled.
 */
#include "commands/deleteplaylistcommand.h"
#include "commands/dialogundocontroller.h"
#include "commands/insertplayactionop.h"
#include "commands/playlistoperationcommand.h"
#include "fakeshellservices.h"
#include "media/mediaclipfolderrecord.h"
#include "model/mediaclip.h"
#include "playlists/playactionmimedata.h"
#include "playlists/playlisteditor.h"
#include "playlists/playlistitemeditorwidget.h"

#include "../commands/showfixture.h"

#include "archive/arraytransponder.h"

#include "dragevents.h"
#include "mouseevents.h"

#include <QLayout>
#include <QMimeData>
#include <QtTest>

#include <functional>
#include <memory>

using namespace Vesk;

namespace {

// Runs the duplicate drag by calling the test back while the drag is "in progress"; the real
// drag would run a nested event loop that an offscreen test cannot steer.
class TestEditor : public PlaylistEditor
{
public:
    // Runs inside execDrag, so the mouse press that started the drag is still being handled. When
    // left empty, the drag simply ends.
    std::function<void()> duringDrag;
    // Counts started drags, which lets a test tell a drag that never began from a drop that was
    // refused.
    int drags = 0;
    // viewportEvent is protected in Qt's scroll area, so this opens it to the drop helper, which
    // hands its events straight to the editor.
    bool deliver(QEvent *event) { return viewportEvent(event); }

protected:
    // The QDrag is ignored; a test that needs the payload builds it again from the shell's
    // generation.
    Qt::DropAction execDrag(QDrag *) override
    {
        ++drags;
        if (duringDrag)
            duringDrag();
        // Reports a move whether or not the callback dropped anything, so the outcome of the drop
        // has to be read from the playlist and the rows.
        return Qt::MoveAction;
    }
};

// Brings the row geometry up to date without running an event loop. It has to run after rows
// change and before a test reads their positions.
void settle(PlaylistEditor &editor)
{
    // Handling a layout request can post another one for the parent widget, so a single pass could
    // leave outer layouts stale.
    for (int round = 0; round < 3; ++round)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // Lays the rows out at once, even when no request was pending for this layout.
    editor.contentsWidget()->layout()->activate();
}

// Returns whether the drop was taken. The second callback lets the helper settle the rows, since
// the editor may move them while a drag hovers.
bool dropAt(TestEditor &editor, const QMimeData &data, int y)
{
    return dragAndDropAt(
        data, y, [&](QEvent *event) { editor.deliver(event); }, [&] { settle(editor); });
}

// Just below the top of a row: a drop there lands before it.
int aboveRow(PlaylistEditor &editor, int index)
{
    // Two pixels under the top edge, in the coordinates of the row's parent. The editor must be
    // settled first, or the geometry is stale.
    return editor.row(index)->geometry().top() + 2;
}

// Media and delay actions carry their value in the string; other kinds show just their number, so
// two of the same kind look alike.
QString describe(const PlayAction &action)
{
    if (const auto *media = dynamic_cast<const MediaPlayAction *>(&action))
        return QStringLiteral("media %1").arg(qint32(media->mediaClipId()));
    if (const auto *delay = dynamic_cast<const DelayPlayAction *>(&action))
        return QStringLiteral("delay %1").arg(delay->delay());
    return QStringLiteral("kind %1").arg(int(action.kind()));
}

QStringList describe(const Playlist &playlist, qint32 section)
{
    QStringList out;
    // The ids come in playing order, so the position in the list is the position in the section.
    for (const quint32 id : playlist.actionIds(section))
        out << describe(*playlist.action(id));
    return out;
}

// What the rows show, by the action each holds.
QStringList rows(const PlaylistEditor &editor)
{
    QStringList out;
    for (int index = 0; index < editor.count(); ++index) {
        const PlaylistItemEditorWidget *row = editor.row(index);
        // A row without an action shows as "-" and so still takes its place in the comparison
        // instead of shortening the list.
        out << (row && row->action() ? describe(*row->action()) : QStringLiteral("-"));
    }
    return out;
}

// Builds a payload of one format only; the caller owns it and must keep it alive until the drop is
// over.
std::unique_ptr<QMimeData> actionData(const QString &type, const QByteArray &payload)
{
    auto data = std::make_unique<QMimeData>();
    data->setData(type, payload);
    return data;
}

// A media-library drag of the clips, and of folders holding one clip each.
QByteArray mediaLibrary(const QUuid &generation, const QList<qint32> &clips, const QList<qint32> &folders = {})
{
    // The generation is written along with the clips, so a test can make a payload that is stale
    // but otherwise well formed.
    MediaClipFolderPayload media;
    media.generation = generation;
    for (const qint32 id : clips)
        media.root.clips.push_back(MediaClipRecord{QStringLiteral("a"), QString(), id});
    for (const qint32 id : folders) {
        MediaClipFolderRecord folder;
        folder.name = QStringLiteral("f");
        folder.id = 40;
        folder.clips.push_back(MediaClipRecord{QStringLiteral("b"), QString(), id});
        media.root.folders.push_back(folder);
    }
    return media.write();
}

// The palette's Delay: its kind byte alone.
QByteArray delayPayload()
{
    return PlayActionMime::kindPayload(PlayAction::Delay);
}

} // namespace

// The slots ending in _data fill the table for the test of the same name. Qt Test runs init and
// cleanup around each table row, so no row sees the edits of another.
class tst_PlaylistEditor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void acceptsByTypeAndSection_data();
    void acceptsByTypeAndSection();
    void ctrlDragInsertsACopy_data();
    void ctrlDragInsertsACopy();
    void duplicateDragOfAnotherGenerationIsRefused();
    void dropsBecomeOneInsert_data();
    void dropsBecomeOneInsert();
    void draggedRowIsSwapped();
    void removeButtonRemovesTheAction();
    void deletedPlaylistEmptiesTheList_data();
    void deletedPlaylistEmptiesTheList();
    void rebuildKeepsTheFirstRows();
    void createPlacesByTheDialog_data();
    void createPlacesByTheDialog();

private:
    // The editor on playlist A's main section (media 7, delay 1000, media 8), shown and laid out;
    // with a dialog controller it edits the controller's working copy.
    void showA(TestEditor &editor, DialogUndoController *controller);
    // Reads the model side of a comparison: the dialog's working copy with a controller, the
    // stored playlist without one.
    QStringList playsA(DialogUndoController *controller) const;
    QUndoStack *mainStack() const { return UndoController::instance()->stack(); }

    ShowFixture m_show;
    // The clip that init adds to the location. It has no usable value yet when a _data slot runs,
    // because Qt Test fills the table before calling init.
    Archive::ObjectId m_clip = Archive::NoObject;
    std::unique_ptr<FakeShellServices> m_shell;
    std::unique_ptr<Archive::ArrayTransponder> m_playlists;
};

void tst_PlaylistEditor::init()
{
    m_show.open();
    ShowTest::edit([&] {
        // A clip that really exists in the location, for media library drags that are meant to
        // succeed.
        m_clip = ShowTest::add(ShowArray::MediaClip, new MediaClip);
        const Archive::ObjectPtr<Playlist> a = Archive::editObject(ShowArray::Playlist, m_show.playlistA, 0);
        // Index 1 is the middle of the three main actions. Its delay of 1000 keeps it distinct
        // from the default delay of 0 that a palette drop inserts.
        const quint32 delayId = a->actionIds(Playlist::Main)[1];
        DelayPlayAction delay;
        delay.setDelay(1000);
        a->replaceAction(delayId, delay);
    });
    m_shell = std::make_unique<FakeShellServices>();
    m_playlists = std::make_unique<Archive::ArrayTransponder>(ShowArray::Playlist);
}

void tst_PlaylistEditor::cleanup()
{
    // The transponder and the shell go before the location closes, the reverse of the order in
    // init.
    m_playlists.reset();
    m_shell.reset();
    ShowFixture::close();
}

void tst_PlaylistEditor::showA(TestEditor &editor, DialogUndoController *controller)
{
    // The editor is the receiver, so the connection ends with the test's local editor although the
    // transponder lives on until cleanup.
    connect(m_playlists.get(), &Archive::ArrayTransponder::arrayChanged, &editor, &PlaylistEditor::playlistsChanged);
    if (controller) {
        // The controller has to know its playlist and reach the editor before setPlaylist, so that
        // the first rows already come from the working copy.
        controller->setEditedObject(Archive::ObjectTag(0, ShowArray::Playlist, m_show.playlistA));
        editor.setUndoController(controller);
    }
    editor.setPlaylist(qint32(m_show.playlistA), Playlist::Main);
    editor.resize(300, 400);
    editor.show();
    // Tests read row positions straight after this call, so the layout must be done by now.
    settle(editor);
}

QStringList tst_PlaylistEditor::playsA(DialogUndoController *controller) const
{
    const Archive::ConstObjectPtr<Playlist> playlist =
        controller ? controller->playlist()
                   : Archive::ConstObjectPtr<Playlist>(Archive::findObject(ShowArray::Playlist, m_show.playlistA, 0));
    return describe(*playlist, Playlist::Main);
}

void tst_PlaylistEditor::acceptsByTypeAndSection_data()
{
    QTest::addColumn<QString>("payload");
    QTest::addColumn<int>("section");
    QTest::addColumn<bool>("accepted");
    // The main column is the expected answer for the main section, the other column the answer for
    // both start and end.
    const struct
    {
        const char *payload;
        bool main;
        bool other;
    } table[] = {
        {"duplicated, current generation", true, true},
        {"duplicated, old generation", false, false},
        {"duplicated, not a uuid", false, false},
        {"any-section action", true, true},
        {"main-only action", true, false},
        {"media library clip", true, false},
        {"media library clip, old generation", false, false},
        {"media library without a clip", false, false},
        {"media library, two clips", false, false},
        {"media library, a folder", false, false},
        {"plain text", false, false},
    };
    for (const auto &row : table) {
        // Eleven payloads times three sections make 33 rows. "main-only action", for example, is
        // accepted in one of its three.
        for (const qint32 section : {Playlist::Main, Playlist::Start, Playlist::End}) {
            const bool accepted = section == Playlist::Main ? row.main : row.other;
            QTest::addRow("%s, section %d", row.payload, section) << QString(row.payload) << section << accepted;
        }
    }
}

// Outside drags are accepted by MIME type and section; duplicates only of this clipboard
// generation.
void tst_PlaylistEditor::acceptsByTypeAndSection()
{
    QFETCH(QString, payload);
    QFETCH(int, section);
    QFETCH(bool, accepted);
    // Taken before the clipboard changes, so it is a generation that was once valid rather than an
    // invented id.
    const QUuid old = m_shell->generation;
    m_shell->clipboardChanged();
    const QUuid current = m_shell->generation;
    QMimeData data;
    // The payload is built here and not in the table because it needs the generations and the clip
    // id of this run. A name without a branch of its own ends up as plain text, so new table rows
    // need a matching branch. The two-clip payload repeats an existing clip, so a missing clip
    // cannot be the reason for refusing it.
    if (payload == "duplicated, current generation")
        data.setData(PlayActionMime::duplicatedType(), current.toString().toUtf8());
    else if (payload == "duplicated, old generation")
        data.setData(PlayActionMime::duplicatedType(), old.toString().toUtf8());
    else if (payload == "duplicated, not a uuid")
        data.setData(PlayActionMime::duplicatedType(), "x");
    else if (payload == "any-section action")
        data.setData(PlayActionMime::anyType(), delayPayload());
    else if (payload == "main-only action")
        data.setData(PlayActionMime::mainType(), delayPayload());
    else if (payload == "media library clip")
        data.setData(PlayActionMime::mediaClipFoldersType(), mediaLibrary(current, {qint32(m_clip)}));
    else if (payload == "media library clip, old generation")
        data.setData(PlayActionMime::mediaClipFoldersType(), mediaLibrary(old, {qint32(m_clip)}));
    else if (payload == "media library without a clip")
        data.setData(PlayActionMime::mediaClipFoldersType(), mediaLibrary(current, {}));
    else if (payload == "media library, two clips")
        data.setData(PlayActionMime::mediaClipFoldersType(), mediaLibrary(current, {qint32(m_clip), qint32(m_clip)}));
    else if (payload == "media library, a folder")
        data.setData(PlayActionMime::mediaClipFoldersType(), mediaLibrary(current, {}, {qint32(m_clip)}));
    else
        data.setText(QStringLiteral("delay"));
    // The plain class is enough, and it is never shown: the question is put to canAcceptDrop
    // directly, with no drag events.
    PlaylistEditor editor;
    editor.setPlaylist(qint32(m_show.playlistA), section);
    QCOMPARE(editor.canAcceptDrop(&data), accepted);
}

void tst_PlaylistEditor::ctrlDragInsertsACopy_data()
{
    QTest::addColumn<bool>("inDialog");
    QTest::newRow("main stack") << false;
    QTest::newRow("editor dialog") << true;
}

// Ctrl on the handle of the last row, dropped above the second: a copy lands there, as one
// undo step, and the rows follow.
void tst_PlaylistEditor::ctrlDragInsertsACopy()
{
    QFETCH(bool, inDialog);
    // Declared before the editor, so the editor that points to it is destroyed first.
    DialogUndoController controller;
    TestEditor editor;
    showA(editor, inDialog ? &controller : nullptr);
    QUndoStack *stack = inDialog ? controller.stack() : mainStack();
    const int before = stack->count();
    bool dropped = false;
    // Set before the press, since the press does not return until the drag has ended.
    editor.duringDrag = [&] {
        std::unique_ptr<QMimeData> data =
            actionData(PlayActionMime::duplicatedType(), m_shell->generation.toString().toUtf8());
        // Row 1 is the delay, so the copy takes index 1 and pushes the delay to index 2.
        dropped = dropAt(editor, *data, aboveRow(editor, 1));
    };
    PlaylistItemEditorWidget *last = editor.row(2);
    // The whole drag happens inside this call: press, execDrag, callback, drop.
    press(last, last->handleGeometry().center(), Qt::LeftButton, Qt::ControlModifier);
    QCOMPARE(editor.drags, 1);
    QVERIFY(dropped);
    // The source row "media 8" is still last, which shows that the drag copied it; a move would
    // leave three entries.
    const QStringList copied{"media 7", "media 8", "delay 1000", "media 8"};
    QCOMPARE(playsA(inDialog ? &controller : nullptr), copied);
    QCOMPARE(stack->count(), before + 1);
    QCOMPARE(rows(editor), copied);
    // One undo must bring back both the playlist and the rows, so the insertion cannot have been
    // split over several steps.
    stack->undo();
    QCOMPARE(playsA(inDialog ? &controller : nullptr), QStringList({"media 7", "delay 1000", "media 8"}));
    QCOMPARE(rows(editor), QStringList({"media 7", "delay 1000", "media 8"}));
}

// A copy made elsewhere on the system during the drag makes the drag's payload stale.
void tst_PlaylistEditor::duplicateDragOfAnotherGenerationIsRefused()
{
    TestEditor editor;
    showA(editor, nullptr);
    const int before = mainStack()->count();
    // Starts as true so that the check below also fails if the callback never ran.
    bool dropped = true;
    editor.duringDrag = [&] {
        std::unique_ptr<QMimeData> data =
            actionData(PlayActionMime::duplicatedType(), m_shell->generation.toString().toUtf8());
        // The order matters: the payload already holds the old generation when this replaces it.
        m_shell->clipboardChanged();
        dropped = dropAt(editor, *data, aboveRow(editor, 1));
    };
    PlaylistItemEditorWidget *first = editor.row(0);
    press(first, first->handleGeometry().center(), Qt::LeftButton, Qt::ControlModifier);
    QVERIFY(!dropped);
    QCOMPARE(mainStack()->count(), before);
    QCOMPARE(rows(editor), QStringList({"media 7", "delay 1000", "media 8"}));
}

void tst_PlaylistEditor::dropsBecomeOneInsert_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QStringList>("result");
    const QStringList unchanged{"media 7", "delay 1000", "media 8"};
    QTest::newRow("a delay") << PlayActionMime::anyType() << delayPayload()
                             << QStringList{"media 7", "delay 0", "delay 1000", "media 8"};
    // Two kind payloads in a row under an accepted type: the drag gets as far as the drop, and
    // reading the action then fails.
    QTest::newRow("an unreadable action") << PlayActionMime::anyType() << delayPayload() + delayPayload() << unchanged;
    QTest::newRow("kind 2") << PlayActionMime::mainType() << PlayActionMime::kindPayload(PlayAction::Jump) << unchanged;
    // The word "clip" stands in for the id, which is not known until init has run; the test puts
    // the real number in.
    QTest::newRow("one clip") << PlayActionMime::mediaClipFoldersType() << QByteArray("clip")
                              << QStringList{"media 7", "media clip", "delay 1000", "media 8"};
    QTest::newRow("a clip the location lacks") << PlayActionMime::mediaClipFoldersType() << QByteArray("99") << unchanged;
    QTest::newRow("two clips") << PlayActionMime::mediaClipFoldersType() << QByteArray("clip,clip") << unchanged;
}

// A drop above the second row inserts there in one step; a payload that gives no action adds
// no row and pushes nothing.
void tst_PlaylistEditor::dropsBecomeOneInsert()
{
    QFETCH(QString, type);
    QFETCH(QByteArray, payload);
    QFETCH(QStringList, result);
    TestEditor editor;
    showA(editor, nullptr);
    const int before = mainStack()->count();
    // Media rows name their clips: "clip" for the location's clip, numbers as they are.
    if (type == PlayActionMime::mediaClipFoldersType()) {
        QList<qint32> clips;
        // "clip,clip" becomes the same id twice, and "99" becomes the number 99.
        for (const QByteArray &clip : payload.split(','))
            clips << (clip == "clip" ? qint32(m_clip) : clip.toInt());
        payload = mediaLibrary(m_shell->generation, clips);
        // Gives the expected strings the same id as the payload, so "media clip" turns into
        // "media" followed by the clip's number.
        result.replaceInStrings(QStringLiteral("media clip"), QStringLiteral("media %1").arg(qint32(m_clip)));
    }
    const std::unique_ptr<QMimeData> data = actionData(type, payload);
    // The starting playlist has three actions, so three expected entries mean that nothing may
    // change. A new table row that expects a change must therefore expect another length.
    const bool changed = result.size() != 3;
    QCOMPARE(dropAt(editor, *data, aboveRow(editor, 1)), changed);
    QCOMPARE(mainStack()->count(), before + (changed ? 1 : 0));
    QCOMPARE(playsA(nullptr), result);
    QCOMPARE(rows(editor), result);
}

// The first row dragged just past the top of the second moves below it.
void tst_PlaylistEditor::draggedRowIsSwapped()
{
    TestEditor editor;
    showA(editor, nullptr);
    QWidget *row = editor.row(0);
    const QPoint grip(row->width() / 2, row->height() / 2);
    press(row, grip);
    // With rows at 0 and 40, for example, the target is 42 and the pointer travels 42 pixels down.
    // The position handed to dragTo stays relative to the dragged row.
    const int target = editor.row(1)->y() + 2;
    dragTo(row, grip + QPoint(0, target - row->y()));
    // Lets the rows take their new places before the button is released.
    settle(editor);
    release(row, grip);
    QCOMPARE(playsA(nullptr), QStringList({"delay 1000", "media 7", "media 8"}));
    QCOMPARE(rows(editor), QStringList({"delay 1000", "media 7", "media 8"}));
}

void tst_PlaylistEditor::removeButtonRemovesTheAction()
{
    TestEditor editor;
    showA(editor, nullptr);
    const int before = mainStack()->count();
    PlaylistItemEditorWidget *row = editor.row(1);
    // The press alone does the removal; no release follows it.
    press(row, row->removeButtonGeometry().center());
    QCOMPARE(mainStack()->count(), before + 1);
    QCOMPARE(playsA(nullptr), QStringList({"media 7", "media 8"}));
    QCOMPARE(rows(editor), QStringList({"media 7", "media 8"}));
}

void tst_PlaylistEditor::deletedPlaylistEmptiesTheList_data()
{
    QTest::addColumn<int>("section");
    QTest::newRow("main") << int(Playlist::Main);
    QTest::newRow("end") << int(Playlist::End);
}

void tst_PlaylistEditor::deletedPlaylistEmptiesTheList()
{
    QFETCH(int, section);
    TestEditor editor;
    // This test does without showA because it needs playlist B and no geometry. Without the
    // connection the editor would not hear of the deletion.
    connect(m_playlists.get(), &Archive::ArrayTransponder::arrayChanged, &editor, &PlaylistEditor::playlistsChanged);
    editor.setPlaylist(qint32(m_show.playlistB), section);
    // Playlist B has one main action and nothing at its end, so the second table row starts from a
    // list that is already empty.
    QCOMPARE(editor.count(), section == Playlist::Main ? 1 : 0);
    QVERIFY(ShowTest::pushIfExecutable(new DeletePlaylistCommand(qint32(m_show.playlistB))));
    QCOMPARE(editor.count(), 0);
    QCOMPARE(editor.playlistId(), -1);
    // The section falls back to main even when the end section was shown before.
    QCOMPARE(editor.section(), int(Playlist::Main));
}

// Edits at the end of the section add or take rows at the end; the first rows stay the same
// widgets and show the actions now at their places.
void tst_PlaylistEditor::rebuildKeepsTheFirstRows()
{
    TestEditor editor;
    showA(editor, nullptr);
    // Widget addresses, not contents: they show whether rows were kept or built anew.
    const QList<QWidget *> first{editor.row(0), editor.row(1), editor.row(2)};
    DelayPlayAction delay;
    delay.setDelay(5);
    // The index -1 appends, so the new delay of 5 becomes the fourth row.
    QVERIFY(PlaylistOperationCommand::create(nullptr, qint32(m_show.playlistA),
                                             new InsertPlayActionOp(delay, Playlist::Main, -1)));
    QCOMPARE(editor.count(), 4);
    // The extra parentheses keep the commas of the braced list from splitting the macro's
    // arguments.
    QCOMPARE((QList<QWidget *>{editor.row(0), editor.row(1), editor.row(2)}), first);
    // The action at index 0 goes, but the widget that disappears is the fourth one. The first
    // widget now shows "delay 1000".
    QVERIFY(editor.row(0)->removeAction());
    QCOMPARE(rows(editor), QStringList({"delay 1000", "media 8", "delay 5"}));
    QCOMPARE((QList<QWidget *>{editor.row(0), editor.row(1), editor.row(2)}), first);
}

void tst_PlaylistEditor::createPlacesByTheDialog_data()
{
    QTest::addColumn<bool>("inDialog");
    QTest::addColumn<bool>("toNoPlaylist");
    QTest::addColumn<int>("mainPushes");
    QTest::addColumn<int>("dialogPushes");
    QTest::newRow("outside a dialog: the main stack") << false << false << 1 << 0;
    QTest::newRow("outside a dialog, no playlist: nothing") << false << true << 0 << 0;
    QTest::newRow("in a dialog: its stack") << true << false << 0 << 1;
}

void tst_PlaylistEditor::createPlacesByTheDialog()
{
    QFETCH(bool, inDialog);
    QFETCH(bool, toNoPlaylist);
    QFETCH(int, mainPushes);
    QFETCH(int, dialogPushes);
    DialogUndoController controller;
    // Prepared even for the rows that do not use it, so a push that strayed into the dialog's
    // stack would be counted.
    controller.setEditedObject(Archive::ObjectTag(0, ShowArray::Playlist, m_show.playlistA));
    const int main = mainStack()->count();
    const qint32 id = toNoPlaylist ? -1 : qint32(m_show.playlistA);
    // A table row expects one push at most, so the sum is 1 when the command should succeed and 0
    // when it should be refused.
    QCOMPARE(PlaylistOperationCommand::create(inDialog ? &controller : nullptr, id,
                                              new InsertPlayActionOp(DelayPlayAction(), Playlist::Main, 0)),
             mainPushes + dialogPushes == 1);
    QCOMPARE(mainStack()->count(), main + mainPushes);
    QCOMPARE(controller.stack()->count(), dialogPushes);
}

// Q_OBJECT classes declared in a .cpp file need their generated .moc file included at the end of
// it.
QTEST_MAIN(tst_PlaylistEditor)
#include "tst_playlisteditor.moc"
