/*
 * Creates a show database and fills it with the objects that live under fixed ids. A table pairs
 * each array and id with the function that makes the object there, and one loop runs through it.
 * create makes only the database; the fixed objects come from a separate call to createRootObjects
 * or ensureFixedObjects. These calls may be repeated, since a slot already holding an object of
 * its class is left alone.
 */
#include "model/showdatabase.h"

#include "lx_objects/objectfolder.h"
#include "model/mediaclipusage.h"
#include "model/mediaresourceusage.h"
#include "model/objectfolderusage.h"
#include "model/overrideproperties.h"
#include "model/panoramausage.h"
#include "model/panoramaviewstate.h"
#include "model/passwordstore.h"
#include "model/playlistdirectory.h"
#include "model/playlistusage.h"
#include "model/projectusage.h"
#include "model/projectviewstate.h"
#include "model/resourcemanager.h"
#include "model/scheduleviewstate.h"
#include "model/showdatabaselayout.h"
#include "model/showmodelregistry.h"
#include "model/userusage.h"

#include "lx_objects/projectdefaultobjects.h"

#include "archive/databaseinfo.h"
#include "archive/databases.h"
#include "archive/editing.h"
#include "archive/edittransaction.h"
#include "archive/objectaccess.h"

namespace Vesk::ShowDatabase {

namespace {

using ProjectDefaultObjects::ensureObject;

// One row of the table below. The plain function pointer lets a template instance for each class
// and the folder function share one loop.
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
    // The model classes are registered before the database is created, so they are known by the
    // time it exists.
    registerShowModelClasses();
    return Archive::createDatabase(DatabaseInfo::forShowProject(AutoSaveDelay, MaximumAutoSaveDelay),
                                   showDatabaseLayout, id);
}

// Opens no transaction of its own, so a caller can make these objects as part of a larger edit. A
// new fixed object needs only a row in the table.
void createRootObjects(int databaseId)
{
    for (const FixedSlot &slot : fixedSlots)
        slot.ensure(slot.array, slot.id, databaseId);
}

// Wraps the same pass in its own transaction on the given database, so callers need not open one.
void ensureFixedObjects(int databaseId)
{
    Archive::EditTransaction transaction(databaseId);
    createRootObjects(databaseId);
    // Commits once, after the last slot, so the added objects form a single edit.
    transaction.commit();
}

} // namespace Vesk::ShowDatabase
