/*
 * Keeps the committed versions of an array's objects in a vector indexed by id, hands out ids, and
 * turns a commit's change records into new slot contents. The InContext readers lay the calling
 * thread's pending changes over those slots. At commit, validate has to run before apply, since it
 * works out the new sequence number that apply stores for a modify or an add. apply also gathers
 * the change set, which takeChangeSet hands over and notifyTransponders delivers.
 */
#include "archive/archivearray.h"

#include "archive/archive_exception.h"
#include "archive/arraychangesignal.h"
#include "archive/database.h"
#include "archive/objectchangesignal.h"

using namespace Archive;

namespace {

constexpr quint32 GenerationMask = 0xff000000u;
constexpr quint32 CounterMask = 0x00ffffffu;

// The number after a modification: same generation, counter + 1 within its 24 bits.
quint32 nextCounter(quint32 sequence)
{
    // Masking the two parts apart keeps a counter overflow out of the generation: 0x01ffffff
    // becomes 0x01000000.
    return (sequence & GenerationMask) | ((sequence + 1) & CounterMask);
}

// The number of an object added to a slot: generation + 1, counter + 1.
quint32 nextGeneration(quint32 sequence)
{
    // A slot emptied at 0x01000006 gives 0x02000007. Generation 0xff wraps to 0.
    return ((sequence & GenerationMask) + 0x01000000u) | ((sequence + 1) & CounterMask);
}

// Stored ids this far beyond the capacity cannot come from a real file; loading them would
// only allocate slots for a damaged id.
constexpr qint64 LoadMargin = 65536;

} // namespace

// The cap keeps NoObject itself from being handed out as an id. A capacity of 1000 gives ids 0 to
// 999; with 0 the highest id is -1 and every allocation fails.
ArchiveArray::ArchiveArray(ArrayId arrayId, qint64 capacity)
    : m_arrayId(arrayId)
    , m_highestId(std::min<qint64>(capacity, qint64(NoObject)) - 1)
{
}

ArchiveArray::~ArchiveArray() = default;

void ArchiveArray::setup(Database *database, quint32 flags, const QString &name)
{
    m_database = database;
    m_flags = flags;
    m_name = name;
}

qint32 ArchiveArray::databaseId() const
{
    return m_database ? m_database->databaseId() : -1;
}

bool ArchiveArray::isTransient() const
{
    // The count with all 30 bits set doubles as the transient mark, so
    // setObjectsPerFile(0x3fffffff) makes the array transient too.
    return (m_flags & 0x3fffffffu) == 0x3fffffffu;
}

bool ArchiveArray::setStorageForm(bool binary)
{
    const bool wasBinary = isBinary();
    m_flags = (m_flags & 0x3fffffffu) | (binary ? 0x80000000u : 0x40000000u);
    return wasBinary;
}

quint32 ArchiveArray::setObjectsPerFile(quint32 count)
{
    const quint32 old = objectsPerFile();
    m_flags = (m_flags & 0xc0000000u) | (count & 0x3fffffffu);
    return old;
}

// --- ids -------------------------------------------------------------------------------------

bool ArchiveArray::isWaiting(ObjectId id) const
{
    return id < m_waitingSerial.size() && m_waitingSerial[id] != 0;
}

void ArchiveArray::pushWaiting(ObjectId id)
{
    if (id >= m_waitingSerial.size())
        m_waitingSerial.resize(size_t(id) + 1, 0);
    if (m_nextSerial == 0)
        m_nextSerial = 1;
    // The same serial goes into the table and the queue entry; the entry counts only while the two
    // agree.
    m_waitingSerial[id] = m_nextSerial;
    m_waiting.push_back({id, m_nextSerial});
    ++m_nextSerial;
    ++m_waitingCount;
}

ObjectId ArchiveArray::popWaiting()
{
    // Suppose id 7 was queued with serial 3, claimed early and released again with serial 9. The
    // table then holds 9, so the entry (7, 3) is dropped and only (7, 9) yields the id.
    while (!m_waiting.empty()) {
        const Waiting front = m_waiting.front();
        m_waiting.pop_front();
        if (front.id < m_waitingSerial.size() && m_waitingSerial[front.id] == front.serial) {
            m_waitingSerial[front.id] = 0;
            --m_waitingCount;
            return front.id;
        }
    }
    return NoObject;
}

