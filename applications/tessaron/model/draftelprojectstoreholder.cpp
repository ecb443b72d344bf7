#include "model/draftelprojectstoreholder.h"

#include "model/concatenatingmessagehandler.h"
#include "model/draftelprojectstore.h"
#include "model/messagehandler.h"
#include "model/project.h"
#include "model/projectoperations.h"
#include "model/resourcemanager.h"
#include "model/resourcereference.h"
#include "model/showdatabaselayout.h"

#include "archive/archive_exception.h"
#include "archive/database.h"
#include "archive/databases.h"
#include "archive/editing.h"
#include "archive/edittransaction.h"
#include "archive/objectaccess.h"
#include "archive/objectiterator.h"
#include "files/scopedprogressstage.h"
#include "utils/messageprompt.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <map>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace {

// The store's texts, for the helpers here, which lupdate cannot place.
struct StoreText
{
    Q_DECLARE_TR_FUNCTIONS(DraftelProjectStore)
};

// What the opening of one location carries from one reference to the next.
struct LocationOpening
{
    int showDatabase;
    QString locationFilePath;
    DraftelProjectStore &store;
    ProgressReporter *progress;
    MessageHandler &messages;
    // The folder the last located project was found in.
    QString searchFolder;
    // The first reference to each project met so far.
    std::map<QUuid, Archive::ObjectId> firstReferences;
    // The projects a later reference of the location was folded into.
    QStringList folded;
    // Content instances a newer revision moved to keep them inside their panorama.
    QStringList moved;
    // Whether a reference was changed (located, revised or folded).
    bool edited = false;
};

Vesk::ResourceManager *editResourceStore(int showDatabase)
{
    const Archive::ObjectPtr<Vesk::ResourceManager> store =
        Archive::editObject(Vesk::ShowArray::UsageTracker, Vesk::FixedObject::ResourceManager, showDatabase);
    return store.get();
}

// Loads the reference's project into the new store, locating its file when it is gone and
// bringing the reference up to the file's revision; false when the location cannot open.
bool loadReference(LocationOpening &opening, Archive::ObjectId projectId)
{
    const Archive::ObjectPtr<Vesk::Project> reference =
        Archive::findObjectInContext(Vesk::ShowArray::Project, projectId, opening.showDatabase);
    Vesk::ResourceManager *resources = editResourceStore(opening.showDatabase);
    if (!reference || !resources)
        return false;
    QString path = resources->fileName(reference->resourceUuid());
    ProjectHeader header;
    // One message naming the file, with every reason given for it.
    ConcatenatingMessageHandler reasons;
    const auto refuse = [&] {
        const QString why = reasons.join(QLatin1Char('\n'));
        const QString failure = StoreText::tr("Failed to load %1").arg(path);
        opening.messages.message(why.isEmpty() ? failure : failure + QLatin1Char('\n') + why);
        return false;
    };
    if (!path.isEmpty() && QFileInfo(path).isFile()) {
        QFile file(path);
        header = VeskOperations::readProjectHeader(file, reasons);
        if (header.projectUuid.isNull())
            return refuse();
        if (header.projectUuid != reference->projectUuid()) {
            opening.messages.message(StoreText::tr("The project at %1 doesn't match the expected project").arg(path));
            return false;
        }
    } else {
        const QString stored = reference->path().isEmpty() ? path : reference->path();
        path = VeskOperations::locateProject(nullptr, opening.locationFilePath, stored,
                                             reference->projectUuid(), opening.searchFolder, header);
        if (path.isEmpty())
            return false;
        const Archive::ObjectPtr<Vesk::Project> edited =
            Archive::editObject(Vesk::ShowArray::Project, projectId, opening.showDatabase);
        const QUuid uuid = resources->uuidForFile(path);
        // The use of the file moves with the reference.
        resources->setUsage(edited->resourceUuid(), Vesk::ProjectFileResource, false);
        resources->setUsage(uuid, Vesk::ProjectFileResource, true);
        edited->setPath(path);
        edited->setResourceUuid(uuid);
        opening.searchFolder = QFileInfo(path).absolutePath();
        opening.edited = true;
    }

    const qint32 database = opening.store.loadProject(path, opening.progress, reasons);
    if (database == -1)
        return refuse();
    if (quint32(header.revision) != reference->revision()) {
        const Archive::ObjectPtr<Vesk::Project> edited =
            Archive::editObject(Vesk::ShowArray::Project, projectId, opening.showDatabase);
        edited->setRevision(quint32(header.revision));
        opening.edited = true;
        edited->setName(VeskOperations::projectName(database));
        const Vesk::Project::Snapshot snapshot = VeskOperations::projectSnapshot(database);
        const VeskOperations::ChangeMap changes = VeskOperations::compareProjectSnapshots(edited->snapshot(), snapshot);
        if (!changes.empty())
            VeskOperations::removeStaleReferences(qint32(projectId), database, changes, opening.showDatabase);
        opening.moved += VeskOperations::followContentSizes(qint32(projectId), database, opening.showDatabase);
        Archive::ObjectPtr<Vesk::Project>(Archive::editObject(Vesk::ShowArray::Project, projectId,
                                                              opening.showDatabase))
            ->setSnapshot(snapshot);
    }
    return true;
}

