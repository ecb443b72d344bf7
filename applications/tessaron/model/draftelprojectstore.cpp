/*
 * Takes a project file through reading its header, extraction into a working folder, loading and
 * upgrading as a database, making the controller folders, and finally indexing and watching. A
 * failure on the way undoes the earlier steps. Closing runs backwards: the database is released
 * first, then the watch, the index entry and the folder go. Two hashes map uuid to database and
 * back under one lock that is not recursive, so members holding it must not call others that take
 * it.
 */
#include "model/draftelprojectstore.h"

#include "lx_objects/draftellayout.h"
#include "model/draftelprojectstoreholder.h"
#include "model/draftelprojectwatcher.h"

#include "lx_interface/interfaceregistry.h"
#include "lx_interface/themeapplier.h"
#include "lx_objects/importedprojectupgrade.h"
#include "lx_objects/iomodulemetatypes.h"
#include "lx_objects/lxobjectsregistry.h"
#include "model/messagehandler.h"
#include "model/projectoperations.h"

#include "archive/archive.h"
#include "archive/archive_exception.h"
#include "files/packagearchive.h"
#include "files/progressreporter.h"
#include "files/scopedprogressstage.h"
#include "streams/productconstants.h"
#include "streams/version_exception.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <exception>
#include <mutex>
#include <vector>

namespace {

// The store's texts, for its members and the helpers here, which lupdate cannot place.
struct StoreText
{
    Q_DECLARE_TR_FUNCTIONS(DraftelProjectStore)
};

QString uuidText(const QUuid &uuid)
{
    return uuid.toString(QUuid::WithBraces);
}

// The software version named by a too-new stream's header block.
QString requiredVersion(const version_exception &error)
{
    // The exception carries the raw header bytes, so the version is read from them without opening
    // the file again.
    QDataStream in(error.fileHeader());
    VersionStamp stamp;
    readVersionHeader(in, stamp);
    return stamp.version.toString();
}

// What a damaged project file is reported with, after what the store could not do.
QString damaged(const QString &failure, const QString &why)
{
    // The failure "Failed to open a" with the reason "bad data" gives "Failed to open a: The file
    // is damaged (bad data)."; an empty reason drops the brackets.
    const QString reason =
        why.isEmpty() ? StoreText::tr("The file is damaged.") : StoreText::tr("The file is damaged (%1).").arg(why);
    return failure + QStringLiteral(": ") + reason;
}

// A fresh, empty working folder for the project.
bool makeEmptyFolder(const QString &working, const QUuid &uuid, MessageHandler &messages)
{
    // Files from an earlier extraction must not mix with the new ones, so an old folder is removed
    // whole before it is made again.
    QDir folder(working);
    if (folder.exists() && !folder.removeRecursively()) {
        messages.message(StoreText::tr("Failed to clean the working folder %1").arg(uuidText(uuid)));
        return false;
    }
    if (!QDir().mkpath(working)) {
        messages.message(StoreText::tr("Failed to create the working folder %1").arg(uuidText(uuid)));
        return false;
    }
    return true;
}

// Extracts the archive that follows the header on the same device.
bool extractProject(QFile &file, const QString &working, ProgressReporter *progress, MessageHandler &messages)
{
    PackageArchive archive;
    archive.setProgress(progress);
    if (!archive.open(PackageArchive::Mode::Read, &file, PackageArchive::Format::TarGzip)) {
        messages.message(damaged(StoreText::tr("Failed to extract the project contents"), archive.errorString()));
        return false;
    }
    if (!archive.extractAll(QFileInfo(working).absoluteFilePath())) {
        messages.message(damaged(StoreText::tr("Failed to read the project contents"), archive.errorString()));
        return false;
    }
    return true;
}

// Loads, finishes and upgrades the extracted database in one transaction; -1 on failure.
qint32 openProjectDatabase(const QString &path, const QString &working, ProgressReporter *progress,
                           MessageHandler &messages)
{
    // A notice arrives with two texts; the first is dropped and the second passed on.
    const ImportedProjectUpgrade::MessageHandler notices = [&messages](const QString &, const QString &text) {
        messages.message(text);
    };
    // Exceptions are turned into messages here, so loadProject only has to test for -1. The
    // std::exception handler comes last because it would otherwise catch the more specific types
    // derived from it.
    try {
        return ImportedProjectUpgrade::openImportedProject(working + QStringLiteral("/archive.tolm"), notices,
                                                           progress);
    } catch (const version_exception &error) {
        messages.message(StoreText::tr("The project %1 was saved in a newer version of %2. You must use version %3 or "
                                       "later to open it.")
                             .arg(path, Product::authoringToolName(), requiredVersion(error)));
    } catch (const Archive::archive_exception &error) {
        messages.message(damaged(StoreText::tr("Failed to open %1").arg(path), Archive::errorText(error.code())));
    } catch (const std::exception &error) {
        messages.message(damaged(StoreText::tr("Failed to open %1").arg(path), QString::fromUtf8(error.what())));
    }
    return -1;
}

} // namespace

