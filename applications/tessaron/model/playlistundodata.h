#pragma once

#include "archive/objectptr.h"
#include "utils/bitvector.h"

#include <vector>

namespace VeskOperations {

// The undo record of one playlist: its id and directory key, and while it is removed the
// playlist itself, the schedules removed with it, and the schedule ids that used it (no bits
// when the playlist usage table had no entry for it).
struct PlaylistUndoData
{
    qint32 playlistId = -1;
    double orderKey = 0;
    Archive::ObjectPtr<> kept;
    std::vector<Archive::ObjectPtr<>> keptSchedules;
    bitvector scheduleSet;

    // Takes the playlist out: its number goes back to the allocator, the schedules that start it
    // are removed with it (removeSchedules) or detached, its clip usage and media resources go,
    // and it leaves the directory and its array.
    void remove(bool removeSchedules);
    // Undoes remove: the same id and key, the schedules back or attached again, its number
    // claimed again, its usage and media resources made again.
    void restore();
};

} // namespace VeskOperations