// The id must be waiting, as neither bounds nor count are checked here. Its queue entry stays
// behind as stale, which spares a search through the queue.
void ArchiveArray::unmarkWaiting(ObjectId id)
{
    m_waitingSerial[id] = 0;
    --m_waitingCount;
    compactWaiting();
}

// With 10 ids waiting, the queue is rebuilt once it holds more than 84 entries and shrinks to
// those 10, still in release order. The slack keeps the full pass from running at each early
// claim.
void ArchiveArray::compactWaiting()
{
    // Stale entries of ids claimed early would otherwise pile up in the queue.
    if (qint64(m_waiting.size()) <= 2 * m_waitingCount + 64)
        return;
    std::deque<Waiting> live;
    for (const Waiting &w : m_waiting) {
        if (w.id < m_waitingSerial.size() && m_waitingSerial[w.id] == w.serial)
            live.push_back(w);
    }
    m_waiting.swap(live);
}

bool ArchiveArray::allocateId(ObjectId &id)
{
    if (id == NoObject) {
        // With 100 ids waiting a fresh one is still taken; from 101 on the longest waiting id
        // comes back. Once the fresh ids are used up, waiting ones are taken whatever their
        // number.
        if (m_waitingCount <= ReuseThreshold && m_nextFreshId <= m_highestId) {
            id = ObjectId(m_nextFreshId++);
            return true;
        }
        if (m_waitingCount == 0)
            return false;
        id = popWaiting();
        return id != NoObject;
    }

    if (qint64(id) > m_highestId)
        return false;
    if (id < m_slots.size() && m_slots[id].isValid())
        return false;
    if (qint64(id) == m_nextFreshId) {
        ++m_nextFreshId;
        return true;
    }
    if (qint64(id) > m_nextFreshId) {
        // Ids jumped over would otherwise be lost to the allocator. Claiming 9 while 5 is the next
        // fresh id queues 5 to 8 and makes 10 the next.
        for (qint64 fresh = m_nextFreshId; fresh < qint64(id); ++fresh)
            pushWaiting(ObjectId(fresh));
        m_nextFreshId = qint64(id) + 1;
        return true;
    }
    // Below the fresh ids, one that is not waiting has been handed out and not yet released, even
    // if its slot is still empty.
    if (!isWaiting(id))
        return false;
    unmarkWaiting(id);
    return true;
}

void ArchiveArray::releaseId(ObjectId id)
{
    if (id < m_slots.size() && m_slots[id].isValid())
        throw archive_exception(10, qint32(id), qint32(m_arrayId), databaseId());
    // An id given back twice, or one this array never handed out, must not be handed out
    // twice later.
    if (isWaiting(id) || qint64(id) >= m_nextFreshId)
        return;
    // An object loaded beyond the capacity never gets here when it is removed: its id is not below
    // m_nextFreshId, so it is not reused.
    pushWaiting(id);
}

// --- committed state -------------------------------------------------------------------------

quint32 ArchiveArray::sequenceOf(ObjectId id) const
{
    return id < m_slots.size() ? m_slots[id].sequence() : 0;
}

ObjectPtr<> ArchiveArray::slot(ObjectId id) const
{
    return id < m_slots.size() ? m_slots[id] : ObjectPtr<>();
}

ObjectPtr<> ArchiveArray::findObject(ObjectId id) const
{
    // Also for an empty slot: a null pointer that carries the slot's number and time.
    return id < m_slots.size() ? m_slots[id] : ObjectPtr<>();
}

const EditContext *ArchiveArray::context() const
{
    return m_database ? m_database->currentContext() : nullptr;
}

ObjectPtr<> ArchiveArray::findObjectInContext(ObjectId id) const
{
    if (id == NoObject)
        return ObjectPtr<>();
    if (const EditContext *c = context()) {
        const auto it = findChange(c->changes, {m_arrayId, id});
        if (it != c->changes.end()) {
            const ObjectPtr<> seen = viewOf(it->second);
            // A removal pending in the context must answer null here; falling through would bring
            // the committed object back.
            return seen.isRemovedMarker() ? ObjectPtr<>() : seen;
        }
    }
    return findObject(id);
}

