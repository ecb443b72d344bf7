/*
 * Removes, restores, imports and reloads project references while keeping four things in step: the
 * Project object, the use count of its file in the resource store, its usage entries, and the
 * database opened through DraftelProjectStore. remove() fills the record's kept lists and
 * restore() puts them back and clears them, so the two alternate on one record. importProject()
 * and reloadProject() both expect the record's databaseNumber to be open when they are called.
 * Failures are thrown as exceptions.
 */
#include "model/projectundodata.h"

#include "model/concatenatingmessagehandler.h"
#include "model/draftelprojectstore.h"
#include "model/draftelprojectstoreholder.h"
#include "model/locationedits.h"
#include "model/mediaresource.h"
#include "model/mediaresourceusage.h"
#include "model/panoramacontentinstance.h"
#include "model/project.h"
#include "model/projectoperations.h"
#include "model/resourcemanager.h"
#include "model/resourcereference.h"
#include "model/showdatabaselayout.h"
#include "model/usagetracking.h"

#include "archive/archive_exception.h"
#include "archive/editing.h"
#include "archive/objectaccess.h"
#include "archive/objectiterator.h"
#include "utils/bitvector.h"

#include <stdexcept>

namespace VeskOperations {

namespace {

constexpr int FindError = 12;
constexpr size_t ContentInstanceCapacity = 5000;

// A null uuid means the project has no file in the store, so there is nothing to count; callers
// can therefore pass a project's resourceUuid() unchecked.
void countProjectFileUse(const QUuid &uuid, bool add)
{
    if (!uuid.isNull())
        Internal::editResourceStore().setUsage(uuid, Vesk::ProjectFileResource, add);
}

// The uuid of the file in the resource store, counted as one more project file use.
QUuid registerProjectFile(const QString &path)
{
    const QUuid uuid = Internal::editResourceStore().uuidForFile(path);
    countProjectFileUse(uuid, true);
    return uuid;
}

} // namespace

ProjectUndoData::~ProjectUndoData() = default;

void ProjectUndoData::remove()
{
    // The lookup comes before any change, so the throw for an unknown id leaves the location as it
    // was.
    keptProject = Archive::findObjectInContext(Vesk::ShowArray::Project, Archive::ObjectId(projectId), 0);
    const Archive::ObjectPtr<Vesk::Project> project = keptProject;
    if (!project)
        throw Archive::archive_exception(FindError, projectId, qint32(Vesk::ShowArray::Project), 0);

    // One bit per instance id, 0 to 4999. The id test in the loop keeps set() within that range.
    bitvector marked(ContentInstanceCapacity);
    Archive::ObjectIterator instances = Archive::contextObjectIterator(Vesk::ShowArray::PanoramaContent, 0);
    while (instances.next()) {
        const auto &instance = static_cast<const Vesk::PanoramaContentInstance &>(*instances.current());
        if (instance.projectId() == Archive::ObjectId(projectId) && instance.objectId() < ContentInstanceCapacity) {
            keptContentInstances.append(instances.current());
            marked.set(instance.objectId());
        }
    }
    // Removal waits until the iterator has finished, so the array does not change while it is
    // being walked.
    for (const Archive::ObjectPtr<> &instance : qAsConst(keptContentInstances))
        Archive::removeObject(Vesk::ShowArray::PanoramaContent, instance, 0);

    // The marked ids select the instances whose media resources go too; the list passed here is
    // the one restore() later puts back.
    if (marked.any())
        removeResourcesOfInstances(marked, &keptMediaResources);

    // The number is needed to close the database and is then replaced by -1, the value that
    // loadProject() also returns on failure.
    DraftelProjectStore::instance()->unloadProject(databaseNumber);
    databaseNumber = -1;
    countProjectFileUse(project->resourceUuid(), false);
    removeProjectUsage(*project);
    Archive::removeObject(Vesk::ShowArray::Project, keptProject, 0);
}

// The kept reference and lists are cleared only once the database has opened, so after a throw the
// record still holds all of them.
void ProjectUndoData::restore(ProgressReporter *progress, MessageHandler &messages)
{
    const Archive::ObjectPtr<Vesk::Project> project = keptProject;
    Archive::restoreObject(Vesk::ShowArray::Project, keptProject, quint32(-1), 0);

    const Archive::ObjectPtr<Vesk::ResourceManager> store =
        Archive::findObjectInContext(Vesk::ShowArray::UsageTracker, Vesk::FixedObject::ResourceManager, 0);
    // The file is found through the resource store by uuid, not through the project's path(),
    // which is where it was chosen from. A missing store or an empty name counts as a failed open
    // without calling loadProject().
    const QString file = store ? store->fileName(project->resourceUuid()) : QString();
    databaseNumber = file.isEmpty() ? -1 : DraftelProjectStore::instance()->loadProject(file, progress, messages);
    if (databaseNumber == -1)
        throw std::runtime_error("Failed to open project");

    countProjectFileUse(project->resourceUuid(), true);
    addProjectUsage(*project);
    keptProject.reset();

    for (const Archive::ObjectPtr<> &instance : qAsConst(keptContentInstances))
        Archive::restoreObject(Vesk::ShowArray::PanoramaContent, instance, quint32(-1), 0);
    keptContentInstances.clear();

    // Putting the object back does not by itself enter it in the usage table, so each resource is
    // inserted there right after it is restored.
    Vesk::MediaResourceUsage &usage = editMediaResourceUsage();
    for (const Archive::ObjectPtr<> &resource : qAsConst(keptMediaResources)) {
        Archive::restoreObject(Vesk::ShowArray::MediaResources, resource, quint32(-1), 0);
        MediaResourceUsage::insert(usage, static_cast<const Vesk::MediaResource &>(*resource));
    }
    keptMediaResources.clear();
}

// Path, project uuid and revision come from the record, while name and snapshot are read from the
// open database. The record is const: the caller has to store the returned id in it.
qint32 importProject(const ProjectUndoData &record)
{
    Archive::ObjectPtr<Vesk::Project> project(new Vesk::Project);
    project->setResourceUuid(registerProjectFile(record.path));
    project->setPath(record.path);
    project->setProjectUuid(record.projectUuid);
    project->setRevision(quint32(record.revision));
    project->setName(projectName(record.databaseNumber));
    project->setSnapshot(projectSnapshot(record.databaseNumber));
    Archive::ObjectId id = Archive::NoObject;
    Archive::addObject(Vesk::ShowArray::Project, id, project, 0);
    addProjectUsage(*project);
    return qint32(id);
}

// Both throws come before the first editProject() call, so a failed reload leaves the Project
// object unchanged. Only the record's databaseNumber can differ: it is the reopened old file's
// number, or -1 when that could not be opened either.
QStringList reloadProject(ProjectUndoData &record, ProgressReporter *progress, MessageHandler &messages)
{
    DraftelProjectStoreHolder &store = *DraftelProjectStore::instance();
    if (!store.unloadProject(record.databaseNumber))
        throw std::runtime_error("Failed to close old project");
    record.databaseNumber = store.loadProject(record.path, progress, messages);
    if (record.databaseNumber == -1) {
        // The location must never point at a closed project: its old file comes back first. Its
        // reasons would repeat the new file's when both are the same file rewritten in place.
        const Archive::ObjectPtr<Vesk::Project> old =
            Archive::findObjectInContext(Vesk::ShowArray::Project, Archive::ObjectId(record.projectId), 0);
        ConcatenatingMessageHandler earlier;
        if (old)
            record.databaseNumber = store.loadProject(old->path(), progress, earlier);
        throw std::runtime_error("Failed to open new project");
    }

    Vesk::Project &project = Internal::editProject(record.projectId);
    // Usage is taken out while the object still holds its old values and is added again at the end
    // from the new ones.
    removeProjectUsage(project);
    // The old file's use must be dropped before setResourceUuid() overwrites its uuid. Going from
    // file A to file B takes one use from A and adds one to B; a file rewritten in place keeps its
    // uuid and count.
    if (project.path() != record.path) {
        countProjectFileUse(project.resourceUuid(), false);
        project.setPath(record.path);
        project.setResourceUuid(registerProjectFile(record.path));
    }
    project.setRevision(quint32(record.revision));
    project.setName(projectName(record.databaseNumber));
    // The project's own snapshot must stay the old one until the comparison is done, which is why
    // setSnapshot() comes last. Content sizes are followed even when the comparison finds no
    // changes.
    const Vesk::Project::Snapshot snapshot = projectSnapshot(record.databaseNumber);
    const ChangeMap changes = compareProjectSnapshots(project.snapshot(), snapshot);
    if (!changes.empty())
        removeStaleReferences(record.projectId, record.databaseNumber, changes);
    const QStringList moved = followContentSizes(record.projectId, record.databaseNumber);
    // The stale pass may have replaced the copy's address map: the same copy, edited again.
    Vesk::Project &updated = Internal::editProject(record.projectId);
    updated.setSnapshot(snapshot);
    addProjectUsage(updated);
    return moved;
}

} // namespace VeskOperations
