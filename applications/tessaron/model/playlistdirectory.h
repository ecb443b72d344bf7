#pragma once

#include "model/playlist.h"
#include "model/showdatabaselayout.h"

#include "streams/archivedirectory.h"

template <>
struct ArchiveDirectoryCode<Vesk::Playlist, Vesk::ShowArray::Playlist>
{
    static constexpr quint32 value = 404;
};

namespace Vesk {

// The user's order of the location's playlists: fixed object 3 of the misc array.
using PlaylistDirectory = ArchiveDirectory<Playlist, ShowArray::Playlist>;

} // namespace Vesk