ObjectPtr<> ArchiveArray::nextObject(ObjectId after) const
{
    size_t start = 0;
    if (after != NoObject) {
        if (after >= m_slots.size())
            throw archive_exception(12, qint32(after), qint32(m_arrayId), databaseId());
        start = size_t(after) + 1;
    }
    for (size_t id = start; id < m_slots.size(); ++id) {
        if (m_slots[id].isValid())
            return m_slots[id];
    }
    return ObjectPtr<>();
}

ObjectPtr<> ArchiveArray::nextObjectInContext(ObjectId after) const
{
    const EditContext *c = context();
    if (!c)
        return nextObject(after);
    const auto &changes = c->changes;
    const auto thisArray = [&](EditContext::Changes::const_iterator it) {
        return it != changes.end() && it->first.first == m_arrayId;
    };

    // An id past the slots is still a valid position while the context has a change at or after
    // it. With 10 slots and a pending add at 11, passing 11 finds that very change and the walk
    // ends with null instead of an error.
    if (after != NoObject && after >= m_slots.size() && !thisArray(changes.lower_bound({m_arrayId, after})))
        throw archive_exception(12, qint32(after), qint32(m_arrayId), databaseId());

    // Merge the context's changes of this array (ordered by id) with the slots; the change wins
    // for its id, and a removal hides the committed object.
    constexpr quint64 None = ~quint64(0);
    // Held in 64 bits so that adding 1 to the highest id cannot wrap to the start.
    quint64 id = after == NoObject ? 0 : quint64(after) + 1;
    auto changeIt = changes.lower_bound({m_arrayId, ObjectId(std::min<quint64>(id, NoObject))});
    // With objects in slots 0 to 2, a pending removal of 1 and a pending add at 5, successive
    // calls return 0, 2 and 5. After 0, the change at 1 ties with slot 1 and hides it, so the
    // search goes on from 2.
    while (true) {
        quint64 slotId = id;
        while (slotId < m_slots.size() && !m_slots[slotId].isValid())
            ++slotId;
        if (slotId >= m_slots.size())
            slotId = None;
        const quint64 changeId = thisArray(changeIt) ? quint64(changeIt->first.second) : None;
        if (slotId == None && changeId == None)
            return ObjectPtr<>();
        if (changeId <= slotId) {
            const ObjectPtr<> seen = viewOf(changeIt->second);
            if (!seen.isRemovedMarker())
                return seen;
            id = changeId + 1;
            ++changeIt;
            continue;
        }
        return m_slots[slotId];
    }
}

ObjectPtr<> ArchiveArray::cloneForEdit(ObjectId id) const
{
    if (id >= m_slots.size() || !m_slots[id].isValid())
        return ObjectPtr<>();
    const ObjectPtr<> &committed = m_slots[id];
    ObjectPtr<> clone(committed->clone());
    if (!clone.isValid())
        return ObjectPtr<>();
    clone->setObjectId(id);
    // validate later compares this number with the slot's. If the clone was taken at 0x01000003
    // and another commit has since moved the slot to 0x01000004, the modification is refused.
    clone.setSequence(committed.sequence());
    clone.setTimeStamp(committed.timeStamp());
    return clone;
}

ObjectPtr<> ArchiveArray::editObject(ObjectId id)
{
    if (!m_database)
        throw archive_exception(3, qint32(id), qint32(m_arrayId), -1);
    return m_database->editObject(m_arrayId, id);
}

void ArchiveArray::clear()
{
    m_slots.clear();
    m_slots.shrink_to_fit();
    m_objectCount = 0;
    m_waiting.clear();
    m_waitingSerial.clear();
    // The queue, the serials and the count have to be emptied together, or the count would promise
    // ids that popWaiting cannot find.
    m_waitingCount = 0;
    m_nextFreshId = 0;
    m_dirtyIds.clear();
    m_changeSet.clear();
}

void ArchiveArray::growSlots(ObjectId id)
{
    if (id >= m_slots.size())
        m_slots.resize(size_t(id) + 1);
}

void ArchiveArray::markDirty(ObjectId id)
{
    if (isTransient())
        return;
    if (id >= m_dirtyIds.size())
        m_dirtyIds.resize(size_t(id) + 1);
    m_dirtyIds.set(id);
}

