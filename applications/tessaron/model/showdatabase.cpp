#include "showdatabase.h"

#include "objectfolder.h"
#include "overrideproperties.h"
#include "panoramaviewstate.h"
#include "passwordstore.h"
#include "playlistdirectory.h"
#include "projectviewstate.h"
#include "resourcemanager.h"
#include "scheduleviewstate.h"
#include "showdatabaselayout.h"
#include "showmodelregistry.h"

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

// In the order they are made. The usage tables join this table with their classes.
const FixedSlot fixedSlots[] = {
    {ShowArray::Misc, FixedObject::PasswordStore, &make<PasswordStore>},
    {ShowArray::Misc, FixedObject::OverrideProperties, &make<OverrideProperties>},
    {ShowArray::Misc, FixedObject::PlaylistDirectory, &make<PlaylistDirectory>},
    {ShowArray::UsageTracker, FixedObject::ResourceManager, &make<ResourceManager>},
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

void ensureFixedObjects(int databaseId)
{
    Archive::EditTransaction transaction(databaseId);
    for (const FixedSlot &slot : fixedSlots) {
        if (Archive::findObjectInContext(slot.array, slot.id, databaseId).isValid())
            continue;
        Archive::ObjectId id = slot.id;
        Archive::addObject(slot.array, id, Archive::ObjectPtr<>(slot.make()), databaseId);
    }
    transaction.commit();
}

} // namespace Vesk::ShowDatabase
