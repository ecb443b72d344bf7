#pragma once

#include "archive/objectptr.h"

#include <utility>
#include <vector>

namespace Vesk {
class Playlist;
}

// Creating playlists at the end of the playlist directory, and keeping the clip usage table and
// the media resources in step with a playlist's media actions. These run inside the calling
// command's edit transaction on the open location (database 0).
namespace VeskOperations {

// A new, unstored playlist; withMediaAction appends a media action without a clip to its main
// section. It shows on the location's panorama when there is exactly one.
Archive::ObjectPtr<Vesk::Playlist> makePlaylist(bool withMediaAction);
// makePlaylist with the next playlist number, added with addPlaylist.
std::pair<Archive::ObjectId, double> createPlaylist(bool withMediaAction);
// Stores a prepared playlist (new or duplicated) at the end of the directory and records its
// usage; returns its id and order key.
std::pair<Archive::ObjectId, double> addPlaylist(const Archive::ObjectPtr<Vesk::Playlist> &playlist);
// For every media action with a clip: one more use of the clip (unless resourcesOnly), and a
// media resource for each content instance of the playlist's panorama. Unless resourcesOnly the
// playlist's button image counts one more use too.
void addPlaylistUsage(const Vesk::Playlist &playlist, bool resourcesOnly);
// The reverse: the playlist's clip usage and button image use (unless resourcesOnly) and its
// media resources go.
void removePlaylistUsage(const Vesk::Playlist &playlist, bool resourcesOnly);
// The content instances of a panorama in array order, as the calling thread's edit context
// sees them; none for -1.
std::vector<Archive::ObjectId> panoramaContentInstances(Archive::ObjectId panoramaId);
// One media action's clip use (unless resourcesOnly) and a media resource for each of
// instances; nothing for clip -1.
void addMediaActionUsage(Archive::ObjectId playlistId, quint32 actionId, qint32 clipId,
                         const std::vector<Archive::ObjectId> &instances, bool resourcesOnly);
// The reverse: one use less (unless resourcesOnly) and the action's resources go.
void removeMediaActionUsage(Archive::ObjectId playlistId, quint32 actionId, qint32 clipId,
                            const std::vector<Archive::ObjectId> &instances, bool resourcesOnly);

// The main section's playing time in whole seconds, with the clips' analysed durations.
qint32 playlistLength(const Vesk::Playlist &playlist);

} // namespace VeskOperations
