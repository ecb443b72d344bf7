#pragma once

#include "archive/objectptr.h"

namespace VeskOperations {

// The undo record of one media resource: its id and the resource while it is out of the
// location.
struct MediaResourceUndoData
{
    qint32 objectId = -1;
    Archive::ObjectPtr<> kept;

    // Takes the resource out of the location and out of the media resource usage table.
    void remove();
    // Puts it back under its id and enters it in the table again.
    void restore();
};

} // namespace VeskOperations
