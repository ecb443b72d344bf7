/*
 * Turns the playlist that playlist() finds into rows, and gestures on those rows into commands
 * whose effect comes back through rebuild. Two pieces of state bridge the time between gesture and
 * result: m_keptAction carries the dropped action from startDuplicateDrag or widgetForDrop to
 * placeDroppedAction, and m_rowToFocus tells the next rebuild which row takes the focus. Each is
 * emptied once it has been used. A refused drop or reorder calls rebuild directly, because the
 * container has changed its layout by then while the playlist has not.
 */
#include "playlists/playlisteditor.h"

#include "commands/dialogundocontroller.h"
#include "commands/insertplayactionop.h"
#include "commands/playlistoperationcommand.h"
#include "commands/swapplayactionsop.h"
#include "gui_kit/screenscaling.h"
#include "gui_kit/shellservices.h"
#include "media/mediaclipfiltermodel.h"
#include "model/mediaclipmodel.h"
#include "model/playlist.h"
#include "model/showdatabaselayout.h"
#include "playlists/playactionmimedata.h"
#include "playlists/playactiontypemodel.h"
#include "playlists/playlistitemeditorwidget.h"
#include "playlists/timelinemodel.h"
#include "playlists/triggermodel.h"

#include "archive/objectaccess.h"

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSortFilterProxyModel>

#include <exception>
#include <vector>

namespace {
constexpr int DragIconSize = 32;
}

PlaylistEditor::PlaylistEditor(PlayActionTypeModel *palette, QWidget *parent)
    : ReorderableWidgetContainer(parent), m_palette(palette), m_triggers(new TriggerModel(this)),
      m_timelines(new TimelineModel(this)), m_mediaClips(std::make_unique<MediaClipFilterModel>())
{
    m_mediaClips->setShowFolders(false);
    m_mediaClips->setSourceModel(MediaClipModel::instance());
    m_mediaClips->setSortRole(Qt::DisplayRole);
    // makeRow hands this context to every row it creates, so all rows share one clip list, one set
    // of timelines and triggers and one palette.
    m_rowContext.mediaClips = m_mediaClips.get();
    m_rowContext.timelines = m_timelines;
    m_rowContext.triggers = m_triggers;
    m_rowContext.palette = m_palette;
    setAcceptDrops(true);
    setMinimumSize(int(dpiScaled(460)), int(dpiScaled(200)));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(this, &ReorderableWidgetContainer::widgetDropped, this, &PlaylistEditor::placeDroppedAction);
    connect(this, &ReorderableWidgetContainer::widgetReordered, this, &PlaylistEditor::placeReorder);
}

// Walks from the end, so that a row leaving the layout does not shift the places of the rows still
// to be deleted.
PlaylistEditor::~PlaylistEditor()
{
    // Rows use the clip list; they go before it.
    for (int index = count() - 1; index >= 0; --index)
        delete widgetAt(index);
}

void PlaylistEditor::setPlaylist(qint32 playlistId, qint32 section)
{
    m_playlistId = playlistId;
    m_section = section;
    rebuild();
}

void PlaylistEditor::setUndoController(DialogUndoController *controller)
{
    // The old controller is let go first; otherwise its changes would go on rebuilding rows that
    // now show another controller's playlist. The rows there are only learn of the new controller
    // here, their contents wait for the next rebuild.
    disconnect(m_controllerConnection);
    m_controller = controller;
    if (controller)
        m_controllerConnection =
            connect(controller, &DialogUndoController::playlistChanged, this, &PlaylistEditor::rebuild);
    for (int index = 0; index < count(); ++index) {
        if (PlaylistItemEditorWidget *r = row(index))
            r->setContext(controller);
    }
}

bool PlaylistEditor::hasPlaylist() const
{
    return bool(playlist());
}

