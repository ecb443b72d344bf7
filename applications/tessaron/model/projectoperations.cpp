/*
 * Ties a location to the controller projects it imports: it reads headers, finds project files,
 * and brings the location's references in line with a newer save. For the last, projectSnapshot
 * records sequence numbers, compareProjectSnapshots turns two snapshots into a ChangeMap, and
 * removeStaleReferences drops the addresses, content instances and media resources that the map
 * makes stale. followContentSizes works from the sizes now in the imported database and needs no
 * map. Functions that edit or remove objects found by a walk collect them first and change them
 * after the walk has ended.
 */
#include "model/projectoperations.h"

#include "lx_objects/composition.h"
#include "lx_objects/draftellayout.h"
#include "lx_objects/pixelmatrix.h"
#include "lx_objects/projectproperties.h"
#include "model/lastmessagehandler.h"
#include "model/mediaresource.h"
#include "model/displaynames.h"
#include "model/mediaresourceusage.h"
#include "model/messagehandler.h"
#include "model/panorama.h"
#include "model/panoramacontentinstance.h"
#include "model/resourcemanager.h"
#include "model/resourcereference.h"
#include "model/scheduleviewstate.h"
#include "model/showdatabaselayout.h"
#include "model/usagetracking.h"
#include "utils/messageprompt.h"

#include "archive/archive_exception.h"
#include "archive/editing.h"
#include "archive/objectaccess.h"
#include "archive/objectiterator.h"
#include "archive/typediterator.h"
#include "settings/filechooser.h"
#include "streams/productconstants.h"
#include "utils/bitvector.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>

#include <algorithm>
#include <vector>