bool ArchiveArray::isDirty(ObjectId first, ObjectId end) const
{
    if (first >= end)
        return false;
    // find_next looks only past the id it is given, hence first - 1; for 0 that would wrap, so
    // find_first takes over. With only id 5 dirty, the range 5 to 8 is dirty and 6 to 8 is not.
    const auto bit = first == 0 ? m_dirtyIds.find_first() : m_dirtyIds.find_next(first - 1);
    return bit != bitvector::npos && bit < end;
}

void ArchiveArray::placeLoadedObject(ObjectId id, ObjectPtr<> object, quint32 sequence, quint32 timeStamp)
{
    // With a capacity of 1000 the highest id is 999, so stored ids up to 66535 are accepted.
    if (id != NoObject && qint64(id) > m_highestId + LoadMargin)
        throw archive_exception(9, qint32(id), qint32(m_arrayId), databaseId());

    if (!object.isValid()) {
        if (id == NoObject)
            return;
        growSlots(id);
        if (m_slots[id].isValid())
            throw archive_exception(9, qint32(id), qint32(m_arrayId), databaseId());
        // Keeping the number lets a later add carry on from it with a new generation. The id is
        // not claimed, so the allocator can still hand it out.
        m_slots[id].setSequence(sequence);
        m_slots[id].setTimeStamp(timeStamp);
        return;
    }

    if (id == NoObject) {
        if (!allocateId(id))
            throw archive_exception(9, -1, qint32(m_arrayId), databaseId());
    } else {
        if (id < m_slots.size() && m_slots[id].isValid())
            throw archive_exception(9, qint32(id), qint32(m_arrayId), databaseId());
        // Beyond the capacity the claim fails; the object is kept all the same.
        ObjectId claimed = id;
        // This has to come before the slot is filled, because allocateId refuses an id whose slot
        // holds an object.
        allocateId(claimed);
    }
    growSlots(id);
    object->setObjectId(id);
    object.setSequence(sequence);
    object.setTimeStamp(timeStamp);
    m_slots[id] = std::move(object);
    ++m_objectCount;
}

// --- commit ----------------------------------------------------------------------------------

ArrayChangeSet ArchiveArray::takeChangeSet()
{
    ArrayChangeSet changes;
    changes.swap(m_changeSet);
    return changes;
}

// Compares the version an edit started from with the slot as it is now, and leaves the slot
// untouched. For a modify or an add it also writes newSequence into the record, even when the
// answer is false.
bool ArchiveArray::validate(ObjectId id, ChangeRecord &change) const
{
    const bool occupied = id < m_slots.size() && m_slots[id].isValid();
    const quint32 current = sequenceOf(id);
    switch (change.kind) {
    case ChangeRecord::Kind::Modify:
        change.newSequence = nextCounter(change.object.sequence());
        return occupied && change.newSequence == nextCounter(current);
    case ChangeRecord::Kind::Add:
        // Beyond the slots the current number is 0, so this asks for 0x01000001 there.
        change.newSequence = nextGeneration(change.object.sequence());
        return !occupied && change.newSequence == nextGeneration(current);
    case ChangeRecord::Kind::Remove:
        return occupied && current == change.expectedSequence;
    case ChangeRecord::Kind::Restore:
        // A removal at 0x01000005 leaves the slot at 0x01000006, so an expected number of
        // 0x01000005 fits. 0xffffffff skips the comparison.
        return !occupied && (change.expectedSequence == 0xffffffffu || current == nextCounter(change.expectedSequence));
    case ChangeRecord::Kind::ReservedId:
        break;
    }
    throw archive_exception(0, qint32(id), qint32(m_arrayId), databaseId());
}

