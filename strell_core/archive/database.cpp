#include "archive/database.h"

#include "archive/archive_exception.h"
#include "archive/archivearray.h"
#include "archive/arraylayout.h"
#include "archive/databaseinfo.h"
#include "utils/debugoutput.h"
#include "utils/logdispatch.h"
#include "utils/timing.h"

#include <QTimerEvent>

#include <algorithm>
#include <unordered_map>

namespace Archive {

namespace {

std::atomic<quint64> g_nextSerial{1};

// Deliveries slower than this are reported: a tenth of a second is where a user sees the
// program stall, while one frame's time (16 ms) is what a view's ordinary refresh may take.
constexpr uint64_t SlowDeliveryMicroseconds = 100000;

// The open edit contexts of the calling thread, one per database at most, keyed by the
// database's serial (never reused, so a context left behind by a deleted database cannot be
// mistaken for one of a later database).
using ContextMap = std::unordered_map<quint64, EditContext>;

// The map is reached through a trivially destructible pointer: a database still registered when
// the program ends is destroyed after the main thread's thread-local objects, and must then find
// no map rather than a destroyed one.
thread_local ContextMap *t_contexts = nullptr;

struct ContextMapOwner
{
    ~ContextMapOwner()
    {
        delete t_contexts;
        t_contexts = nullptr;
    }
};
thread_local ContextMapOwner t_contextsOwner;

ContextMap &threadContexts()
{
    if (!t_contexts) {
        (void)&t_contextsOwner; // its destructor frees the map when the thread ends
        t_contexts = new ContextMap;
    }
    return *t_contexts;
}

quint32 commitTimeNow()
{
    return quint32(currentTimeMs() / 1000);
}

} // namespace

Database::Database()
    : m_serial(g_nextSerial.fetch_add(1))
    , m_deliveryClock(&microseconds)
{
}

Database::~Database()
{
    if (t_contexts)
        t_contexts->erase(m_serial);
    deinitialise();
}

void Database::initialise(const DatabaseInfo &info, const ArrayLayout *layout, qint32 databaseId)
{
    m_arrays.reserve(16);
    for (const ArrayLayout *row = layout; row && row->arrayId != -1; ++row) {
        if (row->arrayId < 0)
            continue;
        const auto index = size_t(row->arrayId);
        if (index < m_arrays.size() && m_arrays[index]) {
            // A repeated id would leave two arrays answering to one number; the first one holds.
            debugPrint("Database::initialise() array %d listed twice, ignored\n", int(row->arrayId));
            continue;
        }
        auto array = std::make_unique<ArchiveArray>(ArrayId(row->arrayId), row->capacity);
        array->setup(this, row->flags, row->name);
        if (index >= m_arrays.size())
            m_arrays.resize(index + 1);
        m_arrays[index] = std::move(array);
        m_arrayOrder.push_back(ArrayId(row->arrayId));
    }

    m_databaseId = databaseId;
    m_applicationName = info.applicationName;
    m_singleStreamFile = info.singleStreamFile;
    m_binary = info.binary;
    m_binarySuffix = info.binarySuffix;
    m_textSuffix = info.textSuffix;
    m_indexFileName = info.indexFileName;
    m_formatVersion = info.formatVersion;
    m_autoSaveDelay = info.autoSaveDelay;
    m_maximumAutoSaveDelay = info.maximumAutoSaveDelay;
    // Four times a very long delay is beyond any timer interval; that is no maximum at all.
    if (info.autoSaveDelay != DatabaseInfo::Never)
        m_maximumAutoSaveDelay = qint32(std::min<qint64>(
            std::max<qint64>(info.maximumAutoSaveDelay, qint64(info.autoSaveDelay) * 4), DatabaseInfo::Never));

    // Automatic connection: a request from a committing worker thread is queued to the thread
    // the database lives on, where its timers run.
    connect(this, &Database::requestAutoSaveTimer, this, &Database::startAutoSaveTimer);
    m_initialised = true;
}

void Database::deinitialise()
{
    m_arrays.clear();
    m_arrayOrder.clear();
    m_initialised = false;
}

ArchiveArray *Database::array(ArrayId arrayId) const
{
    if (arrayId >= m_arrays.size() || !m_arrays[arrayId])
        throw archive_exception(8, -1, qint32(arrayId), m_databaseId);
    return m_arrays[arrayId].get();
}

Database::AllLocks::AllLocks(Database &database)
    : m_database(database)
{
    m_database.m_contextLock.lock();
    m_database.m_structureLock.lock();
    // No new delivery can start while the context lock is held; this waits for one in progress.
    // Taken before the data lock, as a delivering thread's reads take them.
    m_database.m_notificationLock.lock();
    m_database.m_dataLock.lock();
}

Database::AllLocks::~AllLocks()
{
    m_database.m_dataLock.unlock();
    m_database.m_notificationLock.unlock();
    m_database.m_structureLock.unlock();
    m_database.m_contextLock.unlock();
}

void Database::clear()
{
    AllLocks locks(*this);
    m_path = QString();
    m_uuid = QUuid();
    for (ArrayId id : m_arrayOrder)
        m_arrays[id]->clear();
    m_modified = false;
}

void Database::setUuid(const QUuid &uuid)
{
    {
        RecursiveLockGuard guard(m_structureLock);
        m_uuid = uuid;
        m_modified = true;
    }
    Q_EMIT requestAutoSaveTimer();
}

void Database::setAfterCommitHook(AfterCommitHook hook)
{
    RecursiveLockGuard guard(m_contextLock);
    m_afterCommitHook = std::move(hook);
}

void Database::setDeliveryClock(MicrosecondClock clock)
{
    RecursiveLockGuard guard(m_contextLock);
    m_deliveryClock = clock ? clock : &microseconds;
}

// --- auto-save -------------------------------------------------------------------------------

void Database::startAutoSaveTimer()
{
    if (m_autoSaveDelay == DatabaseInfo::Never)
        return;
    if (m_delayTimerId != 0)
        killTimer(m_delayTimerId);
    m_delayTimerId = startTimer(m_autoSaveDelay, Qt::CoarseTimer);
    if (m_maximumTimerId == 0 && m_maximumAutoSaveDelay != DatabaseInfo::Never)
        m_maximumTimerId = startTimer(m_maximumAutoSaveDelay, Qt::CoarseTimer);
}

void Database::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == 0 || (event->timerId() != m_delayTimerId && event->timerId() != m_maximumTimerId)) {
        QObject::timerEvent(event);
        return;
    }
    RecursiveLockGuard guard(m_structureLock);
    try {
        save(false, false);
    } catch (const std::runtime_error &) {
        // The database stays modified, so the next change requests the timer again.
        logMessage(114, "Error autosaving database\n");
    }
    if (m_delayTimerId != 0)
        killTimer(m_delayTimerId);
    if (m_maximumTimerId != 0)
        killTimer(m_maximumTimerId);
    m_delayTimerId = 0;
    m_maximumTimerId = 0;
}

