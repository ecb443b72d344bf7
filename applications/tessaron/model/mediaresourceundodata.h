#pragma once

#include "archive/objectptr.h"

namespace VeskOperations {

// The undo record of one media resource: its id and the resource while it is out of the
// location.
struct MediaResourceUndoData
{
    qint32 objectId = -1;
    Archive::ObjectPtr<> kept;
};

} // namespace VeskOperations
