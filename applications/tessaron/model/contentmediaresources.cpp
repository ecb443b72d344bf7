/*
 * Walks the playlists of database 0, keeps those on the instance's panorama and applies one mode
 * to each of their media actions that has a clip. Create and Remove go through the usage tracking
 * with this instance as the only one listed, while Renew finds the resource by playlist, action
 * and instance and edits it here.
 */
#include "contentmediaresources.h"

#include "mediaplayaction.h"
#include "mediaresource.h"
#include "mediaresourceusage.h"
#include "panoramacontentinstance.h"
#include "playlist.h"
#include "playlistoperations.h"
#include "showdatabaselayout.h"
#include "usagetracking.h"

#include "archive/archive_exception.h"
#include "archive/editing.h"
#include "archive/objectaccess.h"
#include "archive/typediterator.h"

namespace PanoramaContent {

namespace {

constexpr int FindError = 12;

void renew(const Vesk::MediaResourceKey &key)
{
    const qint32 resourceId = VeskOperations::MediaResourceUsage::find(VeskOperations::editMediaResourceUsage(), key);
    // No resource is recorded for this key, so there is nothing to renew and the walk goes on.
    if (resourceId < 0)
        return;
    const Archive::ObjectPtr<Vesk::MediaResource> resource =
        Archive::editObject(Vesk::ShowArray::MediaResources, Archive::ObjectId(resourceId), 0);
    // A usage entry naming a resource that cannot be edited is an error, unlike a missing entry.
    // The throw also ends the walk, leaving later actions unprocessed.
    if (!resource)
        throw Archive::archive_exception(FindError, resourceId, qint32(Vesk::ShowArray::MediaResources), 0);
    resource->renewUuid();
}

} // namespace

void updateMediaResources(const Vesk::PanoramaContentInstance &instance, ResourceMode mode)
{
    const Archive::ObjectId instanceId = instance.objectId();
    Archive::TypedIterator<Vesk::Playlist> it(Archive::contextObjectIterator(Vesk::ShowArray::Playlist, 0));
    while (it.next()) {
        const Vesk::Playlist &playlist = *it.current();
        if (playlist.panoramaId() != instance.panoramaId())
            continue;
        for (const quint32 actionId : playlist.actionIds(Vesk::Playlist::All)) {
            const auto *media = dynamic_cast<const Vesk::MediaPlayAction *>(playlist.action(actionId).get());
            // The cast gives null for other kinds of action as well as for a null pointer.
            if (!media || media->mediaClipId() == Archive::NoObject)
                continue;
            const qint32 clip = qint32(media->mediaClipId());
            switch (mode) {
            case ResourceMode::Create:
                VeskOperations::addMediaActionUsage(playlist.objectId(), actionId, clip, {instanceId}, true);
                break;
            case ResourceMode::Remove:
                VeskOperations::removeMediaActionUsage(playlist.objectId(), actionId, clip, {instanceId}, true);
                break;
            case ResourceMode::Renew:
                renew({playlist.objectId(), actionId, instanceId});
                break;
            }
        }
    }
}

} // namespace PanoramaContent
