/*
 * Creates playlists, appends them to the location's directory and keeps the clip usage counts and
 * the media resources in step with their media actions. addPlaylist stores the playlist first and
 * records its usage afterwards, because the resource keys contain the id that storing gives it.
 * The playlist-level functions walk the actions and pass those with a clip to the action-level
 * functions, which edit the tables. Removal rebuilds the same keys from the playlist's id, actions
 * and panorama, so it has to run while these still have the values they had when the usage was
 * added.
 */
#include "model/playlistoperations.h"

#include "model/locationedits.h"
#include "model/mediaclipmodel.h"
#include "model/mediaclipusage.h"
#include "model/mediaplayaction.h"
#include "model/mediaresource.h"
#include "model/mediaresourceusage.h"
#include "model/panoramacontentinstance.h"
#include "model/playlist.h"
#include "model/playlistdirectory.h"
#include "model/showdatabaselayout.h"
#include "model/usagetracking.h"

#include "archive/editing.h"
#include "archive/objectaccess.h"
#include "archive/typediterator.h"

#include <cmath>
#include <limits>

namespace VeskOperations {

namespace {

qint64 clipDuration(quint32 clipId)
{
    return MediaClipModel::instance()->clipInfo(qint32(clipId), false).duration();
}

// The content instances of the playlist's panorama, read the first time a media action needs
// them; a playlist without a panorama has none.
class PanoramaInstances
{
public:
    explicit PanoramaInstances(Archive::ObjectId panoramaId) : m_panoramaId(panoramaId) {}