// A second reference to a project the opening has met already (a location saved while an update
// had left its project unloaded) would load it twice: it is folded into the first. True when the
// reference was folded.
bool foldRepeatedReference(LocationOpening &opening, Archive::ObjectId projectId)
{
    const Archive::ObjectPtr<Vesk::Project> reference =
        Archive::findObjectInContext(Vesk::ShowArray::Project, projectId, opening.showDatabase);
    if (!reference)
        return false;
    const auto [first, isNew] = opening.firstReferences.emplace(reference->projectUuid(), projectId);
    if (isNew)
        return false;
    const QString name = reference->name().isEmpty() ? reference->path() : reference->name();
    VeskOperations::foldProjectReference(projectId, first->second, opening.showDatabase);
    opening.edited = true;
    if (!opening.folded.contains(name))
        opening.folded.append(name);
    return true;
}

} // namespace

DraftelProjectStoreHolder::DraftelProjectStoreHolder() = default;

DraftelProjectStoreHolder::~DraftelProjectStoreHolder() = default;

DraftelProjectStore *DraftelProjectStoreHolder::current() const
{
    std::lock_guard<std::mutex> locker(m_lock);
    return m_current.get();
}

DraftelProjectStore *DraftelProjectStoreHolder::pending() const
{
    std::lock_guard<std::mutex> locker(m_lock);
    return m_pending.get();
}

void DraftelProjectStoreHolder::setPending(std::unique_ptr<DraftelProjectStore> store)
{
    std::unique_ptr<DraftelProjectStore> old;
    {
        std::lock_guard<std::mutex> locker(m_lock);
        old = std::exchange(m_pending, std::move(store));
    }
}

bool DraftelProjectStoreHolder::replaceEntry(ProgressReporter *, MessageHandler &messages)
{
    std::unique_ptr<DraftelProjectStore> old;
    DraftelProjectStore *store = nullptr;
    {
        std::lock_guard<std::mutex> locker(m_lock);
        old = std::exchange(m_current, std::move(m_pending));
        store = m_current.get();
    }
    // The same location opened again: its projects were extracted into the same folders.
    if (old && store)
        old->leaveSharedFoldersTo(*store);
    // Closed outside the lock: closing the old projects takes the store's own lock.
    old.reset();
    return store && store->prepareCommonFolder(messages);
}

void DraftelProjectStoreHolder::deleteEntry()
{
    std::unique_ptr<DraftelProjectStore> old;
    {
        std::lock_guard<std::mutex> locker(m_lock);
        old = std::move(m_current);
    }
}

void DraftelProjectStoreHolder::leaveFolders()
{
    std::lock_guard<std::mutex> locker(m_lock);
    if (m_current)
        m_current->leaveAllFolders();
}

void DraftelProjectStoreHolder::abandonPending()
{
    std::unique_ptr<DraftelProjectStore> old;
    {
        std::lock_guard<std::mutex> locker(m_lock);
        old = std::move(m_pending);
    }
    if (old)
        old->leaveAllFolders();
}