// --- edit contexts ---------------------------------------------------------------------------

EditContext *Database::context() const
{
    if (!t_contexts)
        return nullptr;
    const auto it = t_contexts->find(m_serial);
    return it == t_contexts->end() ? nullptr : &it->second;
}

EditContext &Database::requireContext(ArrayId arrayId, ObjectId objectId) const
{
    EditContext *c = context();
    if (!c)
        throw archive_exception(14, qint32(objectId), qint32(arrayId), m_databaseId);
    return *c;
}

void Database::dropContext()
{
    if (t_contexts)
        t_contexts->erase(m_serial);
}

bool Database::hasContext() const
{
    return context() != nullptr;
}

const EditContext *Database::currentContext() const
{
    return context();
}

void Database::refuseOnNotifyingThread(ArrayId arrayId, ObjectId objectId) const
{
    // Checked before any lock is taken: the notifying thread waiting for the context lock
    // would deadlock with a committer that holds it and waits for the notification lock.
    if (isNotifyingThread())
        throw archive_exception(15, qint32(objectId), qint32(arrayId), m_databaseId);
}

void Database::beginContext()
{
    refuseOnNotifyingThread();
    RecursiveLockGuard guard(m_contextLock);
    // A second begin would silently drop the open context's changes and leak its ids.
    if (context())
        throw archive_exception(13, -1, -1, m_databaseId);
    threadContexts().emplace(m_serial, EditContext());
}

