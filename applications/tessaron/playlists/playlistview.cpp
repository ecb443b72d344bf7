/*
 * Shows the playlists as a list and turns what the user does there into undoable commands. Menu
 * entries, keys and drops all end in push(), and they name playlists by id, because row numbers
 * change with the order. Editing lends one long-lived editor widget to a modal dialog, and
 * m_editing marks the time it is lent. Copying and dragging both hand out the model's mime data,
 * and droppedPlaylist() turns such data back into an id. The read-only flag is checked at the
 * start of each of these paths.
 */
#include "playlists/playlistview.h"

#include "commands/createplaylistcommand.h"
#include "commands/deleteplaylistcommand.h"
#include "commands/dialogundocontroller.h"
#include "commands/duplicateplaylistcommand.h"
#include "commands/moveobjectindirectorycommand.h"
#include "commands/undocontroller.h"
#include "commands/view/undodialog.h"
#include "gui_kit/accessibleitemviewcontainer.h"
#include "gui_kit/archiveobjectmodel.h"
#include "model/locationservices.h"
#include "model/playlistdirectory.h"
#include "model/showdatabaselayout.h"
#include "playlists/playlistarchivemodel.h"
#include "playlists/playlisteditorwidget.h"

#include "archive/databases.h"
#include "archive/objectaccess.h"
#include "files/progressreporter.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDrag>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>

#include <functional>

namespace {

// Differs from -1, which means no playlist, so that editPlaylist() can tell a request for a new
// one from an empty row.
constexpr int NewPlaylist = -8;

bool playlistExists(qint32 id)
{
    // A negative id is turned away before it is converted to an ObjectId.
    return id >= 0 && Archive::findArray(Vesk::ShowArray::Playlist, 0)
        && Archive::findObject(Vesk::ShowArray::Playlist, Archive::ObjectId(id), 0);
}

// The playlist id of a row, -1 for none.
qint32 playlistOf(const QModelIndex &index)
{
    // Id 0 counts as an id, so this flag decides and not the value. For an invalid index nothing
    // sets it, and the result is -1.
    bool ok = false;
    const uint id = index.isValid() ? index.data(ArchiveObjectModel::ObjectIdRole).toUInt(&ok) : 0;
    return ok ? qint32(id) : -1;
}

// Callers hand over a new command and do not touch it afterwards. The result is false if it could
// not be executed, which moveRow() passes on.
bool push(ArchiveCommand *command)
{
    return UndoController::instance()->pushIfExecutable(command);
}

} // namespace

PlaylistView::PlaylistView(QAbstractItemModel *model, QWidget *parent)
    : QListView(parent), m_editor(std::make_unique<PlaylistEditorWidget>())
{
    setModel(model);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    connect(this, &QAbstractItemView::doubleClicked, this, &PlaylistView::onDoubleClicked);
    // The delegate's delete button shows under the mouse.
    viewport()->setAttribute(Qt::WA_Hover);
}

PlaylistView::~PlaylistView() = default;

void PlaylistView::setReadOnly(bool readOnly)
{
    // Only later actions see the change: a dialog that is already open stays open.
    m_readOnly = readOnly;
}

void PlaylistView::onDoubleClicked(const QModelIndex &index)
{
    const qint32 id = playlistOf(index);
    if (id >= 0)
        editPlaylist(id);
}

