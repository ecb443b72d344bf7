#pragma once

#include "model/undodata.h"

#include "archive/objectptr.h"

namespace VeskOperations {

// The undo record of one media clip: its id (-1 until it exists), the clip while it is out of
// the location, and the folder and the position in that folder's object list it sits at
// (-1: none, or append).
class MediaClipUndoData : public UndoData
{
public:
    // For a clip still to be made in folderId at position.
    MediaClipUndoData(qint32 folderId, qint32 position);
    // For an existing clip: its folder as the folder usage table says.
    explicit MediaClipUndoData(Archive::ObjectId clipId);
    ~MediaClipUndoData() override;

    // Takes the clip out of its folder (keeping its position) and out of the location, and
    // counts one use of its media file less.
    void remove();
    // Puts it back under its id at the kept position of its folder.
    void restore();

    Archive::ObjectId objectId = Archive::NoObject;
    Archive::ObjectPtr<> kept;
    qint32 folderId = -1;
    qint32 position = -1;
};

} // namespace VeskOperations
