#include "showmodelregistry.h"

#include "lxobjectsregistry.h"
#include "mediaclip.h"
#include "mediaresource.h"
#include "overrideproperties.h"
#include "panorama.h"
#include "panoramacontentinstance.h"
#include "panoramaviewstate.h"
#include "passwordstore.h"
#include "playaction.h"
#include "playlist.h"
#include "playlistdirectory.h"
#include "project.h"
#include "schedule.h"
#include "projectviewstate.h"
#include "scheduleviewstate.h"
#include "user.h"

#include "streams/registry.h"

#include <mutex>

namespace Vesk {

namespace {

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
        registerObject<PlaylistDirectory>(ArchiveDirectoryCode<Playlist, ShowArray::Playlist>::value);
        registerPlayActionClasses();
    });
}

} // namespace Vesk