// Returns only when the dialog has closed. The dialog lives on this stack frame while the editor
// belongs to the view, so controller, playlist and parent are all taken back before the function
// ends.
void PlaylistView::editPlaylist(int playlistId)
{
    // One dialog at a time holds the editor; an edit request may name a playlist that went.
    // Between locations there is nowhere to put a new one.
    if (m_readOnly || m_editing || !PlaylistArchiveModel::isLocationOpen()
        || (playlistId != NewPlaylist && !playlistExists(playlistId)))
        return;
    QWidget *owner = parentWidget() ? parentWidget()->parentWidget() : nullptr;
    UndoDialog dialog(owner ? owner : window());
    // Set before execModal(), whose event loop can deliver another edit request or a call of
    // resetEditor() while the editor is in use.
    m_editing = true;
    m_editor->setUndoController(dialog.controller());
    // Only a new playlist needs newPlaylist(). If that fails, no dialog is shown, but the clean-up
    // below still runs.
    if (playlistId != NewPlaylist || dialog.controller()->newPlaylist()) {
        dialog.setContentWidget(m_editor.get());
        m_editor->setPlaylist(playlistId);
        dialog.execModal();
    }
    // Without a controller the editor must show nothing until the next edit.
    m_editor->setUndoController(nullptr);
    m_editor->setPlaylist(-1);
    // As a child, the editor would be deleted along with the dialog while m_editor still owns it,
    // and so be deleted twice.
    if (m_editor->parentWidget() == &dialog)
        m_editor->setParent(nullptr);
    m_editing = false;
}

void PlaylistView::resetEditor()
{
    // A language change while a dialog shows the editor: it retranslates itself.
    if (m_editing)
        return;
    // The new editor is set up completely before it replaces the old one. Between locations it is
    // created without projectOpened().
    auto editor = std::make_unique<PlaylistEditorWidget>();
    // The location's database is the default one; its number is not 0.
    if (Archive::databaseExists(Archive::defaultDatabase())) {
        ProgressReporter nowhere;
        editor->projectOpened(nowhere);
    }
    m_editor = std::move(editor);
}

// The result is null when read-only or between locations. Otherwise the caller owns the menu; the
// view is its parent too, and deletes it if the caller has not.
QMenu *PlaylistView::createContextMenu(const QPoint &position)
{
    if (m_readOnly || !PlaylistArchiveModel::isLocationOpen())
        return nullptr;
    auto *menu = new QMenu(this);
    const auto addEntry = [menu](const QString &text, const std::function<void()> &effect) {
        QAction *action = menu->addAction(text);
        action->setShortcut(QKeySequence());
        connect(action, &QAction::triggered, menu, effect);
    };
    addEntry(tr("New playlist"), [] { push(new CreatePlaylistCommand); });
    const QModelIndex at = indexAt(position);
    const qint32 id = playlistOf(at);
    // Over empty space the index is invalid and the id is -1, so the menu holds just the entry for
    // a new playlist.
    if (id >= 0) {
        addEntry(tr("Edit playlist..."), [this, id] { editPlaylist(id); });
        addEntry(tr("Duplicate playlist"), [id] { push(new DuplicatePlaylistCommand(id)); });
        addEntry(tr("Remove playlist"), [id] { push(new DeletePlaylistCommand(id)); });
        // What the calendar pastes as a drop of the row, the way without a drag.
        QAction *copy = menu->addAction(copyText());
        // Text after a tab appears in the menu's shortcut column. The action itself has no
        // shortcut, since keyPressEvent() handles the key.
        copy->setText(copyText() + QLatin1Char('\t') + QKeySequence(QKeySequence::Copy).toString(QKeySequence::NativeText));
        connect(copy, &QAction::triggered, this, [this, at] { copyRow(at.row()); });
        // A drag's way by keys, shown only where the list takes drops.
        if (canMoveRow(at.row(), -1) || canMoveRow(at.row(), 1)) {
            menu->addSeparator();
            const int row = at.row();
            for (const int by : {-1, 1}) {
                QAction *move = menu->addAction(by < 0 ? moveUpText() : moveDownText());
                // Both entries appear as soon as one direction works, and the other is greyed out,
                // such as Move Up on the first row.
                move->setEnabled(canMoveRow(row, by));
                connect(move, &QAction::triggered, this, [this, row, by] { moveRow(row, by); });
            }
        }
    }
    return menu;
}

QString PlaylistView::moveUpText()
{
    return tr("Move Up");
}

QString PlaylistView::moveDownText()
{
    return tr("Move Down");
}

