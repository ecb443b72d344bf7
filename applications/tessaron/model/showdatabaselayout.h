#pragma once

#include "archive/arraylayout.h"
#include "archive/objectbase.h"

namespace Vesk {

// The arrays of a location's database, in table order (not id order), ending with the row
// {-1, 0, "", 0}. Every array is stored in the binary form, one file per array, except the
// usage tables, which are rebuilt after opening and never saved. Capacities are hard limits.
extern const ArrayLayout showDatabaseLayout[];

// Array ids of the location layout.
namespace ShowArray {
constexpr Archive::ArrayId Misc = 0;
constexpr Archive::ArrayId Project = 1;
constexpr Archive::ArrayId Panorama = 2;
constexpr Archive::ArrayId MediaClip = 3;
constexpr Archive::ArrayId ObjectFolder = 4;
constexpr Archive::ArrayId Playlist = 5;
constexpr Archive::ArrayId Schedule = 6;
constexpr Archive::ArrayId UserInterfaceState = 7;
constexpr Archive::ArrayId PanoramaContent = 8;
constexpr Archive::ArrayId MediaResources = 9;
constexpr Archive::ArrayId UsageTracker = 10;
constexpr Archive::ArrayId User = 11;
} // namespace ShowArray

// Object ids of the fixed objects.
namespace FixedObject {
constexpr Archive::ObjectId PasswordStore = 1;       // in Misc
constexpr Archive::ObjectId OverrideProperties = 2;  // in Misc
constexpr Archive::ObjectId PlaylistDirectory = 3;   // in Misc
constexpr Archive::ObjectId MediaLibraryRoot = 0;    // in ObjectFolder
constexpr Archive::ObjectId PanoramaViewState = 0;   // in UserInterfaceState
constexpr Archive::ObjectId ProjectViewState = 1;    // in UserInterfaceState
constexpr Archive::ObjectId ScheduleViewState = 2;   // in UserInterfaceState
constexpr Archive::ObjectId ResourceManager = 0;     // in UsageTracker
constexpr Archive::ObjectId MediaClipUsage = 1;      // in UsageTracker
constexpr Archive::ObjectId ObjectFolderUsage = 2;   // in UsageTracker
constexpr Archive::ObjectId PanoramaUsage = 3;       // in UsageTracker
constexpr Archive::ObjectId PlaylistUsage = 4;       // in UsageTracker
constexpr Archive::ObjectId ProjectUsage = 5;        // in UsageTracker
constexpr Archive::ObjectId MediaResourceUsage = 6;  // in UsageTracker
constexpr Archive::ObjectId UserUsage = 7;           // in UsageTracker
} // namespace FixedObject

} // namespace Vesk
