#pragma once

#include "archive/objectptr.h"

namespace VeskOperations {

// The undo record of one folder of the media library: its id (-1 until made), the folder while
// it is out of the location, its parent and its position among the parent's sub-folders
// (-1: append).
struct ObjectFolderUndoData
{
    qint32 folderId = -1;
    Archive::ObjectPtr<> kept;
    qint32 parentId = -1;
    qint32 position = -1;

    // Takes the folder out of its parent (keeping its position) and out of the location; its
    // own lists stay with it.
    void remove();
    // Puts it back under its id at the kept position among its parent's sub-folders.
    void restore();
};

} // namespace VeskOperations
