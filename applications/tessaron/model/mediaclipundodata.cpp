/*
 * Moves one clip out of the location and back for undo and redo. remove() and restore() mirror
 * each other across the folder list, the folder usage table, the stored object and the media
 * file's use count, so a step added to one needs its counterpart in the other.
 */
#include "model/mediaclipundodata.h"

#include "lx_objects/objectfolder.h"
#include "model/locationedits.h"
#include "model/mediaclip.h"
#include "model/showdatabaselayout.h"
#include "model/usagetracking.h"

#include "archive/editing.h"
#include "archive/objectaccess.h"

namespace VeskOperations {

namespace {

Archive::ObjectTag clipTag(Archive::ObjectId id)
{
    return Archive::ObjectTag(0, Vesk::ShowArray::MediaClip, id);
}

} // namespace

MediaClipUndoData::MediaClipUndoData(qint32 folderId, qint32 position) : folderId(folderId), position(position) {}

// position stays -1 until remove() learns it from the folder.
MediaClipUndoData::MediaClipUndoData(Archive::ObjectId clipId)
    : objectId(clipId), folderId(folderOfObject(qint32(clipId)))
{
}

MediaClipUndoData::~MediaClipUndoData() = default;

void MediaClipUndoData::remove()
{
    if (folderId >= 0)
        position = Internal::editFolder(folderId).removeObject(clipTag(objectId));
    removeFromFolderUsage(qint32(objectId));
    // Fetched before the removal, since kept is then what holds the clip for restore() and for the
    // use count below.
    kept = Archive::findObjectInContext(Vesk::ShowArray::MediaClip, objectId, 0);
    Archive::removeObject(Vesk::ShowArray::MediaClip, kept, 0);
    if (const Archive::ObjectPtr<MediaClip> clip = kept)
        Internal::countMediaFileUse(clip->resourceUuid(), false);
}

void MediaClipUndoData::restore()
{
    Archive::restoreObject(Vesk::ShowArray::MediaClip, kept, quint32(-1), 0);
    // A clip without a folder (-1) is only stored again, not listed.
    if (folderId >= 0) {
        Internal::editFolder(folderId).insertObject(clipTag(objectId), quint32(position));
        setFolderOfObject(qint32(objectId), folderId);
    }
    if (const Archive::ObjectPtr<MediaClip> clip = kept)
        Internal::countMediaFileUse(clip->resourceUuid(), true);
    kept.reset();
}

} // namespace VeskOperations
