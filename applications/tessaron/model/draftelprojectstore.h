#pragma once

#include "model/draftelprojectstoreholder.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QUuid>

#include <memory>
#include <mutex>

class DraftelProjectWatcher;
class MessageHandler;
class ProgressReporter;

// The imported controller projects of one open location, and the folders of its sync data.
//
// Owns, below the location's sync root R: R/draftel_projects/{uuid}, each loaded project
// extracted from its file (its database folder "archive.tolm"), and R/content, the sync server's
// document root, with R/content/common and R/content/{uuid}/<controller id>/. Each loaded project
// is a database of its own, indexed by its uuid both ways, and its file is watched.
//
// Callers reach the location's store through instance() (the holder); loadProject() and
// unloadProject() are the entry points, the destructor closes every project it still holds.
//
// Threads: loading, unloading and the destructor run on the GUI thread. The paths and
// projectIndex() are also read by the playlist builder's workers and the sync server's threads;
// the root never changes, and m_lock guards the index.
class DraftelProjectStore
{
public:
    explicit DraftelProjectStore(const QString &root);
    ~DraftelProjectStore();

    DraftelProjectStore(const DraftelProjectStore &) = delete;
    DraftelProjectStore &operator=(const DraftelProjectStore &) = delete;

    static DraftelProjectStoreHolder *instance();

    QString root() const { return m_root; }
    QString contentPath() const;
    QString commonPath() const;
    // With a trailing "/"; controllerId -1 names the project's own folder R/content/{uuid}/.
    QString controllerPath(const QUuid &projectUuid, qint32 controllerId) const;
    QString workingPath(const QUuid &projectUuid) const;

    // Extracts, loads, upgrades and indexes the project file; returns its database or -1, with
    // the reason given to messages. A failed load leaves no database and no working folder.
    qint32 loadProject(const QString &path, ProgressReporter *progress, MessageHandler &messages);
    // True when the database is not loaded here or closed with its working folder removed.
    bool unloadProject(qint32 database);
    // Releases the database, stops watching its file and removes its working folder; false when
    // the database could not be released or the folder not removed.
    bool closeProject(qint32 database, const QUuid &projectUuid);

    // The successor (the next store of the same location) extracted some of this store's projects
    // into the same working folders: closing them here must leave those folders to it.
    void leaveSharedFoldersTo(const DraftelProjectStore &successor);
    // Another instance broke the lock of the working folder below the root and uses it now:
    // closing a project here leaves its folder, which is that instance's copy.
    void leaveAllFolders() { m_leaveAll = true; }

    // Empties R/content/common and starts the watcher once the folder is there again.
    bool prepareCommonFolder(MessageHandler &messages);

    // The database the project is loaded under, or -1.
    qint32 projectIndex(const QUuid &projectUuid) const;
    QUuid projectUuid(qint32 database) const;

    // Indexes a database that was opened elsewhere, or drops it from the index without closing it.
    void registerProject(const QUuid &projectUuid, qint32 databaseNumber);
    void forgetProject(qint32 databaseNumber);

    DraftelProjectWatcher &watcher() { return *m_watcher; }

private:
    void addToIndex(const QUuid &projectUuid, qint32 database);
    // A folder per controller of the database; on failure none of those it made stays.
    bool makeControllerFolders(const QUuid &projectUuid, qint32 database, MessageHandler &messages);

    const QString m_root;
    std::unique_ptr<DraftelProjectWatcher> m_watcher;
    mutable std::mutex m_lock;
    QHash<QUuid, qint32> m_databases;
    QHash<qint32, QUuid> m_uuids;
    QSet<QUuid> m_foldersLeft;
    bool m_leaveAll = false;
};
