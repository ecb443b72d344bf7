/*
 * Keeps the working copies of a playlist and a schedule for an editor dialog, with an undo stack
 * of their own. Loading or creating an object sets its copy and id; commands pushed here edit the
 * copies and report back through notifyChange(), which counts the edits and emits the change.
 * apply() hands changed or new copies to one ApplyCommand on the UndoController's stack and takes
 * over the ids it assigned. The id NewObject marks a copy that is not stored yet, and a schedule
 * uses it to refer to such a playlist.
 */
#include "commands/dialogundocontroller.h"

#include "commands/applycommand.h"
#include "commands/dialogcommand.h"
#include "commands/mediacommandevent.h"
#include "commands/relaymediacommand.h"
#include "commands/undocontroller.h"
#include "commands/undostackactions.h"
#include "model/capacitychecks.h"
#include "model/playlist.h"
#include "model/playlistoperations.h"
#include "model/schedule.h"
#include "model/scheduleoperations.h"
#include "model/showdatabaselayout.h"
#include "model/usagetracking.h"

#include "archive/objectaccess.h"
#include "archive/objectiterator.h"

#include <QAction>
#include <QUndoStack>

#include <memory>

namespace {

// A clone of the stored object that carries the version it was cloned from; null when the
// object is missing.
template <typename T>
Archive::ObjectPtr<T> workingCopyOf(const Archive::ObjectTag &tag)
{
    const Archive::ObjectPtr<T> stored = Archive::findObjectByTag(tag);
    if (!stored)
        return Archive::ObjectPtr<T>();
    Archive::ObjectPtr<T> copy(static_cast<T *>(stored->clone()));
    copy.setSequence(stored.sequence());
    copy.setTimeStamp(stored.timeStamp());
    return copy;
}

} // namespace

DialogUndoController::DialogUndoController(QObject *parent) : QObject(parent), m_stack(new QUndoStack(this))
{
    // The oldest commands drop off past this limit, but their edits stay counted: after 25 edits,
    // 20 undos leave a count of 5, so apply() still sees a change.
    m_stack->setUndoLimit(20);
}

DialogUndoController::~DialogUndoController() = default;

// For NewObject the present copy is kept, so callers must put it in place first. Both kinds share
// the stack: loading a playlist also drops the schedule's commands, while the schedule's edits and
// their count remain.
void DialogUndoController::setEditedObject(const Archive::ObjectTag &tag)
{
    if (tag.arrayId == Vesk::ShowArray::Playlist) {
        m_playlistId = tag.objectId;
        if (tag.objectId != NewObject) {
            m_playlist = workingCopyOf<Vesk::Playlist>(tag);
            m_playlistNumber = m_playlist && m_playlist->number() != 0
                                   ? m_playlist->number()
                                   : VeskOperations::peekNumber(Vesk::ShowArray::Playlist);
        }
        m_stack->clear();
        m_playlistChanges = 0;
    } else if (tag.arrayId == Vesk::ShowArray::Schedule) {
        m_scheduleId = tag.objectId;
        if (tag.objectId != NewObject)
            m_schedule = workingCopyOf<Vesk::Schedule>(tag);
        m_stack->clear();
        m_scheduleChanges = 0;
    }
}

bool DialogUndoController::newPlaylist()
{
    if (!VeskOperations::checkPlaylistCapacity(1, true))
        return false;
    m_playlist = VeskOperations::makePlaylist(true);
    m_playlistNumber = VeskOperations::peekNumber(Vesk::ShowArray::Playlist);
    m_playlist->setNumber(m_playlistNumber);
    setEditedObject(Archive::ObjectTag(0, Vesk::ShowArray::Playlist, NewObject));
    Q_EMIT playlistChanged(m_playlist);
    return true;
}

bool DialogUndoController::newSchedule(const QDateTime &start, int durationSeconds, bool withNewPlaylist)
{
    if (!VeskOperations::checkScheduleCapacity(parent()))
        return false;
    // A negative duration becomes 0; cast directly, -5 would turn into 4294967291.
    const Archive::ObjectPtr<Vesk::Schedule> schedule =
        VeskOperations::newSchedule(start, quint32(std::max(0, durationSeconds)));
    if (withNewPlaylist) {
        // Runs before m_schedule is assigned, so a refusal leaves the present schedule copy alone.
        if (!newPlaylist())
            return false;
        schedule->setPlaylistId(NewObject);
    } else {
        Archive::ObjectIterator playlists = Archive::objectIterator(Vesk::ShowArray::Playlist, 0);
        if (playlists.next())
            schedule->setPlaylistId(playlists.current().objectId());
    }
    m_schedule = schedule;
    setEditedObject(Archive::ObjectTag(0, Vesk::ShowArray::Schedule, NewObject));
    return true;
}

bool DialogUndoController::duplicatePlaylist(Archive::ObjectId id)
{
    if (!VeskOperations::checkPlaylistCapacity(1, true))
        return false;
    setEditedObject(Archive::ObjectTag(0, Vesk::ShowArray::Playlist, id));
    if (m_playlist && m_playlist->number() != 0) {
        m_playlistNumber = VeskOperations::peekNumber(Vesk::ShowArray::Playlist);
        m_playlist->setNumber(m_playlistNumber);
    }
    // The copy was loaded under the original's id; relabelling it makes apply() pass it on as new
    // even without edits.
    m_playlistId = NewObject;
    return true;
}