    const std::vector<Archive::ObjectId> &ids()
    {
        // A flag, not an empty list, marks the read, so a panorama without instances is not
        // scanned again for each media action.
        if (!m_read) {
            m_ids = panoramaContentInstances(m_panoramaId);
            m_read = true;
        }
        return m_ids;
    }

private:
    Archive::ObjectId m_panoramaId;
    bool m_read = false;
    std::vector<Archive::ObjectId> m_ids;
};

// Calls f(action id, clip id) for every media action of the playlist that has a clip, in the
// playlist's order.
template <typename F>
void forEachMediaAction(const Vesk::Playlist &playlist, F &&f)
{
    for (const quint32 id : playlist.actionIds(Vesk::Playlist::All)) {
        // The cast gives null for a free slot as well as for an action of another kind, so neither
        // reaches f.
        const auto *media = dynamic_cast<const Vesk::MediaPlayAction *>(playlist.action(id).get());
        if (media && media->mediaClipId() != Archive::NoObject)
            f(id, media->mediaClipId());
    }
}

} // namespace

Archive::ObjectPtr<Vesk::Playlist> makePlaylist(bool withMediaAction)
{
    Archive::ObjectPtr<Vesk::Playlist> playlist(new Vesk::Playlist);
    // The position -1 is beyond any section's end and is clamped, which appends the action.
    if (withMediaAction)
        playlist->insertAction(Vesk::MediaPlayAction(), Vesk::Playlist::Main, quint32(-1));
    Archive::ObjectIterator panoramas = Archive::contextObjectIterator(Vesk::ShowArray::Panorama, 0);
    // The second next() only tests whether there is another panorama, so the id is read before it.
    // With panorama 4 alone the playlist gets 4; with 4 and 7 it keeps NoObject.
    if (panoramas.next()) {
        const Archive::ObjectId only = panoramas.current().objectId();
        if (!panoramas.next())
            playlist->setPanoramaId(only);
    }
    return playlist;
}

std::pair<Archive::ObjectId, double> createPlaylist(bool withMediaAction)
{
    const Archive::ObjectPtr<Vesk::Playlist> playlist = makePlaylist(withMediaAction);
    // Only this path allocates a number; addPlaylist stores the playlist with whatever number it
    // already has.
    playlist->setNumber(allocateNumber(Vesk::ShowArray::Playlist));
    return addPlaylist(playlist);
}

std::pair<Archive::ObjectId, double> addPlaylist(const Archive::ObjectPtr<Vesk::Playlist> &playlist)
{
    Vesk::PlaylistDirectory &directory = Internal::editPlaylistDirectory();
    // The next whole number above the last key: a last key of 3 gives 4, and 4.5 gives floor(5.5)
    // = 5. An empty directory has no last key, so infinity is passed, and the caller gets the key
    // that insert reports back.
    const double key = directory.keyMap().empty() ? std::numeric_limits<double>::infinity()
                                                   : std::floor(directory.keyMap().rbegin()->first + 1);
    Archive::ObjectId id = Archive::NoObject;
    // insert fills in id, and the usage is then recorded from the object found under that id, not
    // from the argument.
    const double used = directory.insert(key, playlist, id, 0);
    // Every playlist counts the clips it plays, with or without a panorama, as the rebuild does.
    addPlaylistUsage(*Archive::ObjectPtr<Vesk::Playlist>(Archive::findObjectInContext(Vesk::ShowArray::Playlist, id, 0)),
                     false);
    return {id, used};
}

void addPlaylistUsage(const Vesk::Playlist &playlist, bool resourcesOnly)
{
    // A playlist entering the location uses its button image; one changing panorama does not.
    if (!resourcesOnly)
        Internal::countFileUse(playlist, true);
    PanoramaInstances instances(playlist.panoramaId());
    forEachMediaAction(playlist, [&](quint32 actionId, Archive::ObjectId clipId) {
        // Without a panorama the instance list is empty, so the clip use is still counted but no
        // resource is made.
        addMediaActionUsage(playlist.objectId(), actionId, qint32(clipId), instances.ids(), resourcesOnly);
    });
}

void removePlaylistUsage(const Vesk::Playlist &playlist, bool resourcesOnly)
{
    if (!resourcesOnly) {
        // Drops the playlist's clip usage in one step. That is why the loop below always passes
        // resourcesOnly as true: counting down per action as well would take the same uses away
        // twice.
        editMediaClipUsage().removePlaylist(qint32(playlist.objectId()));
        Internal::countFileUse(playlist, false);
    }
    PanoramaInstances instances(playlist.panoramaId());
    forEachMediaAction(playlist, [&](quint32 actionId, Archive::ObjectId clipId) {
        removeMediaActionUsage(playlist.objectId(), actionId, qint32(clipId), instances.ids(), true);
    });
}

std::vector<Archive::ObjectId> panoramaContentInstances(Archive::ObjectId panoramaId)
{
    std::vector<Archive::ObjectId> ids;
    // Without this return, a playlist with no panorama would match every instance whose own
    // panorama id is NoObject.
    if (panoramaId == Archive::NoObject)
        return ids;
    Archive::TypedIterator<Vesk::PanoramaContentInstance> it(
        Archive::contextObjectIterator(Vesk::ShowArray::PanoramaContent, 0));
    while (it.next())
        if (it.current()->panoramaId() == panoramaId)
            ids.push_back(it.current()->objectId());
    return ids;
}

void addMediaActionUsage(Archive::ObjectId playlistId, quint32 actionId, qint32 clipId,
                         const std::vector<Archive::ObjectId> &instances, bool resourcesOnly)
{
    if (clipId < 0)
        return;
    // Counted per action, so a clip played by two actions of the playlist has two uses.
    if (!resourcesOnly)
        editMediaClipUsage().count(qint32(playlistId), clipId, true);
    for (const Archive::ObjectId instanceId : instances) {
        // One resource per action and instance: playlist 5, action 2 and instances 8 and 9 give
        // the keys (5, 2, 8) and (5, 2, 9).
        const Vesk::MediaResourceKey key{playlistId, actionId, instanceId};
        Archive::ObjectId resourceId = Archive::NoObject;
        // The resource is stored before its table entry is written, since addObject supplies the
        // id that the entry records.
        Archive::addObject(Vesk::ShowArray::MediaResources, resourceId,
                           Archive::ObjectPtr<>(new Vesk::MediaResource(key, clipId, qint32(instanceId),
                                                                        clipDuration(quint32(clipId)))),
                           0);
        MediaResourceUsage::insert(editMediaResourceUsage(), key, qint32(resourceId), clipId);
    }
}

void removeMediaActionUsage(Archive::ObjectId playlistId, quint32 actionId, qint32 clipId,
                            const std::vector<Archive::ObjectId> &instances, bool resourcesOnly)
{
    if (clipId < 0)
        return;
    if (!resourcesOnly)
        editMediaClipUsage().count(qint32(playlistId), clipId, false);
    for (const Archive::ObjectId instanceId : instances) {
        const Vesk::MediaResourceKey key{playlistId, actionId, instanceId};
        Vesk::MediaResourceUsage &table = editMediaResourceUsage();
        // The table is the only way from the key to the resource's id, so the entry is erased
        // last. A key without an entry is skipped, and the remaining instances are still handled.
        const qint32 resourceId = MediaResourceUsage::find(table, key);
        if (resourceId < 0)
            continue;
        Archive::removeObject(Vesk::ShowArray::MediaResources,
                              Archive::findObjectInContext(Vesk::ShowArray::MediaResources,
                                                           Archive::ObjectId(resourceId), 0),
                              0);
        MediaResourceUsage::erase(table, key);
    }
}

qint32 playlistLength(const Vesk::Playlist &playlist)
{
    // The clip lookup goes in as a callback, so the playlist adds up durations without reading the
    // clip model itself.
    return playlist.length(&clipDuration);
}

} // namespace VeskOperations
