#pragma once

#include "archive/objectptr.h"

namespace VeskOperations {

// The undo record of one schedule: its id and the schedule while it is out of the location.
struct ScheduleUndoData
{
    qint32 objectId = -1;
    Archive::ObjectPtr<> kept;

    // Takes the schedule out and clears its bit in its playlist's schedule set.
    void remove();
    // Puts it back under its id and sets the bit again.
    void restore();
};

} // namespace VeskOperations
