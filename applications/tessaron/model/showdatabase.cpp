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

#include "archive/databaseinfo.h"
#include "archive/databases.h"
#include "archive/editing.h"
#include "archive/edittransaction.h"
#include "archive/objectaccess.h"

namespace Vesk::ShowDatabase {

namespace {

struct FixedSlot
{
    Archive::ArrayId array;
    Archive::ObjectId id;
    Archive::ObjectBase *(*make)();
};

template <typename T>
Archive::ObjectBase *make()
{
    return new T;
}

// In the order they are made.
const FixedSlot fixedSlots[] = {
    {ShowArray::Misc, FixedObject::PasswordStore, &make<PasswordStore>},
    {ShowArray::Misc, FixedObject::OverrideProperties, &make<OverrideProperties>},
    {ShowArray::Misc, FixedObject::PlaylistDirectory, &make<PlaylistDirectory>},
    {ShowArray::UsageTracker, FixedObject::ResourceManager, &make<ResourceManager>},
    {ShowArray::UsageTracker, FixedObject::MediaClipUsage, &make<MediaClipUsage>},
    {ShowArray::UsageTracker, FixedObject::ObjectFolderUsage, &make<ObjectFolderUsage>},
    {ShowArray::UsageTracker, FixedObject::PanoramaUsage, &make<PanoramaUsage>},
    {ShowArray::UsageTracker, FixedObject::PlaylistUsage, &make<PlaylistUsage>},
    {ShowArray::UsageTracker, FixedObject::ProjectUsage, &make<ProjectUsage>},
    {ShowArray::UsageTracker, FixedObject::MediaResourceUsage, &make<MediaResourceUsage>},
    {ShowArray::UsageTracker, FixedObject::UserUsage, &make<UserUsage>},
    {ShowArray::UserInterfaceState, FixedObject::PanoramaViewState, &make<PanoramaViewState>},
    {ShowArray::UserInterfaceState, FixedObject::ProjectViewState, &make<ProjectViewState>},
    {ShowArray::UserInterfaceState, FixedObject::ScheduleViewState, &make<ScheduleViewState>},
    {ShowArray::ObjectFolder, FixedObject::MediaLibraryRoot, &make<ObjectFolder>},
};

} // namespace

int create(int id)
{
    registerShowModelClasses();
    return Archive::createDatabase(DatabaseInfo::forShowProject(AutoSaveDelay, MaximumAutoSaveDelay),
                                   showDatabaseLayout, id);
}

void addMissingFixedObjects(int databaseId)
{
    for (const FixedSlot &slot : fixedSlots) {
        if (Archive::findObjectInContext(slot.array, slot.id, databaseId).isValid())
            continue;
        Archive::ObjectId id = slot.id;
        Archive::addObject(slot.array, id, Archive::ObjectPtr<>(slot.make()), databaseId);
    }
}

void ensureFixedObjects(int databaseId)
{
    Archive::EditTransaction transaction(databaseId);
    addMissingFixedObjects(databaseId);
    transaction.commit();
}

} // namespace Vesk::ShowDatabase