void Database::addObject(ArrayId arrayId, ObjectId &objectId, const ObjectPtr<> &object)
{
    refuseOnNotifyingThread(arrayId, objectId);
    RecursiveLockGuard guard(m_contextLock);
    EditContext &c = requireContext(arrayId, objectId);
    ArchiveArray *a = array(arrayId);
    // A null object would leave a counted slot without an object.
    if (!object.isValid())
        throw archive_exception(0, qint32(objectId), qint32(arrayId), m_databaseId);
    ObjectId id = objectId;
    if (!a->allocateId(id))
        throw archive_exception(16, qint32(objectId), qint32(arrayId), m_databaseId);

    object->setObjectId(id);
    ObjectPtr<> version = object;
    version.setSequence(a->sequenceOf(id));
    setChange(c.changes, {arrayId, id}, ChangeRecord{ChangeRecord::Kind::Add, version, 0, 0});
    objectId = id;
}

ObjectPtr<> Database::editObject(ArrayId arrayId, ObjectId objectId)
{
    refuseOnNotifyingThread(arrayId, objectId);
    RecursiveLockGuard guard(m_contextLock);
    EditContext &c = requireContext(arrayId, objectId);
    ArchiveArray *a = array(arrayId);

    const auto it = findChange(c.changes, {arrayId, objectId});
    if (it != c.changes.end()) {
        const ObjectPtr<> seen = viewOf(it->second);
        return seen.isRemovedMarker() ? ObjectPtr<>() : seen;
    }
    ObjectPtr<> clone = a->cloneForEdit(objectId);
    if (!clone.isValid())
        return ObjectPtr<>();
    setChange(c.changes, {arrayId, objectId}, ChangeRecord{ChangeRecord::Kind::Modify, clone, 0, 0});
    return clone;
}

void Database::removeObject(ArrayId arrayId, const ObjectPtr<> &object)
{
    const ObjectId id = object.objectId();
    refuseOnNotifyingThread(arrayId, id);
    if (!object.isValid())
        throw archive_exception(19, -1, qint32(arrayId), m_databaseId);
    RecursiveLockGuard guard(m_contextLock);
    EditContext &c = requireContext(arrayId, id);
    array(arrayId);

    const EditContext::Key key{arrayId, id};
    const auto changeIt = findChange(c.changes, key);
    if (changeIt != c.changes.end()) {
        const ObjectPtr<> seen = viewOf(changeIt->second);
        if (seen.isRemovedMarker())
            return;
        if (seen.sequence() != object.sequence())
            throw archive_exception(20, qint32(id), qint32(arrayId), m_databaseId);
    }

    if (changeIt == c.changes.end()) {
        setChange(c.changes, key, ChangeRecord{ChangeRecord::Kind::Remove, ObjectPtr<>(), object.sequence(), 0});
    } else {
        ChangeRecord &change = changeIt->second;
        switch (change.kind) {
        case ChangeRecord::Kind::Modify:
            change.kind = ChangeRecord::Kind::Remove;
            change.expectedSequence = object.sequence();
            break;
        case ChangeRecord::Kind::Add:
        case ChangeRecord::Kind::Restore:
            // The id stays taken until the commit or abort gives it back.
            change.kind = ChangeRecord::Kind::ReservedId;
            change.object.reset();
            break;
        case ChangeRecord::Kind::Remove:
        case ChangeRecord::Kind::ReservedId:
            break;
        }
    }
}