namespace {

constexpr int FindError = 12;
// The arrays a snapshot covers, in its order.
constexpr quint32 SnapshotArrays[] = {DraftelArray::Controller, DraftelArray::ProjectReplication, DraftelArray::PixelMatrix, DraftelArray::Composition};
// Kinds 0 to 7 are content targets of a composition; PixelMatrixKind is tested separately after
// this range.
constexpr quint8 ContentTargetKinds = 8;
constexpr quint32 GenerationMask = 0xff000000u;
// Size of the bit sets indexed by content instance id. They have bits for ids 0 to 4999, so an id
// is compared with this before its bit is set.
constexpr size_t ContentInstanceCapacity = 5000;

QString tr(const char *text)
{
    // Free functions have no tr of their own, so the translation context is fixed here and has to
    // match the one the translations are filed under.
    return QCoreApplication::translate("VeskOperations", text);
}

FileDialogSetting projectDialogSetting()
{
    // The import and the locate dialog both pass this setting, so they share what is remembered
    // under it. The key counts as spelled: another spelling would be another setting, and the
    // remembered folder would not be found.
    return {QStringLiteral("File/LastDraftelPoject"), QStandardPaths::DocumentsLocation, QString()};
}

const std::set<quint32> &idsOf(const VeskOperations::ChangeMap &changes, quint32 array,
                               std::set<quint32> VeskOperations::ArrayChanges::*which)
{
    // An array missing from the map yields this shared empty set, so callers need no check of
    // their own. Otherwise the reference returned points into changes and is valid only as long as
    // that map.
    static const std::set<quint32> none;
    const auto it = changes.find(array);
    return it == changes.end() ? none : it->second.*which;
}

// Whether the content instance shows something the change map took from the project.
bool isStale(const Vesk::PanoramaContentInstance &instance, qint32 database, const VeskOperations::ChangeMap &changes)
{
    using VeskOperations::ArrayChanges;
    const quint8 kind = instance.contentKind();
    if (kind < ContentTargetKinds) {
        const quint32 composition = instance.compositionId();
        if (idsOf(changes, DraftelArray::Composition, &ArrayChanges::removed).count(composition))
            return true;
        // A composition in neither set has no recorded change, so its instance stays without a
        // lookup in the imported database.
        if (!idsOf(changes, DraftelArray::Composition, &ArrayChanges::changed).count(composition))
            return false;
        // A changed composition makes the instance stale only if it lost the target the instance
        // shows. One that cannot be found in the database counts as stale too.
        const Archive::ObjectPtr<Composition> found = Archive::findObject(DraftelArray::Composition, composition, database);
        return !found || !found->hasContentTarget(kind);
    }
    if (kind == Vesk::PanoramaContentInstance::PixelMatrixKind)
        return idsOf(changes, DraftelArray::PixelMatrix, &ArrayChanges::removed).count(instance.pixelMatrixId()) > 0;
    // Any other kind stays, whatever the change map holds.
    return false;
}

// The project file named in folder, when its header names the expected project.
QString projectFileIn(const QString &folder, const QString &fileName, const QUuid &expected, ProjectHeader &header)
{
    const QString candidate = QDir(folder).filePath(fileName);
    if (!QFileInfo(candidate).isFile())
        return QString();
    QFile file(candidate);
    // A file that fails here is only a miss: locateProject goes on to ask the user, so the reason
    // collected in this handler is not shown.
    LastMessageHandler ignored;
    const ProjectHeader read = VeskOperations::readProjectHeader(file, ignored);
    if (read.projectUuid.isNull() || read.projectUuid != expected)
        return QString();
    // Written only on a match, so a miss leaves the caller's header as it was.
    header = read;
    return candidate;
}

// Moves an instance that a new size took past its panorama's right or bottom edge back inside,
// as the editor places content: against that edge, or at 0 when it is larger than the panorama.
// What the user is told of it; empty when it did not move.
QString keepInsidePanorama(Vesk::PanoramaContentInstance &instance, qint32 database, int showDatabase)
{
    const Archive::ObjectPtr<Vesk::Panorama> panorama =
        Archive::findObjectInContext(Vesk::ShowArray::Panorama, instance.panoramaId(), showDatabase);
    if (!panorama)
        return QString();
    const QSize canvas = panorama->size();
    const QPoint at = instance.position();
    // Works on one axis at a time. With edge 1000, side 300 and position 800 the end is 1100, so
    // the position becomes 700; a side of 1200 gives max(0, -200), which is 0. Content that ends
    // within the edge keeps its position, even a negative one.
    const auto inside = [](int position, int side, int edge) {
        return position + side > edge ? std::max(0, edge - side) : position;
    };
    const QPoint place(inside(at.x(), instance.width(), canvas.width()),
                       inside(at.y(), instance.height(), canvas.height()));
    if (place == at)
        return QString();
    instance.setPosition(place);
    const QString name = Vesk::panoramaContentName(qint32(instance.objectId()), database, showDatabase);
    const QString where = Vesk::panoramaName(qint32(instance.panoramaId()), showDatabase);
    QString text = QCoreApplication::translate("VeskOperations", "%1 on %2 was moved from %3, %4 to %5, %6.")
                       .arg(name, where)
                       .arg(at.x())
                       .arg(at.y())
                       .arg(place.x())
                       .arg(place.y());
    if (instance.width() > canvas.width() || instance.height() > canvas.height())
        text += QLatin1Char(' ')
                + QCoreApplication::translate("VeskOperations",
                                              "It is larger than the panorama: its part outside the panorama stays black.");
    return text;
}

} // namespace

