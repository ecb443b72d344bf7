/*
 * Takes a media resource out of the location and puts it back, keeping the usage table in step
 * with the stored objects.
 */
#include "model/mediaresourceundodata.h"

#include "model/mediaresource.h"
#include "model/mediaresourceusage.h"
#include "model/showdatabaselayout.h"
#include "model/usagetracking.h"

#include "archive/editing.h"
#include "archive/objectaccess.h"

namespace VeskOperations {

void MediaResourceUndoData::remove()
{
    kept = Archive::findObjectInContext(Vesk::ShowArray::MediaResources, Archive::ObjectId(objectId), 0);
    // The table entry is found by the resource's key, so the object must be fetched first.
    if (const Archive::ObjectPtr<Vesk::MediaResource> resource = kept)
        MediaResourceUsage::erase(editMediaResourceUsage(), resource->key());
    Archive::removeObject(Vesk::ShowArray::MediaResources, kept, 0);
}

void MediaResourceUndoData::restore()
{
    Archive::restoreObject(Vesk::ShowArray::MediaResources, kept, quint32(-1), 0);
    // The entry is rebuilt from the resource itself, so the record need not keep the key or the
    // clip.
    if (const Archive::ObjectPtr<Vesk::MediaResource> resource = kept)
        MediaResourceUsage::insert(editMediaResourceUsage(), *resource);
    kept.reset();
}

} // namespace VeskOperations