void Database::replaceObject(ArrayId arrayId, ObjectId objectId, quint32 expectedSequence, const ObjectPtr<> &object)
{
    refuseOnNotifyingThread(arrayId, objectId);
    RecursiveLockGuard guard(m_contextLock);
    EditContext &c = requireContext(arrayId, objectId);
    ArchiveArray *a = array(arrayId);

    if (findChange(c.changes, {arrayId, objectId}) != c.changes.end())
        throw archive_exception(25, qint32(objectId), qint32(arrayId), m_databaseId);
    const ObjectPtr<> committed = a->findObject(objectId);
    // A null replacement would leave a counted slot without an object.
    if (!committed.isValid() || !object.isValid())
        throw archive_exception(26, qint32(objectId), qint32(arrayId), m_databaseId);
    if (committed.sequence() != expectedSequence)
        throw archive_exception(27, qint32(objectId), qint32(arrayId), m_databaseId);

    object->setObjectId(objectId);
    ObjectPtr<> version = object;
    version.setSequence(expectedSequence);
    setChange(c.changes, {arrayId, objectId}, ChangeRecord{ChangeRecord::Kind::Modify, version, 0, 0});
}

void Database::restoreObject(ArrayId arrayId, quint32 expectedSequence, const ObjectPtr<> &object)
{
    ObjectId id = object.objectId();
    refuseOnNotifyingThread(arrayId, id);
    if (!object.isValid())
        throw archive_exception(23, -1, qint32(arrayId), m_databaseId);
    RecursiveLockGuard guard(m_contextLock);
    EditContext &c = requireContext(arrayId, id);
    ArchiveArray *a = array(arrayId);

    if (findChange(c.changes, {arrayId, id}) != c.changes.end())
        throw archive_exception(21, qint32(id), qint32(arrayId), m_databaseId);
    if (a->findObject(id).isValid())
        throw archive_exception(22, qint32(id), qint32(arrayId), m_databaseId);
    if (id == NoObject || !a->allocateId(id))
        throw archive_exception(24, qint32(id), qint32(arrayId), m_databaseId);

    setChange(c.changes, {arrayId, id}, ChangeRecord{ChangeRecord::Kind::Restore, object, expectedSequence, 0});
}

void Database::abortContext()
{
    // The notifying thread has no context of this database, and must not wait for the
    // context lock.
    if (isNotifyingThread())
        return;
    RecursiveLockGuard guard(m_contextLock);
    EditContext *c = context();
    if (!c)
        return;
    try {
        for (auto &[key, change] : c->changes) {
            if (change.kind == ChangeRecord::Kind::Add || change.kind == ChangeRecord::Kind::ReservedId
                || change.kind == ChangeRecord::Kind::Restore)
                array(key.first)->releaseId(key.second);
        }
    } catch (const archive_exception &) {
        dropContext();
        throw archive_exception(0, -1, -1, m_databaseId);
    }
    dropContext();
}

ArchiveArray *Database::arrayFor(ArrayId arrayId, ArchiveArray *previous, ArrayId previousId) const
{
    return (previous && previousId == arrayId) ? previous : array(arrayId);
}

void Database::giveBackIds(EditContext &c)
{
    ArchiveArray *a = nullptr;
    ArrayId aId = NoArray;
    for (auto &[key, change] : c.changes) {
        if (change.kind != ChangeRecord::Kind::Add && change.kind != ChangeRecord::Kind::Restore)
            continue;
        a = arrayFor(key.first, a, aId);
        aId = key.first;
        try {
            a->releaseId(key.second);
        } catch (const archive_exception &e) {
            debugPrint("%s - unable to give back an id of a failed commit\n", e.what());
        }
    }
}

