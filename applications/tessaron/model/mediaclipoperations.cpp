/*
 * Makes media clips in the open location and fills the undo record that can take them out again.
 * createMediaClip() only supplies an initialiser; addMediaClip() runs it, then numbers, stores and
 * lists the clip. Storing comes before listing because the folder tag and the folder usage entry
 * need the new id.
 */
#include "model/mediaclipoperations.h"

#include "lx_objects/objectfolder.h"
#include "model/locationedits.h"
#include "model/mediaclip.h"
#include "model/mediaclipundodata.h"
#include "model/resourcemanager.h"
#include "model/showdatabaselayout.h"
#include "model/usagetracking.h"

#include "archive/editing.h"

namespace VeskOperations {

void addMediaClip(const std::function<void(MediaClip &)> &initialise, MediaClipUndoData &record)
{
    Archive::ObjectPtr<MediaClip> clip(new MediaClip);
    initialise(*clip);
    // Set after initialise, so an initialiser cannot override the number.
    clip->setNumber(takeMediaClipNumber());
    record.objectId = Archive::NoObject;
    Archive::addObject(Vesk::ShowArray::MediaClip, record.objectId, clip, 0);
    const Archive::ObjectTag tag(0, Vesk::ShowArray::MediaClip, record.objectId);
    // Position -1 becomes the largest quint32, which lies beyond any list and so appends.
    record.position = Internal::editFolder(record.folderId).insertObject(tag, quint32(record.position));
    setFolderOfObject(qint32(record.objectId), record.folderId);
}

void createMediaClip(const QString &path, const QString &name, MediaClipUndoData &record)
{
    addMediaClip(
        [&](MediaClip &clip) {
            if (!name.isEmpty())
                clip.setName(name);
            const QUuid uuid = Internal::editResourceStore().uuidForFile(path);
            // Balances the use that MediaClipUndoData::remove() takes away.
            Internal::countMediaFileUse(uuid, true);
            clip.setResourceUuid(uuid);
            clip.setPath(path);
        },
        record);
}

} // namespace VeskOperations
