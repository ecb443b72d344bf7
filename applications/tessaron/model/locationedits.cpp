/*
 * Fetches writable copies of objects in database 0 and counts file uses in the resource store. The
 * edit functions differ only in type, array and id; the template they share turns a missing object
 * into an archive_exception, so callers get a reference and need no null check. Both counting
 * functions go through editResourceStore().
 */
#include "model/locationedits.h"

#include "lx_objects/objectfolder.h"
#include "model/passwordstore.h"
#include "model/playlist.h"
#include "model/project.h"
#include "model/resourcemanager.h"
#include "model/resourcereference.h"
#include "model/schedule.h"
#include "model/showdatabaselayout.h"
#include "model/user.h"

#include "archive/archive_exception.h"
#include "archive/editing.h"

namespace VeskOperations::Internal {

namespace {

constexpr int FindError = 12;

// The local pointer ends with the call and only a reference is returned, so it may be used only as
// long as the archive still holds the copy.
template <typename T>
T &edit(Archive::ArrayId array, Archive::ObjectId id)
{
    Archive::ObjectPtr<T> object = Archive::editObject(array, id, 0);
    if (!object)
        throw Archive::archive_exception(FindError, qint32(id), qint32(array), 0);
    return *object;
}

} // namespace

ObjectFolder &editFolder(qint32 folderId)
{
    return edit<ObjectFolder>(Vesk::ShowArray::ObjectFolder, Archive::ObjectId(folderId));
}

Vesk::Project &editProject(qint32 projectId)
{
    return edit<Vesk::Project>(Vesk::ShowArray::Project, Archive::ObjectId(projectId));
}

Vesk::ResourceManager &editResourceStore()
{
    return edit<Vesk::ResourceManager>(Vesk::ShowArray::UsageTracker, Vesk::FixedObject::ResourceManager);
}

Vesk::PasswordStore &editPasswordStore()
{
    return edit<Vesk::PasswordStore>(Vesk::ShowArray::Misc, Vesk::FixedObject::PasswordStore);
}

Vesk::PlaylistDirectory &editPlaylistDirectory()
{
    return edit<Vesk::PlaylistDirectory>(Vesk::ShowArray::Misc, Vesk::FixedObject::PlaylistDirectory);
}

Vesk::Schedule &editSchedule(Archive::ObjectId scheduleId)
{
    return edit<Vesk::Schedule>(Vesk::ShowArray::Schedule, scheduleId);
}

Vesk::Playlist &editPlaylist(Archive::ObjectId playlistId)
{
    return edit<Vesk::Playlist>(Vesk::ShowArray::Playlist, playlistId);
}

Vesk::User &editUser(Archive::ObjectId userId)
{
    return edit<Vesk::User>(Vesk::ShowArray::User, userId);
}

void countMediaFileUse(const QUuid &uuid, bool add)
{
    // Tested before the store is fetched, so a clip without a file does not take a writable copy
    // of it.
    if (!uuid.isNull())
        editResourceStore().setUsage(uuid, Vesk::MediaClipResource, add);
}

void countFileUse(const Archive::ObjectBase &object, bool add)
{
    // An object without a reference changes nothing. The kind comes from the reference, so adding
    // and removing a use need no kind from the caller.
    const std::optional<Vesk::ResourceReference> reference = Vesk::resourceReference(&object);
    if (reference && !reference->uuid.isNull())
        editResourceStore().setUsage(reference->uuid, reference->kind, add);
}

} // namespace VeskOperations::Internal
