#pragma once

#include "archive/objectptr.h"
#include "model/playlistdirectory.h"

class ObjectFolder;

namespace Vesk {
class PasswordStore;
class Playlist;
class Project;
class ResourceManager;
class Schedule;
class User;
} // namespace Vesk

// Steps the operations share: writable copies of the location's fixed objects and folders,
// taken in the calling thread's edit context of the open location (database 0). A missing one
// is store error 12.
namespace VeskOperations::Internal {

ObjectFolder &editFolder(qint32 folderId);
Vesk::Project &editProject(qint32 projectId);
Vesk::ResourceManager &editResourceStore();
Vesk::PasswordStore &editPasswordStore();
Vesk::PlaylistDirectory &editPlaylistDirectory();
Vesk::Schedule &editSchedule(Archive::ObjectId scheduleId);
Vesk::Playlist &editPlaylist(Archive::ObjectId playlistId);
Vesk::User &editUser(Archive::ObjectId userId);
// Adds or removes one use of a media clip's file in the resource store; nothing for a null uuid.
void countMediaFileUse(const QUuid &uuid, bool add);
// The same for the file any referring object names (a playlist's button image, a panorama's
// background), under its own kind, as the store counts it when a location opens.
void countFileUse(const Archive::ObjectBase &object, bool add);

} // namespace VeskOperations::Internal
