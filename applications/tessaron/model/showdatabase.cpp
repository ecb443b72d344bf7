#include "showdatabase.h"

#include "mediaclipusage.h"
#include "mediaresourceusage.h"
#include "objectfolder.h"
#include "objectfolderusage.h"
#include "overrideproperties.h"
#include "panoramausage.h"
#include "panoramaviewstate.h"
#include "passwordstore.h"
#include "playlistdirectory.h"
#include "playlistusage.h"
#include "projectusage.h"
#include "projectviewstate.h"
#include "resourcemanager.h"
#include "scheduleviewstate.h"
#include "showdatabaselayout.h"
#include "showmodelregistry.h"
#include "userusage.h"

#include "projectdefaultobjects.h"

#include "archive/databaseinfo.h"
#include "archive/databases.h"
#include "archive/editing.h"
#include "archive/edittransaction.h"
#include "archive/objectaccess.h"

namespace Vesk::ShowDatabase {

namespace {

using ProjectDefaultObjects::ensureObject;

} // namespace

int create(int id)
{
    registerShowModelClasses();
    return Archive::createDatabase(DatabaseInfo::forShowProject(AutoSaveDelay, MaximumAutoSaveDelay),
                                   showDatabaseLayout, id);
}

void createRootObjects(int databaseId)
{
    ensureObject<PasswordStore>(ShowArray::Misc, FixedObject::PasswordStore, databaseId);
    ensureObject<OverrideProperties>(ShowArray::Misc, FixedObject::OverrideProperties, databaseId);
    ensureObject<PlaylistDirectory>(ShowArray::Misc, FixedObject::PlaylistDirectory, databaseId);
    ensureObject<ResourceManager>(ShowArray::UsageTracker, FixedObject::ResourceManager, databaseId);
    ensureObject<MediaClipUsage>(ShowArray::UsageTracker, FixedObject::MediaClipUsage, databaseId);
    ensureObject<ObjectFolderUsage>(ShowArray::UsageTracker, FixedObject::ObjectFolderUsage, databaseId);
    ensureObject<PanoramaUsage>(ShowArray::UsageTracker, FixedObject::PanoramaUsage, databaseId);
    ensureObject<PlaylistUsage>(ShowArray::UsageTracker, FixedObject::PlaylistUsage, databaseId);
    ensureObject<ProjectUsage>(ShowArray::UsageTracker, FixedObject::ProjectUsage, databaseId);
    ensureObject<MediaResourceUsage>(ShowArray::UsageTracker, FixedObject::MediaResourceUsage, databaseId);
    ensureObject<UserUsage>(ShowArray::UsageTracker, FixedObject::UserUsage, databaseId);
    ensureObject<PanoramaViewState>(ShowArray::UserInterfaceState, FixedObject::PanoramaViewState, databaseId);
    ensureObject<ProjectViewState>(ShowArray::UserInterfaceState, FixedObject::ProjectViewState, databaseId);
    ensureObject<ScheduleViewState>(ShowArray::UserInterfaceState, FixedObject::ScheduleViewState, databaseId);
    ProjectDefaultObjects::ensureObjectFolder(ShowArray::ObjectFolder, FixedObject::MediaLibraryRoot, databaseId);
}

void ensureFixedObjects(int databaseId)
{
    Archive::EditTransaction transaction(databaseId);
    createRootObjects(databaseId);
    transaction.commit();
}

} // namespace Vesk::ShowDatabase
