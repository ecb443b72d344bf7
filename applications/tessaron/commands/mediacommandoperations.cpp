/*
 * Swaps an object's resource reference with the one a command keeps, moving the usage mark along,
 * and fetches clips for editing.
 */
#include "commands/mediacommandoperations.h"

#include "model/locationedits.h"
#include "model/mediaclip.h"
#include "model/resourcemanager.h"
#include "model/showdatabaselayout.h"

#include "archive/archive_exception.h"
#include "archive/editing.h"

namespace MediaCommandOperations {

ResourceEntry exchangeResource(const ResourceEntry &current, ResourceEntry &entry, quint32 kind)
{
    Vesk::ResourceManager &store = VeskOperations::Internal::editResourceStore();
    if (!current.uuid.isNull())
        store.setUsage(current.uuid, kind, false);
    ResourceEntry next;
    // Taken as it stands, so a reference that had a path but a null uuid returns without a store
    // lookup.
    if (entry.resolved) {
        next = entry;
    } else if (!entry.path.isEmpty()) {
        next.uuid = entry.uuid.isNull() ? store.uuidForFile(entry.path) : entry.uuid;
        next.path = entry.path;
    }
    // Has to follow the clearing above: when the old and new uuid are equal, the mark must end up
    // set.
    if (!next.uuid.isNull())
        store.setUsage(next.uuid, kind, true);
    entry = current;
    entry.resolved = true;
    return next;
}

MediaClip &editClip(qint32 clipId)
{
    const Archive::ObjectPtr<MediaClip> clip =
        Archive::editObject(Vesk::ShowArray::MediaClip, Archive::ObjectId(clipId), 0);
    if (!clip)
        throw Archive::archive_exception(12, clipId, qint32(Vesk::ShowArray::MediaClip), 0);
    return *clip;
}

} // namespace MediaCommandOperations
