/*
 * Changes stored content instances and keeps the media resources of the playlists on their
 * panorama in step. Removing, restoring and moving each handle one instance at a time and then go
 * through updateMediaResources, which walks the playlists and creates, removes or renews one
 * resource per media action. A missing instance raises an exception in the editing functions,
 * while offsetPositions, which only prepares a move, skips it. The stacking counters are separate
 * from this: two plain values that callers read and set.
 */
#include "commands/panoramacontentoperations.h"

#include "model/mediaplayaction.h"
#include "model/mediaresource.h"
#include "model/mediaresourceusage.h"
#include "model/panoramacontentinstance.h"
#include "model/playlist.h"
#include "model/playlistoperations.h"
#include "model/showdatabaselayout.h"
#include "model/usagetracking.h"

#include "archive/archive_exception.h"
#include "archive/editing.h"
#include "archive/objectaccess.h"
#include "archive/objectiterator.h"
#include "archive/typediterator.h"

#include <algorithm>

namespace PanoramaContent {

namespace {

constexpr int FindError = 12;

// These live outside the archive, so taking a command back does not reset them; whoever changes
// them has to set them back.
qint32 back = 0;
qint32 front = 0;

// Throws instead of returning null, so callers may dereference the result at once.
Archive::ObjectPtr<> stored(Archive::ObjectId id)
{
    const Archive::ObjectPtr<> found = Archive::findObjectInContext(Vesk::ShowArray::PanoramaContent, id, 0);
    if (!found)
        throw Archive::archive_exception(FindError, qint32(id), qint32(Vesk::ShowArray::PanoramaContent), 0);
    return found;
}

void renew(const Vesk::MediaResourceKey &key)
{
    // An action without a resource for this instance is skipped, but a usage entry that names a
    // resource the store lacks is an error.
    const qint32 resourceId = VeskOperations::MediaResourceUsage::find(VeskOperations::editMediaResourceUsage(), key);
    if (resourceId < 0)
        return;
    const Archive::ObjectPtr<Vesk::MediaResource> resource =
        Archive::editObject(Vesk::ShowArray::MediaResources, Archive::ObjectId(resourceId), 0);
    if (!resource)
        throw Archive::archive_exception(FindError, resourceId, qint32(Vesk::ShowArray::MediaResources), 0);
    resource->nameAfterOutput();
}

} // namespace

// Finds the work through the instance's own panorama id and object id, so both must be set when
// this is called, also for an instance that is being removed or restored.
void updateMediaResources(const Vesk::PanoramaContentInstance &instance, ResourceMode mode)
{
    const Archive::ObjectId instanceId = instance.objectId();
    Archive::TypedIterator<Vesk::Playlist> it(Archive::contextObjectIterator(Vesk::ShowArray::Playlist, 0));
    while (it.next()) {
        const Vesk::Playlist &playlist = *it.current();
        if (playlist.panoramaId() != instance.panoramaId())
            continue;
        for (const quint32 actionId : playlist.actionIds(Vesk::Playlist::All)) {
            // The cast gives null for other kinds of action, and an action without a clip has no
            // resource to follow.
            const auto *media = dynamic_cast<const Vesk::MediaPlayAction *>(playlist.action(actionId).get());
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

qint32 backValue()
{
    return back;
}

qint32 frontValue()
{
    return front;
}

void setBackValue(qint32 value)
{
    back = value;
}

void setFrontValue(qint32 value)
{
    front = value;
}

// Both counters start from 0, so back never ends above 0 nor front below it. Orders -3, 0 and 5
// give back -3 and front 6; with no instances both stay 0.
void resetContentCounters()
{
    back = 0;
    front = 0;
    Archive::TypedIterator<Vesk::PanoramaContentInstance> it(
        Archive::objectIterator(Vesk::ShowArray::PanoramaContent, 0));
    while (it.next()) {
        const qint32 z = it.current()->stackingOrder();
        back = std::min(back, z);
        // Adding one to the largest qint32 would overflow, so an instance at that order does not
        // raise front.
        if (z < std::numeric_limits<qint32>::max())
            front = std::max(front, z + 1);
    }
}

void removeContentInstances(const bitvector &ids)
{
    QList<Archive::ObjectPtr<>> discarded;
    removeContentInstances(ids, discarded);
}

void removeContentInstances(const bitvector &ids, QList<Archive::ObjectPtr<>> &saved)
{
    for (auto bit = ids.find_first(); bit != bitvector::npos; bit = ids.find_next(bit)) {
        const Archive::ObjectPtr<> instance = stored(Archive::ObjectId(bit));
        // The pointer kept here holds the instance for restoreContentInstances once the store has
        // let it go.
        saved.append(instance);
        // Resources go before their instance; restoring runs the two steps in the opposite order.
        updateMediaResources(static_cast<const Vesk::PanoramaContentInstance &>(*instance), ResourceMode::Remove);
        Archive::removeObject(Vesk::ShowArray::PanoramaContent, instance, 0);
    }
}

void restoreContentInstances(QList<Archive::ObjectPtr<>> &saved)
{
    for (const Archive::ObjectPtr<> &instance : qAsConst(saved)) {
        Archive::restoreObject(Vesk::ShowArray::PanoramaContent, instance, quint32(-1), 0);
        updateMediaResources(static_cast<const Vesk::PanoramaContentInstance &>(*instance), ResourceMode::Create);
    }
    // Removal appends to this list, so it must be empty before a redo fills it again, or the next
    // undo would restore instances twice.
    saved.clear();
}

std::map<Archive::ObjectId, QPoint> offsetPositions(const bitvector &ids, const QPoint &offset)
{
    std::map<Archive::ObjectId, QPoint> positions;
    for (auto bit = ids.find_first(); bit != bitvector::npos; bit = ids.find_next(bit)) {
        const Archive::ObjectPtr<Vesk::PanoramaContentInstance> instance =
            Archive::findObject(Vesk::ShowArray::PanoramaContent, Archive::ObjectId(bit), 0);
        // The result may hold fewer entries than ids has bits, and may be empty.
        if (instance)
            positions.emplace(Archive::ObjectId(bit), instance->position() + offset);
    }
    return positions;
}

// Running this twice with the same map brings the stored positions back. With 10 stored and 15
// recorded, the first run stores 15 and records 10, and the second reverses that.
void exchangePositions(std::map<Archive::ObjectId, QPoint> &positions)
{
    for (auto &[instanceId, position] : positions) {
        Vesk::PanoramaContentInstance &instance = editInstance(instanceId);
        const QPoint old = instance.position();
        instance.setPosition(position);
        position = old;
        // Comes after setPosition, so the renewal happens with the new position already in the
        // instance.
        updateMediaResources(instance, ResourceMode::Renew);
    }
}

Vesk::PanoramaContentInstance &editInstance(Archive::ObjectId id)
{
    const Archive::ObjectPtr<Vesk::PanoramaContentInstance> copy =
        Archive::editObject(Vesk::ShowArray::PanoramaContent, id, 0);
    if (!copy)
        throw Archive::archive_exception(FindError, qint32(id), qint32(Vesk::ShowArray::PanoramaContent), 0);
    return *copy;
}

} // namespace PanoramaContent
