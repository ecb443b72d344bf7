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

struct FixedSlot
{
    Archive::ArrayId array;
    Archive::ObjectId id;
    // Adds the slot's object when the database holds none of its class there.
    void (*ensure)(Archive::ArrayId, Archive::ObjectId, int);
};

// In the order they are made.
const FixedSlot fixedSlots[] = {
    {ShowArray::Misc, FixedObject::PasswordStore, &ensureObject<PasswordStore>},
    {ShowArray::Misc, FixedObject::OverrideProperties, &ensureObject<OverrideProperties>},
    {ShowArray::Misc, FixedObject::PlaylistDirectory, &ensureObject<PlaylistDirectory>},
    {ShowArray::UsageTracker, FixedObject::ResourceManager, &ensureObject<ResourceManager>},
    {ShowArray::UsageTracker, FixedObject::MediaClipUsage, &ensureObject<MediaClipUsage>},
    {ShowArray::UsageTracker, FixedObject::ObjectFolderUsage, &ensureObject<ObjectFolderUsage>},
    {ShowArray::UsageTracker, FixedObject::PanoramaUsage, &ensureObject<PanoramaUsage>},
    {ShowArray::UsageTracker, FixedObject::PlaylistUsage, &ensureObject<PlaylistUsage>},
    {ShowArray::UsageTracker, FixedObject::ProjectUsage, &ensureObject<ProjectUsage>},
    {ShowArray::UsageTracker, FixedObject::MediaResourceUsage, &ensureObject<MediaResourceUsage>},
    {ShowArray::UsageTracker, FixedObject::UserUsage, &ensureObject<UserUsage>},
    {ShowArray::UserInterfaceState, FixedObject::PanoramaViewState, &ensureObject<PanoramaViewState>},
    {ShowArray::UserInterfaceState, FixedObject::ProjectViewState, &ensureObject<ProjectViewState>},
    {ShowArray::UserInterfaceState, FixedObject::ScheduleViewState, &ensureObject<ScheduleViewState>},
    {ShowArray::ObjectFolder, FixedObject::MediaLibraryRoot, &ProjectDefaultObjects::ensureObjectFolder},
};

} // namespace

int create(int id)
{
    registerShowModelClasses();
    return Archive::createDatabase(DatabaseInfo::forShowProject(AutoSaveDelay, MaximumAutoSaveDelay),
                                   showDatabaseLayout, id);
}

void createRootObjects(int databaseId)
{
    for (const FixedSlot &slot : fixedSlots)
        slot.ensure(slot.array, slot.id, databaseId);
}

void ensureFixedObjects(int databaseId)
{
    Archive::EditTransaction transaction(databaseId);
    createRootObjects(databaseId);
    transaction.commit();
}

} // namespace Vesk::ShowDatabase
