/*
 * Compares two versions of a playlist action by action and adjusts the clip usage and media
 * resources where they differ. run pairs the actions by id and sends each to addMedia, removeMedia
 * or changeMedia; m_unmatched holds the old ids that have not been paired yet. The three steps
 * share one list of the panorama's content instances, fetched when first needed.
 */
#include "commands/playlistusageupdate.h"

#include "model/mediaclipmodel.h"
#include "model/mediaclipusage.h"
#include "model/mediaplayaction.h"
#include "model/mediaresource.h"
#include "model/mediaresourceusage.h"
#include "model/playlist.h"
#include "model/playlistoperations.h"
#include "model/showdatabaselayout.h"
#include "model/usagetracking.h"

#include "archive/archive_exception.h"
#include "archive/editing.h"

#include <algorithm>

namespace {

// The clip of a media action, or nothing (-2) for another kind.
constexpr qint32 NotMedia = -2;

// A failed cast gives NotMedia, which is kept apart from other negative ids: those belong to a
// media action, and changeMedia treats them as having no clip.
qint32 mediaClipOf(const Vesk::Playlist &playlist, quint32 actionId)
{
    const auto *media = dynamic_cast<const Vesk::MediaPlayAction *>(playlist.action(actionId).get());
    return media ? qint32(media->mediaClipId()) : NotMedia;
}

} // namespace

PlaylistUsageUpdate::PlaylistUsageUpdate(const Archive::ObjectPtr<Vesk::Playlist> &newVersion,
                                         const Archive::ObjectPtr<Vesk::Playlist> &oldVersion)
    : m_new(newVersion), m_old(oldVersion)
{
}

void PlaylistUsageUpdate::run()
{
    // instances() knows only the new version's panorama, so the steps below could not find the
    // resources made for the old one. The old usage is therefore removed as a whole and the new
    // one added.
    if (m_new->panoramaId() != m_old->panoramaId()) {
        VeskOperations::removePlaylistUsage(*m_old, true);
        VeskOperations::addPlaylistUsage(*m_new, true);
        return;
    }
    // With old actions 1, 2, 3 and new actions 2, 3, 4, the loop pairs 2 and 3, adds 4 and leaves
    // 1 here to be removed at the end.
    m_unmatched = m_old->actionIds(Vesk::Playlist::All);
    for (const quint32 id : m_new->actionIds(Vesk::Playlist::All)) {
        const qint32 newClip = mediaClipOf(*m_new, id);
        const auto found = std::find(m_unmatched.begin(), m_unmatched.end(), id);
        if (found != m_unmatched.end()) {
            m_unmatched.erase(found);
            // The same id can change between a media action and another kind, so the old kind is
            // checked as well. When neither version is media there is nothing to do.
            const qint32 oldClip = mediaClipOf(*m_old, id);
            if (oldClip != NotMedia && newClip != NotMedia)
                changeMedia(id, oldClip, newClip);
            else if (oldClip != NotMedia)
                removeMedia(id, oldClip);
            else if (newClip != NotMedia)
                addMedia(id, newClip);
        } else if (newClip != NotMedia) {
            addMedia(id, newClip);
        }
    }
    for (const quint32 id : m_unmatched) {
        const qint32 oldClip = mediaClipOf(*m_old, id);
        if (oldClip != NotMedia)
            removeMedia(id, oldClip);
    }
}

void PlaylistUsageUpdate::addMedia(quint32 actionId, qint32 clipId)
{
    VeskOperations::addMediaActionUsage(m_new->objectId(), actionId, clipId, instances(), false);
}

void PlaylistUsageUpdate::removeMedia(quint32 actionId, qint32 clipId)
{
    VeskOperations::removeMediaActionUsage(m_new->objectId(), actionId, clipId, instances(), false);
}

void PlaylistUsageUpdate::changeMedia(quint32 actionId, qint32 oldClipId, qint32 newClipId)
{
    if (oldClipId == newClipId)
        return;
    const Archive::ObjectId playlistId = m_new->objectId();
    // The count moves once for the action, however many instances there are. Going from clip 5 to
    // clip 8 takes a use from 5 and gives one to 8; going from -1 to 8 only adds.
    if (oldClipId >= 0)
        VeskOperations::editMediaClipUsage().count(qint32(playlistId), oldClipId, false);
    if (newClipId >= 0)
        VeskOperations::editMediaClipUsage().count(qint32(playlistId), newClipId, true);
    // Each instance has its own resource: a missing one is added, one left without a clip is
    // removed, and otherwise the existing one is kept and given the new clip.
    for (const Archive::ObjectId instanceId : instances()) {
        const Vesk::MediaResourceKey key{playlistId, actionId, instanceId};
        Vesk::MediaResourceUsage &table = VeskOperations::editMediaResourceUsage();
        const qint32 resourceId = VeskOperations::MediaResourceUsage::find(table, key);
        if (resourceId < 0) {
            VeskOperations::addMediaActionUsage(playlistId, actionId, newClipId, {instanceId}, true);
        } else if (newClipId < 0) {
            VeskOperations::removeMediaActionUsage(playlistId, actionId, oldClipId, {instanceId}, true);
        } else {
            const Archive::ObjectPtr<Vesk::MediaResource> resource =
                Archive::editObject(Vesk::ShowArray::MediaResources, Archive::ObjectId(resourceId), 0);
            if (!resource)
                throw Archive::archive_exception(12, resourceId, qint32(Vesk::ShowArray::MediaResources), 0);
            // The duration belongs to the clip and has to change with it. The table entry names
            // the clip too, so it is updated in the same step.
            resource->setMediaClip(newClipId, MediaClipModel::instance()->clipInfo(newClipId, true).duration());
            VeskOperations::MediaResourceUsage::setClip(table, key, newClipId);
        }
    }
}

const std::vector<Archive::ObjectId> &PlaylistUsageUpdate::instances()
{
    // A flag rather than a test for an empty list, because a panorama may have no instances and
    // would then be queried again on every call.
    if (!m_instancesBuilt) {
        m_instances = VeskOperations::panoramaContentInstances(m_new->panoramaId());
        m_instancesBuilt = true;
    }
    return m_instances;
}