// A dialog controller's working copy wins over the stored playlist, and m_playlistId is not
// consulted then. Without a controller the id is looked up in the open location, and a null
// pointer stands for no id as well as for no location.
Archive::ConstObjectPtr<Vesk::Playlist> PlaylistEditor::playlist() const
{
    if (m_controller)
        return m_controller->playlist();
    if (m_playlistId < 0)
        return Archive::ConstObjectPtr<Vesk::Playlist>();
    try {
        return Archive::findObject(Vesk::ShowArray::Playlist, Archive::ObjectId(m_playlistId), 0);
    } catch (const std::exception &) {
        // No location is open.
        return Archive::ConstObjectPtr<Vesk::Playlist>();
    }
}

PlaylistItemEditorWidget *PlaylistEditor::row(int index) const
{
    return dynamic_cast<PlaylistItemEditorWidget *>(widgetAt(index));
}

bool PlaylistEditor::canAcceptDrop(const QMimeData *data) const
{
    using namespace PlayActionMime;
    if (!data)
        return false;
    // A duplicate drag is judged by its generation alone, before the section is looked at: the row
    // came from this section, so its action fits here.
    if (data->hasFormat(duplicatedType()))
        return QUuid(QString::fromUtf8(data->data(duplicatedType()))) ==
               ShellServices::instance()->clipboardGeneration();
    const bool main = m_section == Vesk::Playlist::Main;
    // Exactly one clip of this location, and no folder.
    if (main && data->hasFormat(mediaClipFoldersType()))
        return PlayActionTypeModel::singleMediaClipId(data) != -1;
    return data->hasFormat(anyType()) || (main && data->hasFormat(mainType()));
}

ReorderableWidget *PlaylistEditor::widgetForDrop(const QMimeData *data)
{
    // A duplicate drag has put its action here already, and its payload holds only the clipboard
    // generation, so the action could not be made from data. Any other drop is converted now and
    // kept for placeDroppedAction.
    if (!m_keptAction)
        m_keptAction = PlayActionTypeModel::actionForMimeData(data);
    if (!m_keptAction)
        return nullptr;
    return makeRow();
}

// Reuses the rows in order instead of matching them to actions. With actions 7, 8, 9 shown and 8
// removed, the first row loads 7 again, the second loads 9 and the third becomes surplus.
void PlaylistEditor::rebuild()
{
    const Archive::ConstObjectPtr<Vesk::Playlist> current = playlist();
    if (!current) {
        clear();
        m_rowToFocus = NoFocus;
        return;
    }
    const std::vector<quint32> ids = current->actionIds(m_section);
    std::size_t next = 0;
    PlaylistItemEditorWidget *previous = nullptr;
    std::vector<PlaylistItemEditorWidget *> surplus;
    const int items = count() + 2;
    for (int index = 0; index < items; ++index) {
        PlaylistItemEditorWidget *r = row(index);
        if (!r)
            continue;
        if (next == ids.size()) {
            surplus.push_back(r);
            continue;
        }
        showRow(r, *current, ids[next], qint32(next), previous);
        if (index == m_rowToFocus)
            r->requestFocus();
        previous = r;
        ++next;
    }
    // New rows count on from the layout items walked above.
    for (int added = 1; next < ids.size(); ++next, ++added) {
        PlaylistItemEditorWidget *r = makeRow();
        showRow(r, *current, ids[next], qint32(next), previous);
        if (items + added == m_rowToFocus)
            r->requestFocus();
        previous = r;
    }
    for (PlaylistItemEditorWidget *r : surplus) {
        // A rebuild can start inside a press on one of these very rows, through its remove button,
        // so the row leaves the layout at once but is deleted only when control is back in the
        // event loop.
        r->detachFromContainer();
        r->deleteLater();
    }
    if (m_rowToFocus == FocusLast && previous)
        previous->requestFocus();
    // The request holds for one rebuild; left standing, it would pull the focus away at the next
    // unrelated change.
    m_rowToFocus = NoFocus;
}

