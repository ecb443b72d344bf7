#pragma once

namespace Vesk {
class PanoramaContentInstance;
}

// The media resources of one panorama content instance, inside the calling thread's edit
// transaction on the open location (database 0); GUI thread only.
namespace PanoramaContent {

enum class ResourceMode { Create = 0, Remove = 1, Renew = 2 };

// For every media action with a clip of every playlist on the instance's panorama: makes the
// action's resource for this instance, removes it, or gives it a new uuid.
void updateMediaResources(const Vesk::PanoramaContentInstance &instance, ResourceMode mode);

} // namespace PanoramaContent
