#pragma once

#include "archive/editcontext.h"
#include "archive/objectptr.h"
#include "archive/recursivelock.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUuid>

#include <atomic>
#include <functional>
#include <vector>

class ArchiveArray;
struct ArrayLayout;
struct DatabaseInfo;

namespace Archive {

struct LoadParameters;

// One open object database: numbered arrays of stored objects built from a layout table, the
// per-thread edit contexts, the commit, and the modified flag with the auto-save timers.
//
// All changes go through an edit context: beginContext, then addObject, editObject,
// removeObject, replaceObject and restoreObject, then commitContext or abortContext (or the
// scoped EditTransaction and performEdit). A commit validates the whole context against the
// slots' sequence numbers, applies it as one unit, and then delivers the change signals
// synchronously on the committing thread. Committed objects are never changed in place.
//
// Four recursive locks, always taken in this order: context (edit contexts, views, id
// allocation; held by every edit and by a commit until delivery starts), structure (a commit
// against saving and auto-save), notification (held while change signals are delivered; the
// thread holding it may not edit and reads in context see committed data there) and data (the
// committed slots; readers hold it for one slot copy, listeners among them). A commit releases
// the data lock before it takes the notification lock.
//
// On disk a database is one archive stream file or, in the folder form, an index file and per
// array one stream file or a folder of part files, each binary or text. An ordinary save
// rewrites only the arrays and part files whose objects changed. Every file of a save is written
// under a hidden name (".<name>.saving") beside the one it replaces and renamed in place, the
// index last, only once all are written, so a save that fails or is cancelled leaves the last
// saved database as it was. Loads report progress through LoadParameters::progress, saves
// through the thread's SaveProgressScope.
//
// Callers reach databases through the registry functions (databases.h) by id; 0 names the
// default database.
class Database : public QObject
{
    Q_OBJECT

public:
    using AfterCommitHook = std::function<void(qint32 databaseId)>;

    Database();
    ~Database() override;

    // Builds the arrays from a layout table and takes over the identity and storage settings.
    void initialise(const DatabaseInfo &info, const ArrayLayout *layout, qint32 databaseId);
    // Deletes the arrays; the database can no longer be used.
    void deinitialise();
    bool isInitialised() const { return m_initialised; }

    qint32 databaseId() const { return m_databaseId; }
    const QString &applicationName() const { return m_applicationName; }

    // The array of an id; error 8 when the database has none.
    ArchiveArray *array(ArrayId arrayId) const;
    // Array ids in layout order; every walk over all arrays goes in this order.
    const std::vector<ArrayId> &arrayOrder() const { return m_arrayOrder; }

    // Empties every array, forgets path and uuid, and leaves the database not modified.
    void clear();

    QUuid uuid() const { return m_uuid; }
    // Sets the uuid, marks the database modified and requests the auto-save timer.
    void setUuid(const QUuid &uuid);
    QUuid instanceUuid() const { return m_instanceUuid; }
    QString path() const { return m_path; }
    QByteArray header() const { return m_header; }
    qint32 formatVersion() const { return m_formatVersion; }
    bool isSingleStreamFile() const { return m_singleStreamFile; }
    bool isBinary() const { return m_binary; }
    const QString &binarySuffix() const { return m_binarySuffix; }
    const QString &textSuffix() const { return m_textSuffix; }
    const QString &indexFileName() const { return m_indexFileName; }

    bool isModified() const { return m_modified.load(); }
    void setModified(bool modified) { m_modified.store(modified); }

    qint32 autoSaveDelay() const { return m_autoSaveDelay; }
    qint32 maximumAutoSaveDelay() const { return m_maximumAutoSaveDelay; }
    // Qt timer ids, 0 when not running.
    int delayTimerId() const { return m_delayTimerId; }
    int maximumTimerId() const { return m_maximumTimerId; }

    void setAfterCommitHook(AfterCommitHook hook);
    // Times the delivery of change signals, in microseconds: a delivery over 5 ms is reported in
    // the debug output. Tests put in a clock their listeners move.
    using MicrosecondClock = uint64_t (*)();
    void setDeliveryClock(MicrosecondClock clock);

