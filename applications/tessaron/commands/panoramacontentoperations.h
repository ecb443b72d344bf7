#pragma once

#include "archive/objectptr.h"
#include "utils/bitvector.h"

#include <QList>
#include <QPoint>

#include <map>

namespace Vesk {
class PanoramaContentInstance;
}

// What the panorama content commands share: the media resources of one instance, the stacking
// order counters, and taking a set of instances out of the location and back. These run inside
// the calling command's edit transaction on the open location (database 0); GUI thread only.
namespace PanoramaContent {

enum class ResourceMode { Create = 0, Remove = 1, Renew = 2 };

// For every media action with a clip of every playlist on the instance's panorama: makes the
// action's resource for this instance, removes it, or gives it a new uuid.
void updateMediaResources(const Vesk::PanoramaContentInstance &instance, ResourceMode mode);

// The lowest z order in use, and one above the highest; set from the location after it opens.
qint32 backValue();
qint32 frontValue();
void setBackValue(qint32 value);
void setFrontValue(qint32 value);
void resetContentCounters();

// Removes the set instances with their resources, keeping nothing.
void removeContentInstances(const bitvector &ids);
// The same, keeping each removed instance (with its version) in saved, in ascending id order.
void removeContentInstances(const bitvector &ids, QList<Archive::ObjectPtr<>> &saved);
// Puts the saved instances back under their ids with their resources, and empties saved.
void restoreContentInstances(QList<Archive::ObjectPtr<>> &saved);

// The committed positions of the set instances, moved by offset; missing instances are left out.
std::map<Archive::ObjectId, QPoint> offsetPositions(const bitvector &ids, const QPoint &offset);
// Exchanges each instance's position with the recorded one and renews its media resources.
void exchangePositions(std::map<Archive::ObjectId, QPoint> &positions);

// A writable copy of a stored instance; store error 12 when it is missing.
Vesk::PanoramaContentInstance &editInstance(Archive::ObjectId id);

} // namespace PanoramaContent