// The row gets its own clone of the action, so nothing it does to it reaches the playlist.
// previous is null for the first row; passing the row before keeps the tab order equal to the
// order on screen.
void PlaylistEditor::showRow(PlaylistItemEditorWidget *row, const Vesk::Playlist &playlist, quint32 id,
                             qint32 index, PlaylistItemEditorWidget *previous)
{
    const Vesk::PlayActionPtr action = playlist.action(id);
    row->load(m_playlistId, m_section, index, Vesk::PlayActionPtr(action ? action->clone() : nullptr));
    row->setContext(m_controller);
    row->show();
    row->chainTabOrder(previous);
}

PlaylistItemEditorWidget *PlaylistEditor::makeRow()
{
    auto *r = new PlaylistItemEditorWidget(this, m_rowContext);
    r->setContext(m_controller);
    return r;
}

void PlaylistEditor::playlistsChanged(const Archive::ArrayChangeSignal &change)
{
    if (change.arrayId != qint32(Vesk::ShowArray::Playlist) || !change.changes || m_playlistId < 0)
        return;
    for (const Archive::ArrayObjectChange &objectChange : *change.changes) {
        if (objectChange.objectId != Archive::ObjectId(m_playlistId))
            continue;
        // An empty new version means the playlist was removed. Resetting the id before the rebuild
        // makes a list without a controller find no playlist and clear itself.
        if (!objectChange.newVersion) {
            m_playlistId = -1;
            m_section = Vesk::Playlist::Main;
        }
        rebuild();
        // One match is enough, since the rebuild reads the whole playlist.
        return;
    }
}

void PlaylistEditor::mediaClipsChanged(const Archive::ArrayChangeSignal &change)
{
    if (change.arrayId == qint32(Vesk::ShowArray::MediaClip) && m_rowContext.mediaClips)
        m_rowContext.mediaClips->sort(0, Qt::AscendingOrder);
}

void PlaylistEditor::reloadProjectModels()
{
    m_triggers->reload();
    m_timelines->reload();
}

void PlaylistEditor::clearProjectModels()
{
    m_triggers->clear();
    m_timelines->clear();
}

void PlaylistEditor::projectsChanged(const Archive::ArrayChangeSignal &change)
{
    m_triggers->applyChanges(change);
    m_timelines->applyChanges(change);
}

void PlaylistEditor::placeDroppedAction(int index)
{
    // Moved into a local, so the member is empty for the next drop whatever becomes of this one.
    const std::unique_ptr<Vesk::PlayAction> action = std::move(m_keptAction);
    // Set before the command is pushed, because the rebuild that reads it can run during the push.
    m_rowToFocus = index;
    const bool placed =
        action && PlaylistOperationCommand::create(m_controller, m_playlistId,
                                                   new InsertPlayActionOp(*action, m_section, index));
    // A refused drop leaves the row the container inserted for it: take it away again.
    if (!placed) {
        m_rowToFocus = NoFocus;
        rebuild();
    }
}

bool PlaylistEditor::canMoveRow(const PlaylistItemEditorWidget *row, int by) const
{
    const Archive::ConstObjectPtr<Vesk::Playlist> current = playlist();
    if (!current || !row || (by != -1 && by != 1) || isDragging())
        return false;
    // Worked out in 64 bits so the sum cannot overflow. With three actions, row 2 moved by 1 gives
    // 3, which is not below 3 and is refused; row 0 moved by -1 gives -1 and is refused too.
    const qint64 to = qint64(row->index()) + by;
    return row->index() >= 0 && to >= 0 && to < qint64(current->actionIds(m_section).size());
}

bool PlaylistEditor::moveRow(const PlaylistItemEditorWidget *row, int by)
{
    if (!canMoveRow(row, by))
        return false;
    // The focus goes by the place in the layout, as rebuild counts it, while the swap goes by the
    // row's index in the section.
    m_rowToFocus = indexOf(const_cast<PlaylistItemEditorWidget *>(row)) + by;
    if (PlaylistOperationCommand::create(m_controller, m_playlistId,
                                         new SwapPlayActionsOp(m_section, row->index(), row->index() + by)))
        return true;
    m_rowToFocus = NoFocus;
    return false;
}