bool DraftelProjectStoreHolder::loadProjectsOfLocation(int showDatabase, const QString &locationFilePath,
                                                       const QString &root, ProgressReporter *progress,
                                                       MessageHandler &messages, bool *edited)
{
    if (edited)
        *edited = false;
    auto store = std::make_unique<DraftelProjectStore>(root);
    std::vector<Archive::ObjectId> references;
    Archive::ObjectIterator it = Archive::objectIterator(Vesk::ShowArray::Project, showDatabase);
    while (it.next())
        references.push_back(it.current()->objectId());

    if (!references.empty()) {
        ScopedProgressStage stage(progress, qint64(references.size()));
        // Inside the open of a location the references change with the rest of the open, in its
        // edit context; a second context on the same database would be refused.
        std::optional<Archive::EditTransaction> transaction;
        if (!Archive::database(showDatabase)->hasContext())
            transaction.emplace(showDatabase);
        LocationOpening opening{showDatabase, locationFilePath, *store, progress, messages, QString()};
        try {
            for (const Archive::ObjectId id : references) {
                if (!foldRepeatedReference(opening, id) && !loadReference(opening, id))
                    return false;
                stage.advance();
            }
            if (transaction)
                transaction->commit();
            if (edited)
                *edited = opening.edited;
            if (!opening.folded.isEmpty())
                messages.message(StoreText::tr("The location referred to the same project more than once: %1. The "
                                               "references were merged into one; save the location to keep the "
                                               "change.")
                                     .arg(opening.folded.join(QStringLiteral(", "))));
            // A notice, not a failure of the open: the box of the open's handler reads as an error.
            if (!opening.moved.isEmpty())
                MessagePrompt::show(nullptr, MessagePrompt::Icon::Information, StoreText::tr("Content moved"),
                                    StoreText::tr("A newer revision of a project made some content larger. It was "
                                                  "moved to stay inside its panorama; save the location to keep the "
                                                  "change."),
                                    opening.moved.join(QLatin1Char('\n')));
        } catch (const Archive::archive_exception &error) {
            // A damaged location: the opening fails with the store's own text, and keeps nothing.
            messages.message(QString::fromUtf8(error.what()));
            return false;
        }
    }
    setPending(std::move(store));
    return true;
}

qint32 DraftelProjectStoreHolder::loadProject(const QString &path, ProgressReporter *progress,
                                              MessageHandler &messages)
{
    DraftelProjectStore *store = current();
    if (!store) {
        messages.message(QCoreApplication::translate("DraftelProjectStore", "Failed to open %1").arg(path));
        return -1;
    }
    return store->loadProject(path, progress, messages);
}

bool DraftelProjectStoreHolder::unloadProject(qint32 database)
{
    DraftelProjectStore *store = current();
    return !store || store->unloadProject(database);
}

qint32 DraftelProjectStoreHolder::projectIndex(const QUuid &projectUuid) const
{
    const DraftelProjectStore *store = current();
    return store ? store->projectIndex(projectUuid) : -1;
}

QString DraftelProjectStoreHolder::contentPath() const
{
    const DraftelProjectStore *store = current();
    return store ? store->contentPath() : QString();
}

QString DraftelProjectStoreHolder::commonPath() const
{
    const DraftelProjectStore *store = current();
    return store ? store->commonPath() : QString();
}

QString DraftelProjectStoreHolder::controllerPath(const QUuid &projectUuid, qint32 controllerId) const
{
    const DraftelProjectStore *store = current();
    return store ? store->controllerPath(projectUuid, controllerId) : QString();
}

QString DraftelProjectStoreHolder::workingPath(const QUuid &projectUuid) const
{
    const DraftelProjectStore *store = current();
    return store ? store->workingPath(projectUuid) : QString();
}

void DraftelProjectStoreHolder::registerProject(const QUuid &projectUuid, qint32 databaseNumber)
{
    if (DraftelProjectStore *store = current())
        store->registerProject(projectUuid, databaseNumber);
}

void DraftelProjectStoreHolder::forgetProject(qint32 databaseNumber)
{
    if (DraftelProjectStore *store = current())
        store->forgetProject(databaseNumber);
}
