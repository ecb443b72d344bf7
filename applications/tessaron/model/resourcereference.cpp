/*
 * Translates a stored object into the usage kind, uuid and path of the file it refers to, by
 * testing its class.
 */
#include "model/resourcereference.h"

#include "model/mediaclip.h"
#include "model/overrideproperties.h"
#include "model/panorama.h"
#include "model/playlist.h"
#include "model/project.h"

namespace Vesk {

// A null object fails each cast and gives an empty result. A returned reference does not prove
// that a file is set, since uuid and path are passed on as the object holds them. A new referring
// class needs a branch here and a place in the resource store's walk over the referring objects.
std::optional<ResourceReference> resourceReference(const Archive::ObjectBase *object)
{
    if (const auto *project = dynamic_cast<const Project *>(object))
        return ResourceReference{ProjectFileResource, project->resourceUuid(), project->path()};
    if (const auto *clip = dynamic_cast<const MediaClip *>(object))
        return ResourceReference{MediaClipResource, clip->resourceUuid(), clip->path()};
    if (const auto *panorama = dynamic_cast<const Panorama *>(object))
        return ResourceReference{PanoramaBackgroundResource, panorama->backgroundImageResource(),
                                 panorama->backgroundImagePath()};
    // Has its own kind although it is a background image like the panorama's, so the two uses are
    // counted apart.
    if (const auto *properties = dynamic_cast<const OverrideProperties *>(object))
        return ResourceReference{OverrideBackgroundResource, properties->backgroundImageResource(),
                                 properties->backgroundImagePath()};
    if (const auto *playlist = dynamic_cast<const Playlist *>(object))
        return ResourceReference{PlaylistButtonResource, playlist->buttonImageResource(), playlist->buttonImagePath()};
    return std::nullopt;
}

} // namespace Vesk