bool Database::validateAndApply(EditContext &c, quint32 commitTime)
{
    // Pass 1: validate every change against the committed slots; go on to the end so that
    // every reserved id is given back.
    bool valid = true;
    ArchiveArray *a = nullptr;
    ArrayId aId = NoArray;
    for (auto it = c.changes.begin(); it != c.changes.end();) {
        const auto [arrayId, objectId] = it->first;
        a = arrayFor(arrayId, a, aId);
        aId = arrayId;
        if (it->second.kind == ChangeRecord::Kind::ReservedId) {
            try {
                a->releaseId(objectId);
            } catch (const archive_exception &e) {
                debugPrint("%s - unable to give back a reserved id\n", e.what());
            }
            it = c.changes.erase(it);
            continue;
        }
        if (!a->validate(objectId, it->second))
            valid = false;
        ++it;
    }
    if (!valid) {
        giveBackIds(c);
        throw archive_exception(1, -1, -1, m_databaseId);
    }

    // Pass 2: apply. A failure of one change (which validation rules out) is reported and
    // the others still go in. The slots and the change sets take the changes' objects over.
    bool persistent = false;
    a = nullptr;
    aId = NoArray;
    for (auto &[key, change] : c.changes) {
        a = arrayFor(key.first, a, aId);
        aId = key.first;
        if (!a->isTransient())
            persistent = true;
        try {
            a->apply(key.second, change, commitTime);
        } catch (const archive_exception &e) {
            debugPrint("%s - unable to handle archive exception when applying edits\n", e.what());
        }
    }
    return persistent;
}

void Database::commitContext()
{
    // The notifying thread has no context of this database; refused before waiting for the
    // context lock, which a committer waiting for this delivery may hold.
    if (isNotifyingThread())
        throw archive_exception(14, -1, -1, m_databaseId);

    RecursiveLockGuard contextGuard(m_contextLock);
    RecursiveLockGuard structureGuard(m_structureLock);
    EditContext &c = requireContext();
    if (c.changes.empty()) {
        dropContext();
        return;
    }

    // Declared before the locks below so that the change sets, and with them the last shares
    // of replaced and removed versions, are released after the notification lock.
    std::vector<std::pair<ArchiveArray *, std::shared_ptr<const ArrayChangeSet>>> deliveries;
    {
        RecursiveLockGuard dataGuard(m_dataLock);
        const quint32 commitTime = commitTimeNow();
        bool persistent = false;
        try {
            persistent = validateAndApply(c, commitTime);
        } catch (const archive_exception &) {
            dropContext();
            for (ArrayId id : m_arrayOrder)
                m_arrays[id]->clearChangeSet();
            throw;
        }
        dropContext();
        if (persistent) {
            m_modified = true;
            Q_EMIT requestAutoSaveTimer();
        }
    }

    for (ArrayId id : m_arrayOrder) {
        ArchiveArray *a = m_arrays[id].get();
        if (!a->m_changeSet.empty())
            deliveries.emplace_back(a, std::make_shared<const ArrayChangeSet>(a->takeChangeSet()));
    }
    const AfterCommitHook hook = m_afterCommitHook;
    const MicrosecondClock clock = m_deliveryClock;

    // Taken before the context lock is released, so deliveries keep commit order.
    RecursiveLockGuard notificationGuard(m_notificationLock);
    structureGuard.release();
    contextGuard.release();

    const uint64_t start = clock();
    for (const auto &[a, changes] : deliveries)
        a->notifyTransponders(changes);
    if (hook)
        hook(m_databaseId);
    const uint64_t end = clock();
    if (start != 0 && end - start > SlowDeliveryMicroseconds)
        debugPrint("WARNING - Database::commitContext() transponders took %lldus\n", (long long)(end - start));
}

} // namespace Archive
