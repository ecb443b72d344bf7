/*
 * Carries a dialog's playlist and schedule copies into the location in one step. The setters take
 * the copies as incoming objects; the first redo turns them into held objects, and from then on
 * the held object is the version to write next. For an existing object a step swaps held and
 * stored versions, while a new one is added, removed and restored under its id. The playlist goes
 * before the schedule on redo, since the schedule may need the new playlist's id. Playlist numbers
 * and usage marks are changed in the same transaction as the objects.
 */
#include "commands/applycommand.h"

#include "commands/playlistusageupdate.h"
#include "model/locationedits.h"
#include "model/playlist.h"
#include "model/playlistoperations.h"
#include "model/schedule.h"
#include "model/showdatabaselayout.h"
#include "model/usagetracking.h"

#include "archive/archive_exception.h"
#include "archive/editing.h"
#include "archive/objectaccess.h"

namespace {

constexpr int FindError = 12;

// Neither NoObject nor the dialog's NewObject marker names anything in the store, so usage must
// not be recorded under them.
bool isStoredId(Archive::ObjectId id)
{
    return id != Archive::NoObject && id != ApplyCommand::NewObject;
}

// A copy that carries the version of the object it was made from.
template <typename T>
Archive::ObjectPtr<T> copyWithVersion(const Archive::ObjectPtr<T> &from)
{
    if (!from)
        return Archive::ObjectPtr<T>();
    Archive::ObjectPtr<T> copy(from->clone());
    // Sequence and time stamp are read from the pointer, not from the object, so they are set on
    // the new pointer separately from the clone.
    copy.setSequence(from.sequence());
    copy.setTimeStamp(from.timeStamp());
    return copy;
}

// The committed object; a missing one is the store's find error, never a marker to write through.
template <typename T>
Archive::ObjectPtr<T> committed(Archive::ArrayId array, Archive::ObjectId id)
{
    const Archive::ObjectPtr<T> found = Archive::findObject(array, id, 0);
    if (!found)
        throw Archive::archive_exception(FindError, qint32(id), qint32(array), 0);
    return found;
}

void markScheduleUse(Archive::ObjectId playlistId, Archive::ObjectId scheduleId, bool uses)
{
    if (isStoredId(playlistId))
        VeskOperations::setScheduleUsesPlaylist(qint32(playlistId), scheduleId, uses);
}

} // namespace

ApplyCommand::ApplyCommand(std::shared_ptr<NewIds> newIds) : m_newIds(std::move(newIds)) {}

ApplyCommand::~ApplyCommand() = default;

// Passing NewObject makes this an addition: m_playlistId stays NoObject until the first redo, and
// the shared record shows -8 meanwhile. The shared record must exist, as it is written without a
// test.
void ApplyCommand::setPlaylist(Archive::ObjectId id, const Archive::ObjectPtr<Vesk::Playlist> &workingCopy)
{
    m_incomingPlaylist = copyWithVersion(workingCopy);
    m_newPlaylist = id == NewObject;
    if (m_newPlaylist)
        m_newIds->playlistId = qint32(NewObject);
    else
        m_playlistId = id;
}

void ApplyCommand::setSchedule(Archive::ObjectId id, const Archive::ObjectPtr<Vesk::Schedule> &workingCopy)
{
    m_incomingSchedule = copyWithVersion(workingCopy);
    m_newSchedule = id == NewObject;
    if (m_newSchedule)
        m_newIds->scheduleId = qint32(NewObject);
    else
        m_scheduleId = id;
}

bool ApplyCommand::canExecute() const
{
    return m_incomingPlaylist.isValid() || m_incomingSchedule.isValid();
}

void ApplyCommand::doRedo()
{
    redoPlaylist();
    // A schedule made together with a new playlist names it by its real id from now on.
    if (m_newPlaylist && m_incomingSchedule && m_incomingSchedule->playlistId() == NewObject)
        m_incomingSchedule->setPlaylistId(m_playlistId);
    // Runs after the playlist step, so that the use is marked under the real playlist id;
    // markScheduleUse would silently skip the -8 marker.
    redoSchedule();
}

void ApplyCommand::redoPlaylist()
{
    if (!m_newPlaylist) {
        // Incoming is set for the first redo only. Later redos find it empty and swap in the held
        // version that the last undo took out. With neither set, the command has no playlist part.
        if (m_incomingPlaylist)
            m_heldPlaylist = m_incomingPlaylist;
        if (m_heldPlaylist)
            swapPlaylist();
        return;
    }
    Vesk::PlaylistDirectory &directory = VeskOperations::Internal::editPlaylistDirectory();
    if (state() == NeverExecuted) {
        // The insert fills m_playlistId and returns the key the playlist got, which replaces the
        // initial infinity. Both are kept because undo removes by this key and redo restores under
        // it.
        m_playlistKey = directory.insert(m_playlistKey, m_incomingPlaylist, m_playlistId, 0);
        m_heldPlaylist = m_incomingPlaylist;
        m_newIds->playlistId = qint32(m_playlistId);
    } else {
        directory.restore(m_heldPlaylist, m_playlistKey, quint32(-1), 0);
    }
    // Clips count with or without a panorama, as addPlaylist does.
    VeskOperations::addPlaylistUsage(*m_heldPlaylist, false);
    // A number of 0 means the playlist has none, so there is nothing to claim here or to release
    // in undo.
    if (m_heldPlaylist->number() != 0)
        VeskOperations::claimNumber(Vesk::ShowArray::Playlist, m_heldPlaylist->number(), false);
}