namespace VeskOperations {

ProjectHeader readProjectHeader(QIODevice &device, MessageHandler &messages)
{
    if (!device.open(QIODevice::ReadOnly)) {
        messages.message(tr("Failed to open the project file: %1").arg(device.errorString()));
        return {};
    }
    ProjectHeader header;
    QString error;
    if (ProjectHeader::read(header, &device, error) < 0) {
        messages.message(tr("The project header is not valid: %1").arg(error));
        return {};
    }
    // Revision 0 is how a header without a revision shows. The uuid may already have been read at
    // this point, so a fresh header is returned instead of this one: callers recognise every
    // failure by the null uuid.
    if (header.revision == 0) {
        messages.message(tr("The project is too old to be used with %1, it must be saved in %2 2.5 or later")
                             .arg(Product::applicationName(), Product::authoringToolName()));
        return {};
    }
    return header;
}

QStringList projectFileFilters()
{
    return {tr("%1 project (*.%2)").arg(Product::authoringToolName(), Product::projectExtension()),
            tr("Other projects (*.%1 *.%2)").arg(QStringLiteral("tq2"), QStringLiteral("yq2"))};
}

QStringList selectProjectFiles(const QString &startFolder, QObject *parent)
{
    const QStringList filters = projectFileFilters();
    return getOpenFileNamesRemembered(parent, projectDialogSetting(), startFolder, tr("Select a project to import"),
                                      filters, filters.first());
}

QString normalisedProjectPath(const QString &path)
{
    QString normalised = path;
    // Turns C:\Shows\a into C:/Shows/a. Without this, locateProject, which splits at the forward
    // slash, would take the whole stored path for the file name.
    normalised.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return normalised;
}

QString locateProject(QObject *parent, const QString &locationFilePath, const QString &storedPath,
                      const QUuid &expectedUuid, const QString &searchFolder, ProjectHeader &header)
{
    const QString stored = normalisedProjectPath(storedPath);
    const QString fileName = stored.section(QLatin1Char('/'), -1);
    // The place to look is searchFolder when one is given, else the stored path while its folder
    // still exists, else the same file name beside the location file. The locate dialog further
    // down starts from the same place.
    QString searchPlace = stored;
    if (!searchFolder.isEmpty())
        searchPlace = searchFolder;
    else if (!QFileInfo(stored).absoluteDir().exists())
        searchPlace = QFileInfo(locationFilePath).absoluteDir().filePath(fileName);

    if (!searchPlace.isEmpty() && !fileName.isEmpty()) {
        const QFileInfo place(searchPlace);
        // searchPlace may be a folder or a full file path. An existing file is cut back to its
        // folder, because projectFileIn appends the file name itself; the path of a file that is
        // not there gives a candidate that misses, which leads to the question below.
        const QString folder = place.isFile() ? place.absolutePath() : searchPlace;
        const QString found = projectFileIn(folder, fileName, expectedUuid, header);
        if (!found.isEmpty())
            return found;
    }

    const QString title = tr("Locate Project");
    const QString question = tr("The project, %1, cannot be found. Do you want to locate it?").arg(fileName);
    if (!MessagePrompt::ask(parent, title, question, tr("OK")))
        return QString();
    const QStringList filters = projectFileFilters();
    // Ends only when the user cancels or picks a file with the expected uuid. An unreadable file
    // or another project brings a message and then the dialog again. The message handler is made
    // anew in each round, so a reason from an earlier pick is not shown for a later one.
    for (;;) {
        const QString chosen = getOpenFileNameRemembered(parent, projectDialogSetting(), searchPlace,
                                                         tr("Locate %1").arg(fileName), filters, filters.first());
        if (chosen.isEmpty())
            return QString();
        QFile file(chosen);
        LastMessageHandler messages;
        // Every pick overwrites header, so after a cancel it can hold the header of a rejected
        // file. Callers may use it only when the path returned is not empty.
        header = readProjectHeader(file, messages);
        if (header.projectUuid.isNull())
            MessagePrompt::show(parent, title, messages, QString());
        else if (header.projectUuid == expectedUuid)
            return chosen;
        else
            MessagePrompt::show(parent, title, tr("The selected project doesn't match the expected project"),
                                QString());
    }
}

QString projectName(qint32 database)
{
    const Archive::ObjectPtr<ProjectProperties> properties = Archive::findObject(DraftelArray::Misc, 0, database);
    return properties ? properties->shownName() : QString();
}

Vesk::Project::Snapshot projectSnapshot(qint32 database)
{
    Vesk::Project::Snapshot snapshot;
    for (const quint32 array : SnapshotArrays) {
        // Created before the walk, so an array without objects is still in the snapshot, with an
        // empty map.
        std::map<quint32, quint32> &ids = snapshot[array];
        Archive::ObjectIterator it = Archive::objectIterator(array, database);
        while (it.next())
            ids.emplace(it.current()->objectId(), it.current().sequence());
    }
    return snapshot;
}

ChangeMap compareProjectSnapshots(const Vesk::Project::Snapshot &before, const Vesk::Project::Snapshot &after)
{
    static const std::map<quint32, quint32> none;
    ChangeMap changes;
    for (const quint32 array : SnapshotArrays) {
        const auto old = before.find(array);
        // Only ids of the older snapshot are examined. An array that was absent or empty then has
        // nothing to lose, and ids that are new in after are not reported.
        if (old == before.end() || old->second.empty())
            continue;
        // An array missing from after is treated as empty, so each of its old ids comes out as
        // removed.
        const auto found = after.find(array);
        const std::map<quint32, quint32> &now = found == after.end() ? none : found->second;
        ArrayChanges entry;
        for (const auto &[id, sequence] : old->second) {
            const auto current = now.find(id);
            // The top eight bits of the sequence number decide whether the id still stands for the
            // same object. From 0x01000005 to 0x01000007 they agree, so the id is changed; from
            // 0x01000005 to 0x02000005 they differ, so it is removed although the id is still in
            // use. Filing the second case under changed would leave references to the earlier
            // object in place.
            if (current == now.end() || (current->second & GenerationMask) != (sequence & GenerationMask))
                entry.removed.insert(id);
            else if (current->second != sequence)
                entry.changed.insert(id);
        }
        if (!entry.changed.empty() || !entry.removed.empty())
            changes.emplace(array, std::move(entry));
    }
    return changes;
}

void removeStaleReferences(qint32 projectId, qint32 database, const ChangeMap &changes, int showDatabase)
{
    const Archive::ObjectId id = Archive::ObjectId(projectId);
    const std::set<quint32> &controllers = idsOf(changes, DraftelArray::Controller, &ArrayChanges::removed);
    const std::set<quint32> &replications = idsOf(changes, DraftelArray::ProjectReplication, &ArrayChanges::removed);
    // The project object is needed only for its controller texts, so a missing one throws only
    // when a controller or replication was removed.
    if (!controllers.empty() || !replications.empty()) {
        const Archive::ObjectPtr<Vesk::Project> project =
            Archive::findObjectInContext(Vesk::ShowArray::Project, id, showDatabase);
        if (!project)
            throw Archive::archive_exception(FindError, projectId, qint32(Vesk::ShowArray::Project), showDatabase);
        Vesk::Project::ControllerTexts kept;
        for (const auto &[key, text] : project->controllerTexts()) {
            // A text goes when either half of its key is gone: with controller 3 removed, (3, 1)
            // is dropped, while (4, 1) stays unless replication 1 was removed as well.
            if (!controllers.count(key.first) && !replications.count(key.second))
                kept.emplace(key, text);
        }
        // kept is a subset of the stored texts, so an equal size means that nothing was dropped,
        // and the project is then not opened for editing.
        if (kept.size() < project->controllerTexts().size()) {
            const Archive::ObjectPtr<Vesk::Project> copy =
                Archive::editObject(Vesk::ShowArray::Project, id, showDatabase);
            copy->setControllerTexts(kept);
        }
    }

    // These are the sets isStale consults, so with all three empty no instance can be stale and
    // the walk is skipped. A pixel matrix that merely changed does not count.
    if (idsOf(changes, DraftelArray::PixelMatrix, &ArrayChanges::removed).empty()
        && idsOf(changes, DraftelArray::Composition, &ArrayChanges::removed).empty()
        && idsOf(changes, DraftelArray::Composition, &ArrayChanges::changed).empty())
        return;
    // Collected first: the instances leave the array being walked.
    std::vector<Archive::ObjectPtr<>> stale;
    bitvector marked(ContentInstanceCapacity);
    Archive::ObjectIterator it = Archive::contextObjectIterator(Vesk::ShowArray::PanoramaContent, showDatabase);
    while (it.next()) {
        const auto &instance = static_cast<const Vesk::PanoramaContentInstance &>(*it.current());
        if (instance.projectId() == id && instance.objectId() < ContentInstanceCapacity
            && isStale(instance, database, changes)) {
            stale.push_back(it.current());
            marked.set(instance.objectId());
        }
    }
    if (stale.empty())
        return;
    // The resources are matched through the marked ids in their keys, not through the instances
    // themselves. The null argument means that the removed resources are not handed back.
    removeResourcesOfInstances(marked, nullptr, showDatabase);
    for (const Archive::ObjectPtr<> &instance : stale)
        Archive::removeObject(Vesk::ShowArray::PanoramaContent, instance, showDatabase);
}

QStringList followContentSizes(qint32 projectId, qint32 database, int showDatabase)
{
    const Archive::ObjectId id = Archive::ObjectId(projectId);
    struct Resize
    {
        Archive::ObjectId instance;
        QSize size;
    };
    QStringList moved;
    // Gathered before the first editObject, so the walk does not run over an array that is being
    // edited.
    std::vector<Resize> resizes;
    Archive::TypedIterator<Vesk::PanoramaContentInstance> it(
        Archive::contextObjectIterator(Vesk::ShowArray::PanoramaContent, showDatabase));
    while (it.next()) {
        const Vesk::PanoramaContentInstance &instance = *it.current();
        if (instance.projectId() != id)
            continue;
        // Stays invalid when the composition, its target or the matrix is missing. isEmpty is true
        // for such a size, so the instance is skipped and keeps the sizes it has.
        QSize size;
        if (instance.contentKind() < ContentTargetKinds) {
            const Archive::ObjectPtr<Composition> composition =
                Archive::findObject(DraftelArray::Composition, instance.compositionId(), database);
            const ContentTarget *target = composition ? composition->contentTarget(instance.contentKind()) : nullptr;
            if (target)
                size = target->size;
        } else if (instance.contentKind() == Vesk::PanoramaContentInstance::PixelMatrixKind) {
            const Archive::ObjectPtr<PixelMatrix> matrix =
                Archive::findObject(DraftelArray::PixelMatrix, instance.pixelMatrixId(), database);
            if (matrix)
                size = matrix->size;
        }
        // A size that does not fit the stored widths is no size the panorama could show.
        if (size.isEmpty() || size.width() > 0xffff || size.height() > 0xffff)
            continue;
        // Compared with the source size and not the shown size, so an instance the user resized is
        // also caught when its content has a new size.
        if (size != QSize(instance.sourceWidth(), instance.sourceHeight()))
            resizes.push_back({instance.objectId(), size});
    }
    if (resizes.empty())
        return moved;

    bitvector resized(ContentInstanceCapacity);
    for (const Resize &resize : resizes) {
        const Archive::ObjectPtr<Vesk::PanoramaContentInstance> copy =
            Archive::editObject(Vesk::ShowArray::PanoramaContent, resize.instance, showDatabase);
        const quint16 width = quint16(resize.size.width());
        const quint16 height = quint16(resize.size.height());
        // The shown size follows only where it still equals the old default. An instance with
        // source and size 400x200 and new content of 500x200 gets 500x200 for both; one the user
        // set to 300x100 keeps that and gets only the new source size. The test has to come before
        // setSourceSize, which overwrites the old default it compares with.
        if (copy->width() == copy->sourceWidth() && copy->height() == copy->sourceHeight()
            && (copy->width() != width || copy->height() != height)) {
            copy->setSize(width, height);
            if (resize.instance < ContentInstanceCapacity)
                resized.set(resize.instance);
            // Called after setSize, because it measures the instance by the width and height it
            // has now.
            const QString text = keepInsidePanorama(*copy, database, showDatabase);
            if (!text.isEmpty())
                moved << text;
        }
        copy->setSourceSize(width, height);
    }
    // Where only the source size changed, the output keeps its size, so the media resources keep
    // their names.
    if (resized.none())
        return moved;
    // Ids are collected before any edit, as for the instances, and the new names are made only
    // after all the new sizes are set.
    std::vector<Archive::ObjectId> renamed;
    Archive::TypedIterator<Vesk::MediaResource> resources(
        Archive::contextObjectIterator(Vesk::ShowArray::MediaResources, showDatabase));
    while (resources.next()) {
        if (resized.test(resources.current()->key().contentInstanceId))
            renamed.push_back(resources.current()->objectId());
    }
    for (const Archive::ObjectId resource : renamed) {
        const Archive::ObjectPtr<Vesk::MediaResource> copy =
            Archive::editObject(Vesk::ShowArray::MediaResources, resource, showDatabase);
        copy->nameAfterOutput(showDatabase);
    }
    return moved;
}

void removeResourcesOfInstances(const bitvector &instances, QList<Archive::ObjectPtr<>> *kept, int showDatabase)
{
    std::vector<Archive::ObjectPtr<Vesk::MediaResource>> found;
    Archive::ObjectIterator it = Archive::contextObjectIterator(Vesk::ShowArray::MediaResources, showDatabase);
    while (it.next()) {
        const Archive::ObjectPtr<Vesk::MediaResource> resource = it.current();
        if (instances.test(resource->key().contentInstanceId))
            found.push_back(resource);
    }
    // Without a match the usage table is not opened for editing.
    if (found.empty())
        return;
    Vesk::MediaResourceUsage &usage = editMediaResourceUsage(showDatabase);
    for (const Archive::ObjectPtr<Vesk::MediaResource> &resource : found) {
        // The table entry is found by the key the resource still carries, and the resource leaves
        // its array right after. Doing only one of the two would leave the table and the array in
        // disagreement.
        MediaResourceUsage::erase(usage, resource->key());
        Archive::removeObject(Vesk::ShowArray::MediaResources, resource, showDatabase);
        if (kept)
            kept->append(resource);
    }
}

qint32 projectReference(const QUuid &projectUuid, int showDatabase)
{
    // Walks committed objects, unlike the contextObjectIterator walks in the editing functions, so
    // a reference added in an edit that is still open is not found.
    Archive::ObjectIterator it = Archive::objectIterator(Vesk::ShowArray::Project, showDatabase);
    while (it.next()) {
        if (static_cast<const Vesk::Project &>(*it.current()).projectUuid() == projectUuid)
            return qint32(it.current()->objectId());
    }
    return -1;
}

void foldProjectReference(Archive::ObjectId from, Archive::ObjectId into, int showDatabase)
{
    const Archive::ObjectPtr<Vesk::Project> folded =
        Archive::findObjectInContext(Vesk::ShowArray::Project, from, showDatabase);
    const Archive::ObjectPtr<Vesk::Project> kept = Archive::editObject(Vesk::ShowArray::Project, into, showDatabase);
    // The exception names the reference that is missing: from when folded is null, otherwise into.
    // With both missing it names from.
    if (!folded || !kept)
        throw Archive::archive_exception(FindError, qint32(folded ? into : from), qint32(Vesk::ShowArray::Project),
                                         showDatabase);

    // Collected first: editing an instance while walking its array would step over edits.
    std::vector<Archive::ObjectId> instances;
    Archive::ObjectIterator it = Archive::contextObjectIterator(Vesk::ShowArray::PanoramaContent, showDatabase);
    while (it.next()) {
        if (static_cast<const Vesk::PanoramaContentInstance &>(*it.current()).projectId() == from)
            instances.push_back(it.current()->objectId());
    }
    for (const Archive::ObjectId id : instances) {
        const Archive::ObjectPtr<Vesk::PanoramaContentInstance> instance =
            Archive::editObject(Vesk::ShowArray::PanoramaContent, id, showDatabase);
        instance->setProjectId(into);
    }

    Vesk::Project::ControllerTexts texts = kept->controllerTexts();
    // insert leaves an existing key alone, so where both references have a text for a pair, the
    // one of into wins. With (1, 0) in both and (2, 0) only in from, just (2, 0) is added.
    for (const auto &entry : folded->controllerTexts())
        texts.insert(entry);
    kept->setControllerTexts(texts);

    // A null uuid means that from has no file in the resource store, so there is no use to give
    // up. When the resource manager is not found, this step is passed over and the fold still
    // completes.
    if (!folded->resourceUuid().isNull()) {
        const Archive::ObjectPtr<Vesk::ResourceManager> resources =
            Archive::editObject(Vesk::ShowArray::UsageTracker, Vesk::FixedObject::ResourceManager, showDatabase);
        if (resources)
            resources->setUsage(folded->resourceUuid(), Vesk::ProjectFileResource, false);
    }
    // Comes last, when the instances that named from already name into and its texts and resource
    // uuid have been read.
    Archive::removeObject(Vesk::ShowArray::Project, folded, showDatabase);
}

QString projectFileFailure(const QString &path, const QStringList &reasons)
{
    if (reasons.isEmpty())
        return QString();
    // For path /p/x with reasons A and B the text has three lines: "/p/x:", "A" and "B", with no
    // line break at the end.
    return path + QStringLiteral(":\n") + reasons.join(QLatin1Char('\n'));
}

void copyProjectLocation(qint32 database)
{
    // Starts out as the default data and stays so for database -1 and also when the settings
    // object is not found. The state is written in each of these cases, so the location of an
    // earlier project does not linger there.
    LocationData location;
    if (database != -1) {
        const Archive::ObjectPtr<ProjectProperties> properties = Archive::findObject(DraftelArray::Misc, 0, database);
        if (properties)
            location = properties->location;
    }
    const Archive::ObjectPtr<Vesk::ScheduleViewState> state =
        Archive::editObject(Vesk::ShowArray::UserInterfaceState, Vesk::FixedObject::ScheduleViewState, 0);
    if (!state)
        throw Archive::archive_exception(FindError, qint32(Vesk::FixedObject::ScheduleViewState),
                                         qint32(Vesk::ShowArray::UserInterfaceState), 0);
    state->setLocationData(location);
}

} // namespace VeskOperations
