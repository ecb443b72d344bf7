/*
 * Takes a playlist out of the location and puts it back. remove saves what restore needs: the
 * playlist object, the set of schedules that used it and, if they are removed too, the schedule
 * objects. restore must follow a remove, with playlistId and orderKey unchanged, and it clears the
 * held objects so that the pair can run again.
 */
#include "model/playlistundodata.h"

#include "model/locationedits.h"
#include "model/playlist.h"
#include "model/playlistdirectory.h"
#include "model/playlistoperations.h"
#include "model/playlistusage.h"
#include "model/schedule.h"
#include "model/showdatabaselayout.h"
#include "model/usagetracking.h"

#include "archive/archive_exception.h"
#include "archive/editing.h"
#include "archive/objectaccess.h"

namespace VeskOperations {

namespace {

void attachSchedules(const bitvector &schedules, Archive::ObjectId playlistId)
{
    schedules.forEachRun([&](size_t first, size_t last) {
        // Both ends of a run are included: a run from 3 to 5 edits schedules 3, 4 and 5.
        for (size_t id = first; id <= last; ++id) {
            Internal::editSchedule(Archive::ObjectId(id)).setPlaylistId(playlistId);
        }
    });
}

} // namespace

void PlaylistUndoData::remove(bool removeSchedules)
{
    const Archive::ObjectPtr<Vesk::Playlist> playlist =
        Archive::findObjectInContext(Vesk::ShowArray::Playlist, Archive::ObjectId(playlistId), 0);
    if (!playlist)
        throw Archive::archive_exception(12, playlistId, qint32(Vesk::ShowArray::Playlist), 0);
    kept = playlist;
    // Number 0 counts as no number, so it is neither released here nor claimed in restore.
    if (playlist->number() != 0)
        releaseNumber(Vesk::ShowArray::Playlist, playlist->number());

    Vesk::PlaylistUsage &usage = editPlaylistUsage();
    scheduleSet = bitvector();
    if (usage.hasEntry(playlistId)) {
        // Copied out before eraseEntry drops the entry below.
        scheduleSet = usage.schedulesOf(playlistId);
        if (removeSchedules) {
            scheduleSet.forEachRun([&](size_t first, size_t last) {
                for (size_t id = first; id <= last; ++id) {
                    const Archive::ObjectPtr<> schedule =
                        Archive::findObjectInContext(Vesk::ShowArray::Schedule, Archive::ObjectId(id), 0);
                    Archive::removeObject(Vesk::ShowArray::Schedule, schedule, 0);
                    keptSchedules.push_back(schedule);
                }
            });
        } else {
            // The schedules stay but play nothing; scheduleSet remembers which ones to attach
            // again.
            attachSchedules(scheduleSet, Archive::NoObject);
        }
        usage.eraseEntry(playlistId);
    }
    removePlaylistUsage(*playlist, false);
    Internal::editPlaylistDirectory().removeByKey(orderKey, 0);
}

void PlaylistUndoData::restore()
{
    const Archive::ObjectPtr<Vesk::Playlist> playlist = kept;
    Internal::editPlaylistDirectory().restore(playlist, orderKey, quint32(-1), 0);
    Vesk::PlaylistUsage &usage = editPlaylistUsage();
    // Also true when the playlist had no schedules; scheduleSet is then empty and nothing is
    // attached.
    if (keptSchedules.empty()) {
        attachSchedules(scheduleSet, Archive::ObjectId(playlistId));
    } else {
        for (const Archive::ObjectPtr<> &schedule : keptSchedules)
            Archive::restoreObject(Vesk::ShowArray::Schedule, schedule, quint32(-1), 0);
        // remove appends to this list, so leftovers would be restored a second time after the next
        // remove.
        keptSchedules.clear();
    }
    if (playlist->number() != 0)
        claimNumber(Vesk::ShowArray::Playlist, playlist->number(), false);
    if (scheduleSet.size() > 0)
        usage.setEntry(playlistId, scheduleSet);
    // Media resources are created anew here, not brought back, so their ids need not be the
    // earlier ones.
    addPlaylistUsage(*playlist, false);
    kept.reset();
}

} // namespace VeskOperations