QString PlaylistView::copyText()
{
    return tr("Copy playlist");
}

// Returns false and leaves the clipboard as it was unless the row holds an existing playlist and
// the model supplies data for it.
bool PlaylistView::copyRow(int row)
{
    if (m_readOnly || !model() || !PlaylistArchiveModel::isLocationOpen())
        return false;
    const QModelIndex index = model()->index(row, 0, rootIndex());
    if (!playlistExists(playlistOf(index)))
        return false;
    QMimeData *data = model()->mimeData({index});
    if (!data)
        return false;
    // Pasted into text, it is the playlist's name, as the list's own copy was.
    data->setText(index.data(Qt::DisplayRole).toString());
    // The clipboard takes ownership of the data, so it is not deleted here.
    QApplication::clipboard()->setMimeData(data);
    return true;
}

// Moves go one row at a time, up for -1 and down for 1. Both rows must hold existing playlists,
// which also covers the ends of the list: with three rows, moving row 2 down asks for row 3, which
// has no id.
bool PlaylistView::canMoveRow(int row, int by) const
{
    if (m_readOnly || !model() || (by != -1 && by != 1) || !PlaylistArchiveModel::isLocationOpen())
        return false;
    const QModelIndex from = model()->index(row, 0, rootIndex());
    const QModelIndex to = model()->index(row + by, 0, rootIndex());
    // Only the user's order takes drops, and so moves.
    return playlistExists(playlistOf(from)) && playlistExists(playlistOf(to))
           && model()->flags(from).testFlag(Qt::ItemIsDropEnabled) && model()->flags(to).testFlag(Qt::ItemIsDropEnabled);
}

bool PlaylistView::moveRow(int row, int by)
{
    if (!canMoveRow(row, by))
        return false;
    // Both ids are read before the push, because the command can reorder the rows and these
    // numbers would then point at other playlists.
    const qint32 moved = playlistOf(model()->index(row, 0, rootIndex()));
    const qint32 target = playlistOf(model()->index(row + by, 0, rootIndex()));
    // The last argument chooses the side of the target: row 2 moved up goes before the playlist of
    // row 1, and moved down it goes after that of row 3.
    if (!push(new MoveObjectInDirectoryCommand<Vesk::PlaylistDirectory>(
            Vesk::ShowArray::Misc, Vesk::FixedObject::PlaylistDirectory, Vesk::ShowArray::Playlist, moved, target,
            by < 0)))
        return false;
    // The moved playlist stays the current row, wherever the sorted list put it.
    for (int n = 0; n < model()->rowCount(rootIndex()); ++n) {
        const QModelIndex shown = model()->index(n, 0, rootIndex());
        if (playlistOf(shown) == moved)
            setCurrentIndex(shown);
    }
    return true;
}

void PlaylistView::keyPressEvent(QKeyEvent *event)
{
    // The keypad flag is masked out because macOS sets it for arrow keys. Apart from that, Control
    // must be the only modifier, so Ctrl+Shift+Up goes to the base class.
    const bool move = (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)
                      && (event->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
    if (move && currentIndex().isValid()) {
        moveRow(currentIndex().row(), event->key() == Qt::Key_Up ? -1 : 1);
        // The key is used up even if the move was refused, so Ctrl+Up on the first row does not
        // turn into ordinary list navigation.
        return;
    }
    // Caught ahead of the base class, whose own copy puts only the row's text on the clipboard,
    // without the playlist data that can be pasted as a drop.
    if (event->matches(QKeySequence::Copy) && currentIndex().isValid()) {
        copyRow(currentIndex().row());
        return;
    }
    QListView::keyPressEvent(event);
}

void PlaylistView::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    // QListView would announce its own children, which the list's interface does not have.
    QAbstractItemView::selectionChanged(selected, deselected);
}

void PlaylistView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // QListView would name its own child of the row; the rows follow the list's own children.
    QAbstractItemView::currentChanged(current, previous);
    AccessibleItemViewContainer::announceCurrent(this, current);
}