void ApplyCommand::redoSchedule()
{
    if (!m_newSchedule) {
        if (m_incomingSchedule)
            m_heldSchedule = m_incomingSchedule;
        if (m_heldSchedule)
            swapSchedule();
        return;
    }
    // The first execution draws a new id, starting from NoObject; later ones restore the object
    // that undo kept, so m_scheduleId stays valid for other commands that refer to it.
    if (state() == NeverExecuted) {
        m_scheduleId = Archive::NoObject;
        Archive::addObject(Vesk::ShowArray::Schedule, m_scheduleId, m_incomingSchedule, 0);
        m_heldSchedule = m_incomingSchedule;
        m_newIds->scheduleId = qint32(m_scheduleId);
    } else {
        Archive::restoreObject(Vesk::ShowArray::Schedule, m_heldSchedule, quint32(-1), 0);
    }
    markScheduleUse(m_heldSchedule->playlistId(), m_scheduleId, true);
}

void ApplyCommand::doUndo()
{
    // Only a new schedule's use goes with it; an existing one's uses change in the swap below.
    if (m_newSchedule && m_heldSchedule)
        markScheduleUse(m_heldSchedule->playlistId(), m_scheduleId, false);
    if (!m_newPlaylist) {
        if (m_heldPlaylist)
            swapPlaylist();
    } else if (m_heldPlaylist) {
        if (m_heldPlaylist->number() != 0)
            VeskOperations::releaseNumber(Vesk::ShowArray::Playlist, m_heldPlaylist->number());
        // Usage and number are taken back from the held playlist's content, mirroring what
        // redoPlaylist added from it.
        VeskOperations::removePlaylistUsage(*m_heldPlaylist, false);
        const Archive::ObjectPtr<Vesk::Playlist> removed =
            VeskOperations::Internal::editPlaylistDirectory().removeByKey(m_playlistKey, 0);
        if (!removed)
            throw Archive::archive_exception(FindError, qint32(m_playlistId), qint32(Vesk::ShowArray::Playlist), 0);
        // Holds the object that really came out of the directory, so the next redo restores that
        // one. The schedule below is treated alike.
        m_heldPlaylist = removed;
    }
    if (!m_newSchedule) {
        if (m_heldSchedule)
            swapSchedule();
    } else if (m_heldSchedule) {
        const Archive::ObjectPtr<> stored = Archive::findObjectInContext(Vesk::ShowArray::Schedule, m_scheduleId, 0);
        if (!stored)
            throw Archive::archive_exception(FindError, qint32(m_scheduleId), qint32(Vesk::ShowArray::Schedule), 0);
        Archive::removeObject(Vesk::ShowArray::Schedule, stored, 0);
        m_heldSchedule = stored;
    }
}

void ApplyCommand::swapPlaylist()
{
    // The stored version is read anew at each swap, so the one kept for the way back is the one
    // actually replaced. Callers make sure that m_heldPlaylist is set.
    const Archive::ObjectPtr<Vesk::Playlist> current = committed<Vesk::Playlist>(Vesk::ShowArray::Playlist, m_playlistId);
    Archive::replaceObject(Vesk::ShowArray::Playlist, m_playlistId, current.sequence(), m_heldPlaylist, 0);
    // A change from number 5 to 7 releases 5 and claims 7; from 5 to 0 it just releases 5. An
    // unchanged number is left alone, as it is still claimed.
    if (current->number() != m_heldPlaylist->number()) {
        if (current->number() != 0)
            VeskOperations::releaseNumber(Vesk::ShowArray::Playlist, current->number());
        if (m_heldPlaylist->number() != 0)
            VeskOperations::claimNumber(Vesk::ShowArray::Playlist, m_heldPlaylist->number(), false);
    }
    PlaylistUsageUpdate(m_heldPlaylist, current).run();
    // A working copy taken before the button image changed brings back the image it holds.
    VeskOperations::Internal::countFileUse(*current, false);
    VeskOperations::Internal::countFileUse(*m_heldPlaylist, true);
    // Comes last, because the number, usage and file counts above need both versions: current as
    // the one going out, held as the one coming in.
    m_heldPlaylist = current;
}

void ApplyCommand::swapSchedule()
{
    const Archive::ObjectPtr<Vesk::Schedule> current = committed<Vesk::Schedule>(Vesk::ShowArray::Schedule, m_scheduleId);
    // Moving the schedule from playlist 3 to 4 clears its mark on 3 and sets it on 4. With the
    // same playlist on both sides the mark already stands.
    if (current->playlistId() != m_heldSchedule->playlistId()) {
        markScheduleUse(current->playlistId(), m_scheduleId, false);
        markScheduleUse(m_heldSchedule->playlistId(), m_scheduleId, true);
    }
    Archive::replaceObject(Vesk::ShowArray::Schedule, m_scheduleId, current.sequence(), m_heldSchedule, 0);
    m_heldSchedule = current;
}

void ApplyCommand::afterSuccess()
{
    m_newIds->succeeded = true;
}

void ApplyCommand::onFailure()
{
    m_newIds->succeeded = false;
    // The state changes after the execution has ended, so a failed first redo still reads
    // NeverExecuted here. The ids may already have been written by then and go back to -8, so the
    // dialog does not take them for stored objects.
    if (state() == NeverExecuted) {
        // Nothing of the first execution was kept: the new objects are still only copies.
        if (m_newPlaylist)
            m_newIds->playlistId = qint32(NewObject);
        if (m_newSchedule)
            m_newIds->scheduleId = qint32(NewObject);
    }
}

void ApplyCommand::afterExecute()
{
    // Dropped after failure too. After a first redo the held pointers have taken over, and an
    // incoming copy left here would be written again by the next redo in place of the version undo
    // kept.
    m_incomingPlaylist.reset();
    m_incomingSchedule.reset();
}