    // Database files (defined with the file code).
    void load(LoadParameters &parameters);
    void save(bool force, bool newInstanceUuid);
    void saveAs(const QString &path, quint16 formatVersion, int format, int form, const QUuid &uuid);
    void saveArray(ArrayId arrayId, const QString &folder);

    // Edit contexts. All of these refuse with error 15 on the thread delivering this
    // database's change signals, and without an open context with error 14.
    void beginContext();
    // objectId -1 lets the array pick; on return it holds the id.
    void addObject(ArrayId arrayId, ObjectId &objectId, const ObjectPtr<> &object);
    // The writable version in the calling thread's context (the same clone on every call), or
    // null when there is no such object.
    ObjectPtr<> editObject(ArrayId arrayId, ObjectId objectId);
    void removeObject(ArrayId arrayId, const ObjectPtr<> &object);
    void replaceObject(ArrayId arrayId, ObjectId objectId, quint32 expectedSequence, const ObjectPtr<> &object);
    // The object carries its own id. expectedSequence: its number when it was removed, or -1.
    void restoreObject(ArrayId arrayId, quint32 expectedSequence, const ObjectPtr<> &object);
    void commitContext();
    void abortContext();
    bool hasContext() const;

    // Whether the calling thread is delivering this database's change signals.
    bool isNotifyingThread() const { return m_notificationLock.isHeldByCurrentThread(); }
    // Throws error 15 on the notifying thread, naming the array and object of the call.
    void refuseOnNotifyingThread(ArrayId arrayId = NoArray, ObjectId objectId = NoObject) const;

    // The calling thread's open context, null without one.
    const EditContext *currentContext() const;

    RecursiveLock &contextLock() { return m_contextLock; }
    RecursiveLock &structureLock() { return m_structureLock; }
    RecursiveLock &dataLock() { return m_dataLock; }
    RecursiveLock &notificationLock() { return m_notificationLock; }

    // Holds all four locks in their order, for loading and clearing. It first waits for a
    // delivery in progress to end, so that a listener reading committed data cannot be left
    // waiting for the data lock while this holds it.
    class AllLocks
    {
    public:
        explicit AllLocks(Database &database);
        ~AllLocks();
        AllLocks(const AllLocks &) = delete;
        AllLocks &operator=(const AllLocks &) = delete;

    private:
        Database &m_database;
    };

Q_SIGNALS:
    void requestAutoSaveTimer();

public Q_SLOTS:
    void startAutoSaveTimer();

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    EditContext *context() const;
    EditContext &requireContext(ArrayId arrayId = NoArray, ObjectId objectId = NoObject) const;
    void dropContext();
    // Both passes of the commit; returns whether any change touched a persistent array.
    bool validateAndApply(EditContext &context, quint32 commitTime);
    void giveBackIds(EditContext &context);
    ArchiveArray *arrayFor(ArrayId arrayId, ArchiveArray *previous, ArrayId previousId) const;

    bool m_initialised = false;
    qint32 m_databaseId = -1;
    QString m_applicationName;
    bool m_singleStreamFile = true;
    bool m_binary = false;
    QString m_binarySuffix;
    QString m_textSuffix;
    QString m_indexFileName;
    QUuid m_uuid;
    QUuid m_instanceUuid;
    qint32 m_formatVersion = 0;
    qint32 m_autoSaveDelay = 0x7fffffff;
    qint32 m_maximumAutoSaveDelay = 0x7fffffff;
    QString m_path;
    QByteArray m_header;
    RecursiveLock m_dataLock;
    RecursiveLock m_contextLock;
    RecursiveLock m_structureLock;
    RecursiveLock m_notificationLock;
    std::vector<std::unique_ptr<ArchiveArray>> m_arrays; // indexed by array id; null where the layout has none
    std::vector<ArrayId> m_arrayOrder;
    std::atomic<bool> m_modified{false};
    int m_delayTimerId = 0;
    int m_maximumTimerId = 0;
    // Keys the calling thread's edit context, which lives in thread-local storage.
    const quint64 m_serial;
    AfterCommitHook m_afterCommitHook;
    MicrosecondClock m_deliveryClock;
};

} // namespace Archive