void PlaylistEditor::placeReorder(int oldIndex, int newIndex)
{
    if (!PlaylistOperationCommand::create(m_controller, m_playlistId,
                                          new SwapPlayActionsOp(m_section, oldIndex, newIndex)))
        rebuild();
}

bool PlaylistEditor::eventFilter(QObject *watched, QEvent *event)
{
    auto *r = dynamic_cast<PlaylistItemEditorWidget *>(watched);
    if (!r)
        return ReorderableWidgetContainer::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
        return filterRowMouse(r, static_cast<QMouseEvent *>(event));
    case QEvent::Resize:
        // The horizontal scroll bar is always off, so the view must be wide enough for its
        // contents with the vertical bar beside them: contents of 500 and a bar of 16 give a
        // minimum of 516.
        setMinimumWidth(contentsWidget()->minimumSizeHint().width() + verticalScrollBar()->sizeHint().width());
        break;
    default:
        break;
    }
    return ReorderableWidgetContainer::eventFilter(watched, event);
}

// Order matters for a left press: the remove button is tested first, then a Ctrl-press on the
// handle, and only what is left reaches the container, which may start a reorder. The cursor
// becomes a closed hand on a press the container takes and an open one on such a release.
bool PlaylistEditor::filterRowMouse(PlaylistItemEditorWidget *row, QMouseEvent *event)
{
    const QPoint pos = event->pos();
    if (event->type() == QEvent::MouseButtonRelease) {
        const bool taken = ReorderableWidgetContainer::eventFilter(row, event);
        if (taken)
            row->setHandleCursor(Qt::OpenHandCursor);
        return taken;
    }
    if (event->button() != Qt::LeftButton)
        return ReorderableWidgetContainer::eventFilter(row, event);
    if (pos.x() >= row->removeButtonGeometry().left()) {
        row->removeAction();
        return true;
    }
    const bool onHandle = pos.x() < row->handleGeometry().right();
    // Without a playlist there is no action to copy, so the press goes on to the container as a
    // plain one.
    if (onHandle && (event->modifiers() & Qt::ControlModifier) && hasPlaylist()) {
        startDuplicateDrag(row);
        return true;
    }
    const bool taken = ReorderableWidgetContainer::eventFilter(row, event);
    if (taken)
        row->setHandleCursor(Qt::ClosedHandCursor);
    return taken;
}

void PlaylistEditor::startDuplicateDrag(PlaylistItemEditorWidget *row)
{
    const Archive::ConstObjectPtr<Vesk::Playlist> current = playlist();
    const std::vector<quint32> ids = current->actionIds(m_section);
    const int index = indexOf(row);
    if (index < 0 || std::size_t(index) >= ids.size() || !current->action(ids[std::size_t(index)]))
        return;
    // Cloned before the drag starts, so what is dropped is the action as it was when the row was
    // pressed.
    m_keptAction.reset(current->action(ids[std::size_t(index)])->clone());
    auto *data = new QMimeData;
    data->setData(PlayActionMime::duplicatedType(),
                  ShellServices::instance()->clipboardGeneration().toString().toUtf8());
    auto *drag = new QDrag(this);
    drag->setMimeData(data);
    const int side = int(dpiScaled(DragIconSize));
    // The icon is taken before the drag runs, as a drop inside it moves m_keptAction away.
    drag->setPixmap(PlayActionType::of(*m_keptAction).icon().pixmap(side, side, QIcon::Normal, QIcon::Off));
    execDrag(drag);
    // After a drop the pointer is empty already; this is for a cancelled drag, whose action would
    // otherwise be taken for the next drop.
    m_keptAction.reset();
}

Qt::DropAction PlaylistEditor::execDrag(QDrag *drag)
{
    return drag->exec(Qt::MoveAction);
}
