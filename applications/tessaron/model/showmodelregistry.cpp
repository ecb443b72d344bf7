/*
 * Connects the type codes of stored objects with the classes to construct for them, so that the
 * archive can create show objects by code. One entry function runs the whole list once per
 * process: first the classes of imported projects, then the show model's own, then the play
 * actions.
 */
#include "model/showmodelregistry.h"

#include "lx_objects/lxobjectsregistry.h"
#include "model/mediaclip.h"
#include "model/mediaresource.h"
#include "model/overrideproperties.h"
#include "model/panorama.h"
#include "model/panoramacontentinstance.h"
#include "model/panoramaviewstate.h"
#include "model/passwordstore.h"
#include "model/playaction.h"
#include "model/playlist.h"
#include "model/playlistdirectory.h"
#include "model/project.h"
#include "model/projectviewstate.h"
#include "model/schedule.h"
#include "model/scheduleviewstate.h"
#include "model/user.h"

#include "streams/registry.h"

#include <mutex>

namespace Vesk {

namespace {

// Registers T under the base Archive::ObjectBase unless the code already has a factory, in which
// case the earlier one stays.
template <typename T>
void registerObject(quint32 code)
{
    if (!Archive::Registry::hasFactory(code))
        Archive::Registry::registerFactory<T, Archive::ObjectBase>(code);
}

} // namespace

void registerShowModelClasses()
{
    static std::once_flag once;
    // Threads that arrive during the first run wait for it to end. If the list throws, the flag
    // stays unset and the next call starts again.
    std::call_once(once, [] {
        registerLxObjectClasses();
        registerObject<Project>(Project::TypeCode);
        registerObject<Panorama>(Panorama::TypeCode);
        registerObject<Playlist>(Playlist::TypeCode);
        registerObject<PanoramaContentInstance>(PanoramaContentInstance::TypeCode);
        registerObject<MediaResource>(MediaResource::TypeCode);
        registerObject<MediaClip>(MediaClip::TypeCode);
        registerNodeKeyType();
        registerObject<PasswordStore>(PasswordStore::TypeCode);
        registerObject<User>(User::TypeCode);
        registerObject<Schedule>(Schedule::TypeCode);
        registerObject<OverrideProperties>(OverrideProperties::TypeCode);
        registerObject<PanoramaViewState>(PanoramaViewState::TypeCode);
        registerObject<ProjectViewState>(ProjectViewState::TypeCode);
        registerObject<ScheduleViewState>(ScheduleViewState::TypeCode);
        // The directory's code is derived from its element class and array id, not from a TypeCode
        // constant.
        registerObject<PlaylistDirectory>(ArchiveDirectoryCode<Playlist, ShowArray::Playlist>::value);
        registerPlayActionClasses();
    });
}

} // namespace Vesk
