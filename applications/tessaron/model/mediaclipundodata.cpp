#include "mediaclipundodata.h"

#include "usagetracking.h"

namespace VeskOperations {

MediaClipUndoData::MediaClipUndoData(qint32 folderId, qint32 position) : folderId(folderId), position(position) {}

MediaClipUndoData::MediaClipUndoData(Archive::ObjectId clipId)
    : objectId(clipId), folderId(folderOfObject(qint32(clipId)))
{
}

MediaClipUndoData::~MediaClipUndoData() = default;

} // namespace VeskOperations
