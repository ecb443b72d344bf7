#pragma once

#include <QString>
#include <QUuid>

#include <memory>
#include <mutex>

class DraftelProjectStore;
class MessageHandler;
class ProgressReporter;

// The two slots of DraftelProjectStore::instance(): the current store, which the rest of the
// program uses, and the pending one, which the opening of a location fills and replaceEntry()
// makes current once the whole location has opened. The operations below act on the current
// store; without one they find nothing.
//
// Slots change on the GUI thread only; m_lock makes reading them from the workers safe, and the
// application stops the workers that read a store before it replaces or deletes it.
class DraftelProjectStoreHolder
{
public:
    DraftelProjectStoreHolder();
    ~DraftelProjectStoreHolder();

    DraftelProjectStore *current() const;
    DraftelProjectStore *pending() const;
    // Replaces the pending store (deleting one that was pending).
    void setPending(std::unique_ptr<DraftelProjectStore> store);

    // Makes the pending store current, deletes the one that was, and prepares the new common folder.
    bool replaceEntry(ProgressReporter *progress, MessageHandler &messages);
    // Deletes the current store (the location closed).
    void deleteEntry();
    // The current location's working folder was taken over by another instance: its store
    // removes no folder of it from now on.
    void leaveFolders();
    // Deletes the pending store leaving its folders: the location's working folder was taken
    // over while it opened.
    void abandonPending();

    // Builds the store of a location whose show database is open, loading every project it refers
    // to (located when its file has moved), and makes it the pending store. The location's
    // references follow moved files and newer revisions in one committed edit, or in the calling
    // thread's edit context on that database when one is open (the open of a location). False,
    // with the reason given to messages, when a project cannot be loaded: then nothing is kept
    // and the current store stays. A later reference to a project met already is folded into the
    // first, and messages is told once of all that were. *edited (when given) says whether a
    // reference was located, brought to a newer revision or folded: the location has changed.
    bool loadProjectsOfLocation(int showDatabase, const QString &locationFilePath, const QString &root,
                                ProgressReporter *progress, MessageHandler &messages, bool *edited = nullptr);

    qint32 loadProject(const QString &path, ProgressReporter *progress, MessageHandler &messages);
    bool unloadProject(qint32 database);
    qint32 projectIndex(const QUuid &projectUuid) const;

    // Empty without a current store.
    QString contentPath() const;
    QString commonPath() const;
    QString controllerPath(const QUuid &projectUuid, qint32 controllerId) const;
    QString workingPath(const QUuid &projectUuid) const;

    void registerProject(const QUuid &projectUuid, qint32 databaseNumber);
    void forgetProject(qint32 databaseNumber);

private:
    mutable std::mutex m_lock;
    std::unique_ptr<DraftelProjectStore> m_current;
    std::unique_ptr<DraftelProjectStore> m_pending;
};