void PlaylistView::contextMenuEvent(QContextMenuEvent *event)
{
    // A chosen entry runs inside exec(), including the whole edit dialog, so the menu is deleted
    // only after that work is done.
    const std::unique_ptr<QMenu> menu(createContextMenu(event->pos()));
    if (menu)
        menu->exec(event->globalPos());
}

void PlaylistView::startDrag(Qt::DropActions)
{
    const QModelIndexList indexes = selectedIndexes();
    if (m_readOnly || indexes.isEmpty() || !model())
        return;
    QMimeData *data = model()->mimeData(indexes);
    if (!data)
        return;
    // The drag takes over the mime data, and Qt deletes the drag object itself once it is
    // finished.
    auto *drag = new QDrag(this);
    drag->setMimeData(data);
    const QRect row = visualRect(indexes.first());
    drag->setPixmap(viewport()->grab(row));
    // Keeps the picture where the row was grabbed: with the cursor at (40, 70) and the row's
    // corner at (0, 60), the hot spot is (40, 10).
    drag->setHotSpot(viewport()->mapFromGlobal(QCursor::pos()) - row.topLeft());
    // Whatever the target did with it, the playlist stays in the list.
    drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
}

// Gives the id of the playlist in the data, or -1 if the view is read-only, the format is absent
// or the playlist does not exist. The enter, move and drop handlers all ask here, so they agree on
// what is acceptable.
qint32 PlaylistView::droppedPlaylist(const QMimeData *mime) const
{
    const QString type = QString::fromLatin1(PlaylistArchiveModel::MimeType);
    if (m_readOnly || !mime || !mime->hasFormat(type))
        return -1;
    const qint32 id =
        PlaylistArchiveModel::payloadPlaylistId(mime->data(type), LocationServices::instance()->clipboardGeneration());
    return playlistExists(id) ? id : -1;
}

void PlaylistView::dragEnterEvent(QDragEnterEvent *event)
{
    if (droppedPlaylist(event->mimeData()) < 0) {
        event->ignore();
        return;
    }
    QListView::dragEnterEvent(event);
}

void PlaylistView::dragMoveEvent(QDragMoveEvent *event)
{
    // Asked again on each move, so a playlist that is deleted during the drag is no longer
    // accepted.
    if (droppedPlaylist(event->mimeData()) < 0) {
        event->ignore();
        return;
    }
    QListView::dragMoveEvent(event);
}

void PlaylistView::dropEvent(QDropEvent *event)
{
    const qint32 moved = droppedPlaylist(event->mimeData());
    // Below the last row this is invalid. The root's flags then decide whether a drop is allowed,
    // and the command gets -1 as its target.
    const QModelIndex index = indexAt(event->pos());
    // Only the user's order takes drops (its model marks the rows and the list drop-enabled).
    const bool offered = model() && model()->flags(index.isValid() ? index : rootIndex()).testFlag(Qt::ItemIsDropEnabled);
    if (moved < 0 || !offered) {
        event->ignore();
        endDropState();
        return;
    }
    const DropIndicatorPosition indicator = dropIndicatorPosition();
    // A drop on the middle of a row counts as above it. Only the lower edge of a row, or the empty
    // area, gives false.
    const bool before = indicator == OnItem || indicator == AboveItem;
    push(new MoveObjectInDirectoryCommand<Vesk::PlaylistDirectory>(Vesk::ShowArray::Misc,
                                                                    Vesk::FixedObject::PlaylistDirectory,
                                                                    Vesk::ShowArray::Playlist, moved,
                                                                    playlistOf(index), before));
    event->accept();
    endDropState();
}

// dropEvent() does not call the base class, which would have the model handle the drop and then
// end the drag state. Both of its ways out therefore come here, or the view would stay in that
// state with its drop indicator drawn.
void PlaylistView::endDropState()
{
    stopAutoScroll();
    setState(NoState);
    viewport()->update();
}
