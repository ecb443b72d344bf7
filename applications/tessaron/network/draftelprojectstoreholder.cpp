/*
 * Holds two stores behind one lock: the current one, which serves the calls, and a pending one
 * that waits to replace it. setPending() puts a store in waiting, replaceEntry() makes it current
 * and closes the old one, and deleteEntry() closes the current one. The remaining methods fetch
 * the current store and forward to it, with a fixed answer when there is none.
 */
#include "draftelprojectstoreholder.h"

#include "draftelprojectstore.h"
#include "messagehandler.h"

#include <QCoreApplication>
#include <QMutexLocker>

#include <utility>

DraftelProjectStoreHolder::DraftelProjectStoreHolder() = default;

DraftelProjectStoreHolder::~DraftelProjectStoreHolder() = default;

// The holder keeps ownership: the pointer is good until replaceEntry() or deleteEntry() destroys
// that store.
DraftelProjectStore *DraftelProjectStoreHolder::current() const
{
    QMutexLocker locker(&m_lock);
    return m_current.get();
}

DraftelProjectStore *DraftelProjectStoreHolder::pending() const
{
    QMutexLocker locker(&m_lock);
    return m_pending.get();
}

void DraftelProjectStoreHolder::setPending(std::unique_ptr<DraftelProjectStore> store)
{
    // Declared outside the locked block, so that a pending store being replaced is destroyed after
    // the lock is released.
    std::unique_ptr<DraftelProjectStore> old;
    {
        QMutexLocker locker(&m_lock);
        old = std::exchange(m_pending, std::move(store));
    }
}

bool DraftelProjectStoreHolder::replaceEntry(ProgressReporter *, MessageHandler &messages)
{
    std::unique_ptr<DraftelProjectStore> old;
    DraftelProjectStore *store = nullptr;
    {
        QMutexLocker locker(&m_lock);
        // Moving from m_pending leaves it null, so a store becomes current once. With nothing
        // pending, the current store is still closed and the result is false.
        old = std::exchange(m_current, std::move(m_pending));
        store = m_current.get();
    }
    // The same location opened again: its projects were extracted into the same folders.
    if (old && store)
        old->leaveSharedFoldersTo(*store);
    // Closed outside the lock: closing the old projects takes the store's own lock.
    old.reset();
    // The new store stays current even when its common folder cannot be prepared.
    return store && store->prepareCommonFolder(messages);
}

void DraftelProjectStoreHolder::deleteEntry()
{
    // Destroyed at the end of the method, after the lock is released; a pending store is left
    // waiting.
    std::unique_ptr<DraftelProjectStore> old;
    {
        QMutexLocker locker(&m_lock);
        old = std::move(m_current);
    }
}

qint32 DraftelProjectStoreHolder::loadProject(const QString &path, ProgressReporter *progress,
                                              MessageHandler &messages)
{
    DraftelProjectStore *store = current();
    if (!store) {
        messages.message(QCoreApplication::translate("DraftelProjectStore", "Failed to open %1").arg(path));
        // The same value projectIndex() gives for a project that is not open.
        return -1;
    }
    return store->loadProject(path, progress, messages);
}

bool DraftelProjectStoreHolder::unloadProject(qint32 database)
{
    DraftelProjectStore *store = current();
    // Without a store nothing is open, which counts as unloaded.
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