bool DialogUndoController::duplicateSchedule(Archive::ObjectId id)
{
    if (!VeskOperations::checkScheduleCapacity(parent()))
        return false;
    setEditedObject(Archive::ObjectTag(0, Vesk::ShowArray::Schedule, id));
    m_scheduleId = NewObject;
    return true;
}

void DialogUndoController::clearPlaylist()
{
    m_playlistId = Archive::NoObject;
    m_playlist.reset();
    m_stack->clear();
    m_playlistChanges = 0;
    // A schedule that refers to the unsaved playlist would be left naming a copy that no longer
    // exists.
    if (m_schedule && m_schedule->playlistId() == NewObject)
        m_schedule->setPlaylistId(Archive::NoObject);
    Q_EMIT playlistChanged(m_playlist);
}

// Takes ownership: a refused command is deleted on return, an accepted one belongs to the stack,
// whose push() runs its first redo at once.
bool DialogUndoController::push(DialogCommand *command)
{
    std::unique_ptr<DialogCommand> owned(command);
    if (!owned->canExecute())
        return false;
    m_stack->push(owned.release());
    return true;
}

void DialogUndoController::notifyChange(Archive::ArrayId arrayId, bool undo)
{
    const qint32 step = undo ? -1 : 1;
    if (arrayId == Vesk::ShowArray::Playlist) {
        m_playlistChanges += step;
        Q_EMIT playlistChanged(m_playlist);
    } else if (arrayId == Vesk::ShowArray::Schedule) {
        m_scheduleChanges += step;
        Q_EMIT scheduleChanged(m_schedule);
    }
}

Archive::ConstObjectPtr<Vesk::Playlist> DialogUndoController::playlist() const
{
    return m_playlist;
}

Archive::ConstObjectPtr<Vesk::Schedule> DialogUndoController::currentSchedule() const
{
    return m_schedule;
}

Vesk::Playlist *DialogUndoController::editedPlaylist() const
{
    return m_playlist.get();
}

Vesk::Schedule *DialogUndoController::editedSchedule() const
{
    return m_schedule.get();
}

bool DialogUndoController::apply()
{
    // Shared with the command, because the stack may already have deleted it by the time the
    // result is read.
    const auto newIds = std::make_shared<ApplyCommand::NewIds>();
    auto command = std::make_unique<ApplyCommand>(newIds);
    if (m_playlist && (m_playlistChanges != 0 || m_playlistId == NewObject))
        command->setPlaylist(m_playlistId, m_playlist);
    // A new playlist takes the schedule along even if that is unedited, so that a link to
    // NewObject can be replaced by the assigned id.
    if (m_schedule && (m_scheduleChanges != 0 || m_scheduleId == NewObject || m_playlistId == NewObject))
        command->setSchedule(m_scheduleId, m_schedule);
    if (command->canExecute()) {
        // The push runs the first redo; a failed one is dropped by the stack.
        UndoController::instance()->stack()->push(command.release());
        // Leaves the stack and counts as they are, so the edits can be undone or applied again.
        if (!newIds->succeeded)
            return false;
        if (newIds->playlistId != -1)
            m_playlistId = Archive::ObjectId(newIds->playlistId);
        if (newIds->scheduleId != -1)
            m_scheduleId = Archive::ObjectId(newIds->scheduleId);
        // The command linked its own copy; the working copy follows.
        if (m_schedule && m_schedule->playlistId() == NewObject && m_playlistId != NewObject)
            m_schedule->setPlaylistId(m_playlistId);
    }
    resetStack();
    return true;
}

// Once apply() has replaced NewObject by an assigned id, the copies can be cloned anew from the
// stored objects and carry their current versions.
bool DialogUndoController::applyAndReload()
{
    if (!apply())
        return false;
    if (m_playlist)
        setEditedObject(Archive::ObjectTag(0, Vesk::ShowArray::Playlist, m_playlistId));
    if (m_schedule)
        setEditedObject(Archive::ObjectTag(0, Vesk::ShowArray::Schedule, m_scheduleId));
    return true;
}

void DialogUndoController::discard()
{
    m_playlist.reset();
    m_schedule.reset();
    resetStack();
}

void DialogUndoController::relayMediaCommand(VeskOperations::MediaCommandEvent *event)
{
    // Pushed directly, without the canExecute() check of push().
    m_stack->push(new RelayMediaCommand(this, event->mediaClipIds()));
    event->accept();
}

// Waits for the event loop, so a command still running on this stack is not deleted under itself.
// The edit counts are left alone.
void DialogUndoController::clearStackLater()
{
    QMetaObject::invokeMethod(this, [this] { m_stack->clear(); }, Qt::QueuedConnection);
}

QAction *DialogUndoController::undoAction()
{
    if (!m_undoAction)
        m_undoAction = createUndoStackUndoAction(m_stack, QStringLiteral("vlmr:/icons/undo.svg"));
    return m_undoAction;
}

QAction *DialogUndoController::redoAction()
{
    if (!m_redoAction)
        m_redoAction = createUndoStackRedoAction(m_stack, QStringLiteral("vlmr:/icons/redo.svg"));
    return m_redoAction;
}

// Clearing deletes the commands without undoing them, so no notifyChange() calls arrive and the
// counts have to be zeroed by hand.
void DialogUndoController::resetStack()
{
    m_stack->clear();
    m_playlistChanges = 0;
    m_scheduleChanges = 0;
}