DraftelProjectStore::DraftelProjectStore(const QString &root)
    : m_root(root)
    , m_watcher(std::make_unique<DraftelProjectWatcher>())
{
}

DraftelProjectStore::~DraftelProjectStore()
{
    // A copy is walked because closeProject() ends in forgetProject(), which takes m_lock itself
    // and erases from m_uuids. Holding the lock over the loop would deadlock, and walking the
    // member would invalidate the iterator.
    QHash<qint32, QUuid> projects;
    {
        std::lock_guard<std::mutex> locker(m_lock);
        projects = m_uuids;
    }
    for (auto it = projects.cbegin(); it != projects.cend(); ++it)
        closeProject(it.key(), it.value());
}

DraftelProjectStoreHolder *DraftelProjectStore::instance()
{
    // The initialiser runs once even when several threads call at the same time, so the
    // registrations are complete before any caller gets the holder. Being a plain pointer, the
    // holder is not destroyed along with the statics at exit.
    static DraftelProjectStoreHolder *holder = [] {
        // Project records hold these in their QVariant maps: registered before any is streamed.
        registerInterfaceMetaTypes();
        registerIoModuleMetaTypes();
        registerLxObjectClasses();
        registerInterfaceClasses();
        return new DraftelProjectStoreHolder;
    }();
    return holder;
}

QString DraftelProjectStore::contentPath() const
{
    return m_root + QStringLiteral("/content");
}

QString DraftelProjectStore::commonPath() const
{
    return contentPath() + QStringLiteral("/common");
}

QString DraftelProjectStore::controllerPath(const QUuid &projectUuid, qint32 controllerId) const
{
    // Controller 5 gives root/content/{uuid}/5/, and -1 stops at root/content/{uuid}/.
    QString path = contentPath() + QLatin1Char('/') + uuidText(projectUuid) + QLatin1Char('/');
    if (controllerId != -1)
        path += QString::number(controllerId) + QLatin1Char('/');
    return path;
}

QString DraftelProjectStore::workingPath(const QUuid &projectUuid) const
{
    return m_root + QStringLiteral("/draftel_projects/") + uuidText(projectUuid);
}

qint32 DraftelProjectStore::loadProject(const QString &path, ProgressReporter *progress, MessageHandler &messages)
{
    QFile file(path);
    // The same file object goes on to extractProject(), which reads the archive after the header,
    // so it must not be closed or reopened in between.
    const QUuid uuid = VeskOperations::readProjectHeader(file, messages).projectUuid;
    if (uuid.isNull()) {
        messages.message(StoreText::tr("Failed to open %1").arg(path));
        return -1;
    }
    // A second load of the same project would take the first one's working folder from under it.
    if (projectIndex(uuid) != -1) {
        messages.message(StoreText::tr("The project %1 is already open").arg(path));
        return -1;
    }
    const QString working = workingPath(uuid);
    if (!makeEmptyFolder(working, uuid, messages))
        return -1;

    // Extraction, then loading.
    ScopedProgressStage stages(progress, std::vector<qint64>{1, 10});
    const bool extracted = extractProject(file, working, progress, messages);
    // Loading works on the extracted folder, so the project file is no longer needed open.
    file.close();
    stages.advance();
    const qint32 database = extracted ? openProjectDatabase(path, working, progress, messages) : -1;
    if (database == -1 || !makeControllerFolders(uuid, database, messages)) {
        // The database is released before its folder is removed, since its files lie inside that
        // folder.
        if (database != -1)
            Archive::deleteDatabase(database);
        QDir(working).removeRecursively();
        return -1;
    }
    // Indexed and watched only after every step that can fail, so the failure path above has no
    // entry or watch to take back.
    addToIndex(uuid, database);
    m_watcher->watch(database, path);
    return database;
}

