/*
 * Takes a schedule out of the location and puts it back, keeping its playlist's usage bit in step.
 */
#include "model/scheduleundodata.h"

#include "model/schedule.h"
#include "model/showdatabaselayout.h"
#include "model/usagetracking.h"

#include "archive/editing.h"
#include "archive/objectaccess.h"

namespace VeskOperations {

namespace {

void markPlaylist(const Archive::ObjectPtr<Vesk::Schedule> &schedule, bool uses)
{
    // Does nothing for a missing schedule or one without a playlist.
    if (schedule && schedule->playlistId() != Archive::NoObject)
        setScheduleUsesPlaylist(qint32(schedule->playlistId()), schedule->objectId(), uses);
}

} // namespace

void ScheduleUndoData::remove()
{
    // Held before the removal, because the playlist and the later restore are read from it.
    kept = Archive::findObjectInContext(Vesk::ShowArray::Schedule, Archive::ObjectId(objectId), 0);
    markPlaylist(kept, false);
    Archive::removeObject(Vesk::ShowArray::Schedule, kept, 0);
}

void ScheduleUndoData::restore()
{
    Archive::restoreObject(Vesk::ShowArray::Schedule, kept, quint32(-1), 0);
    markPlaylist(kept, true);
    // Dropped last, since the mark above still reads the playlist from it.
    kept.reset();
}

} // namespace VeskOperations