// Checks the slot again and throws on a mismatch before touching the stored object. The new
// version is numbered and stamped before it is copied into the slot, so the slot and the change
// set carry the same values.
void ArchiveArray::apply(ObjectId id, ChangeRecord &change, quint32 commitTime)
{
    // A commit applies its changes in ascending id order, so each entry goes at the set's end.
    const qint32 dbId = databaseId();
    switch (change.kind) {
    case ChangeRecord::Kind::Modify: {
        if (id >= m_slots.size() || !m_slots[id].isValid() || change.newSequence != nextCounter(m_slots[id].sequence()))
            throw archive_exception(11, qint32(id), qint32(m_arrayId), dbId);
        ObjectPtr<> version = std::move(change.object);
        version.setSequence(change.newSequence);
        version.setTimeStamp(commitTime);
        // Moved out before the slot is overwritten, so that listeners can still be given the old
        // version.
        ObjectPtr<> previous = std::move(m_slots[id]);
        m_slots[id] = version;
        m_changeSet.emplace_hint(m_changeSet.end(), ArrayObjectChange{id, std::move(version), std::move(previous)});
        markDirty(id);
        return;
    }
    case ChangeRecord::Kind::Add: {
        growSlots(id);
        // The reference is taken only after growSlots, whose resize may move the slots.
        ObjectPtr<> &slot = m_slots[id];
        if (slot.isValid())
            throw archive_exception(17, qint32(id), qint32(m_arrayId), dbId);
        // Only the counters are compared here; validate has compared the generation as well.
        if ((change.newSequence & CounterMask) != (nextCounter(slot.sequence()) & CounterMask))
            throw archive_exception(18, qint32(id), qint32(m_arrayId), dbId);
        ObjectPtr<> version = std::move(change.object);
        version.setSequence(change.newSequence);
        version.setTimeStamp(commitTime);
        slot = version;
        m_changeSet.emplace_hint(m_changeSet.end(), ArrayObjectChange{id, std::move(version), ObjectPtr<>()});
        markDirty(id);
        ++m_objectCount;
        return;
    }
    case ChangeRecord::Kind::Remove: {
        if (id >= m_slots.size() || !m_slots[id].isValid() || m_slots[id].sequence() != change.expectedSequence)
            throw archive_exception(20, qint32(id), qint32(m_arrayId), dbId);
        ObjectPtr<> previous = std::move(m_slots[id]);
        m_slots[id] = ObjectPtr<>::marker(ObjectPtr<>::Null, nextCounter(change.expectedSequence), commitTime);
        // The slot must be emptied first, since releaseId throws error 10 while it still holds an
        // object.
        releaseId(id);
        m_changeSet.emplace_hint(m_changeSet.end(), ArrayObjectChange{id, ObjectPtr<>(), std::move(previous)});
        --m_objectCount;
        markDirty(id);
        return;
    }
    case ChangeRecord::Kind::Restore: {
        growSlots(id);
        ObjectPtr<> &slot = m_slots[id];
        if (slot.isValid())
            throw archive_exception(22, qint32(id), qint32(m_arrayId), dbId);
        if (!change.object.isValid())
            throw archive_exception(23, qint32(id), qint32(m_arrayId), dbId);
        ObjectPtr<> version = std::move(change.object);
        // Two steps, one for the removal and one for the restore: an object removed at 0x01000005
        // left its slot at 0x01000006 and returns as 0x01000007.
        version.setSequence(nextCounter(nextCounter(version.sequence())));
        version.setTimeStamp(commitTime);
        slot = version;
        m_changeSet.emplace_hint(m_changeSet.end(), ArrayObjectChange{id, std::move(version), ObjectPtr<>()});
        ++m_objectCount;
        markDirty(id);
        return;
    }
    case ChangeRecord::Kind::ReservedId:
        break;
    }
    throw archive_exception(0, qint32(id), qint32(m_arrayId), dbId);
}

// --- notification ----------------------------------------------------------------------------

void ArchiveArray::notifyTransponders(std::shared_ptr<const ArrayChangeSet> changes)
{
    if (!changes || changes->empty())
        return;
    const qint32 dbId = databaseId();
    // Building a signal per object costs two shared pointer copies; skip it when nobody listens.
    const bool objectListeners = !m_objectChannel.isEmpty();
    for (const ArrayObjectChange &change : *changes) {
        if (!objectListeners)
            break;
        const ObjectChangeSignal signal(dbId, qint32(m_arrayId), qint32(change.objectId), change.newVersion,
                                        change.previousVersion);
        m_objectChannel.broadcast(signal);
    }
    // The set is moved into the signal, so this has to follow the loop that reads it.
    const ArrayChangeSignal signal(dbId, qint32(m_arrayId), std::move(changes));
    m_arrayChannel.broadcast(signal);
}