bool DraftelProjectStore::makeControllerFolders(const QUuid &projectUuid, qint32 database, MessageHandler &messages)
{
    const QString projectFolder = controllerPath(projectUuid, -1);
    // Noted before the loop because mkpath() also creates the project folder; a rollback may
    // remove that folder only if this call made it.
    const bool hadProjectFolder = QFileInfo::exists(projectFolder);
    std::vector<QString> made;
    Archive::ObjectIterator controllers = Archive::objectIterator(DraftelArray::Controller, database);
    while (controllers.next()) {
        const QString folder = controllerPath(projectUuid, qint32(controllers.current()->objectId()));
        // A folder that is already there keeps its contents and stays out of the rollback list.
        if (QFileInfo::exists(folder))
            continue;
        if (!QDir().mkpath(folder)) {
            messages.message(StoreText::tr("Failed to create the controller folder"));
            // rmdir() removes only empty folders. If folder 3 existed, 7 was made and 9 fails, 7
            // is removed and 3 stays.
            for (const QString &path : made)
                QDir().rmdir(path);
            if (!hadProjectFolder)
                QDir().rmdir(projectFolder);
            return false;
        }
        made.push_back(folder);
    }
    return true;
}

bool DraftelProjectStore::unloadProject(qint32 database)
{
    const QUuid uuid = projectUuid(database);
    // A null uuid means the database is not in the index, which counts as already unloaded.
    if (uuid.isNull())
        return true;
    return closeProject(database, uuid);
}

bool DraftelProjectStore::closeProject(qint32 database, const QUuid &projectUuid)
{
    try {
        // Comes first because it can fail: on an exception the watch, the index entry and the
        // folder are all still in place.
        Archive::deleteDatabase(database);
    } catch (const Archive::archive_exception &) {
        return false;
    }
    m_watcher->unwatch(database);
    // The database is gone whatever becomes of its folder: the entry must not name it any more.
    forgetProject(database);
    // The folder now belongs to another store or instance, so leaving it counts as success.
    if (m_leaveAll || m_foldersLeft.contains(projectUuid))
        return true;
    return QDir(workingPath(projectUuid)).removeRecursively();
}

void DraftelProjectStore::leaveSharedFoldersTo(const DraftelProjectStore &successor)
{
    // Stores with different roots share no folders. Ruling out this store itself also keeps
    // projectIndex() below from locking the same mutex twice.
    if (&successor == this || QDir(successor.root()) != QDir(m_root))
        return;
    std::lock_guard<std::mutex> locker(m_lock);
    // Only projects loaded in both stores are marked; the folders of the others are still removed
    // on closing. This has to run before the old store is destroyed, as its destructor reads the
    // marks.
    for (auto it = m_databases.cbegin(); it != m_databases.cend(); ++it) {
        if (successor.projectIndex(it.key()) != -1)
            m_foldersLeft.insert(it.key());
    }
}

// The holder calls this after closing the store it replaced, so a store of the same location
// starts with an empty common folder.
bool DraftelProjectStore::prepareCommonFolder(MessageHandler &messages)
{
    QDir common(commonPath());
    if (common.exists() && !common.removeRecursively()) {
        messages.message(StoreText::tr("Failed to clean the common folder"));
        return false;
    }
    if (!QDir().mkpath(commonPath())) {
        messages.message(StoreText::tr("Failed to create the common folder"));
        return false;
    }
    m_watcher->start();
    return true;
}

qint32 DraftelProjectStore::projectIndex(const QUuid &projectUuid) const
{
    std::lock_guard<std::mutex> locker(m_lock);
    return m_databases.value(projectUuid, -1);
}

QUuid DraftelProjectStore::projectUuid(qint32 database) const
{
    std::lock_guard<std::mutex> locker(m_lock);
    // Gives a null uuid for a database that is not indexed, which unloadProject() relies on.
    return m_uuids.value(database);
}

void DraftelProjectStore::registerProject(const QUuid &projectUuid, qint32 databaseNumber)
{
    // The store closes this database like one it loaded, in its destructor too, but does not watch
    // a file for it.
    addToIndex(projectUuid, databaseNumber);
}

void DraftelProjectStore::forgetProject(qint32 databaseNumber)
{
    std::lock_guard<std::mutex> locker(m_lock);
    const auto it = m_uuids.find(databaseNumber);
    if (it == m_uuids.end())
        return;
    // The uuid is read through the iterator, so this must come before the erase.
    m_databases.remove(it.value());
    m_uuids.erase(it);
}

void DraftelProjectStore::addToIndex(const QUuid &projectUuid, qint32 database)
{
    std::lock_guard<std::mutex> locker(m_lock);
    // Both sides stay unique: an entry sharing either side goes.
    m_uuids.remove(m_databases.value(projectUuid, -1));
    // With A at 1 and B at 2, adding A at 2 drops the entry for 1 above and B here, leaving just A
    // and 2. For values not yet indexed, the lookups give -1 and a null uuid, and nothing is
    // removed.
    m_databases.remove(m_uuids.value(database));
    m_databases.insert(projectUuid, database);
    m_uuids.insert(database, projectUuid);
}
