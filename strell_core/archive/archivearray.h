#pragma once

#include "archive/arrayobjectchange.h"
#include "archive/editcontext.h"
#include "archive/objectptr.h"
#include "archive/transponderchannel.h"
#include "utils/bitvector.h"

#include <QString>

#include <deque>
#include <vector>

class InStream;
class OutStream;

namespace Archive {
class Database;
}

// One array of a database: numbered slots holding the committed version of each object with
// the slot's sequence number and time stamp, the id allocator, the ids changed since the last
// ordinary save, the change set of the commit in progress, and the two notification channels.
//
// Sequence numbers: generation in bits 24 to 31, counter in bits 0 to 23; a slot never used
// has 0. Every committed change of a slot raises its counter by one; an add also raises the
// generation, so an object added to a slot an earlier object occupied is told apart from it.
//
// Arrays are built by database initialisation and reached through their database. The slots,
// object count, dirty ids and change set are guarded by the database's data lock (written only
// by a commit's apply phase, which also holds the context lock); the id allocator by the
// context lock. The functions here take no lock themselves.
class ArchiveArray
{
public:
    static constexpr quint32 TypeCode = 51;
    static constexpr qint64 ReuseThreshold = 100;

    ArchiveArray(Archive::ArrayId arrayId, qint64 capacity);
    ~ArchiveArray();
    ArchiveArray(const ArchiveArray &) = delete;
    ArchiveArray &operator=(const ArchiveArray &) = delete;

    void setup(Archive::Database *database, quint32 flags, const QString &name);

    Archive::ArrayId arrayId() const { return m_arrayId; }
    Archive::Database *database() const { return m_database; }
    qint32 databaseId() const;
    const QString &name() const { return m_name; }
    quint32 flags() const { return m_flags; }
    // The highest id edits can give out, plus one.
    qint64 capacity() const { return m_highestId + 1; }
    bool isTransient() const;
    bool isBinary() const { return (m_flags & 0x80000000u) != 0; }
    quint32 objectsPerFile() const { return m_flags & 0x3fffffffu; }
    // Sets the binary (true) or text form and returns whether the binary bit was set before.
    bool setStorageForm(bool binary);
    // Sets the objects per file and returns the old value.
    quint32 setObjectsPerFile(quint32 count);

    // Ids. With -1 picks an id, otherwise claims exactly that one; false when none can be had.
    // An id handed out counts as in use until it is released.
    bool allocateId(Archive::ObjectId &id);
    // Gives an id back; error 10 when its slot holds an object.
    void releaseId(Archive::ObjectId id);
    // How many released ids wait for reuse.
    qint64 releasedIdCount() const { return m_waitingCount; }

    // Committed state.
    qint32 objectCount() const { return m_objectCount; }
    // The length of the slot vector: one past the highest slot ever used.
    Archive::ObjectId slotCount() const { return Archive::ObjectId(m_slots.size()); }
    quint32 sequenceOf(Archive::ObjectId id) const;
    // The slot as stored, also an empty one with its sequence number and time stamp; null
    // beyond the slot vector.
    Archive::ObjectPtr<> slot(Archive::ObjectId id) const;
    // A copy of the slot's pointer; null for -1, an empty slot (which keeps its sequence
    // number and time stamp) or an id beyond the slots.
    Archive::ObjectPtr<> findObject(Archive::ObjectId id) const;
    // As the calling thread's edit context sees it.
    Archive::ObjectPtr<> findObjectInContext(Archive::ObjectId id) const;
    // The first object after an id (-1: from the start), null at the end; error 12 when after
    // lies beyond the slots.
    Archive::ObjectPtr<> nextObject(Archive::ObjectId after) const;
    Archive::ObjectPtr<> nextObjectInContext(Archive::ObjectId after) const;
    // A clone of the committed object for editing, carrying the id and the slot's version.
    Archive::ObjectPtr<> cloneForEdit(Archive::ObjectId id) const;
    // Archive::editObject with this array and database.
    Archive::ObjectPtr<> editObject(Archive::ObjectId id);

    // Drops every slot and returns the ids to their start; capacity and flags stay.
    void clear();

    // Loading: places one entry read from a file under its stored id (or a new one for -1),
    // with its stored sequence number and time stamp. An entry without an object keeps only
    // the number and time in an empty slot. Error 9 when the slot already holds an object, no
    // id can be had, or the id lies so far beyond the capacity that it cannot be real.
    void placeLoadedObject(Archive::ObjectId id, Archive::ObjectPtr<> object, quint32 sequence, quint32 timeStamp);

    // Ids changed by commits since the last ordinary save (never set for a transient array).
    const bitvector &dirtyIds() const { return m_dirtyIds; }
    bool isDirty(Archive::ObjectId first, Archive::ObjectId end) const;
    bool hasDirtyIds() const { return m_dirtyIds.any(); }
    void clearDirtyIds() { m_dirtyIds.reset(); }

    // Database files: read or write this array's record in a stream, or without one its own
    // files in the database folder.
    void load(InStream *stream, const QString &folder, quint16 maximumVersion, quint16 *versionRead);
    void save(OutStream *stream, quint16 formatVersion, const QString &folder, bool force);

    TransponderChannel &objectChannel() { return m_objectChannel; }
    TransponderChannel &arrayChannel() { return m_arrayChannel; }

    // Delivers one commit's changes: an object signal per change in ascending id on the object
    // channel, then one array signal on the array channel. Nothing for an empty set.
    void notifyTransponders(std::shared_ptr<const Archive::ArrayChangeSet> changes);

private:
    friend class Archive::Database;

    struct Waiting
    {
        Archive::ObjectId id;
        quint32 serial;
    };

    bool isWaiting(Archive::ObjectId id) const;
    void pushWaiting(Archive::ObjectId id);
    Archive::ObjectId popWaiting();
    void unmarkWaiting(Archive::ObjectId id);
    void compactWaiting();
    void growSlots(Archive::ObjectId id);
    void markDirty(Archive::ObjectId id);

    // Commit, under the data and context locks.
    Archive::ArrayChangeSet takeChangeSet();
    void clearChangeSet() { m_changeSet.clear(); }
    bool validate(Archive::ObjectId id, Archive::ChangeRecord &change) const;
    // Takes the change's object over.
    void apply(Archive::ObjectId id, Archive::ChangeRecord &change, quint32 commitTime);

    const Archive::EditContext *context() const;

    Archive::ArrayId m_arrayId;
    quint32 m_flags = 0x80000000u;
    QString m_name;
    std::vector<Archive::ObjectPtr<>> m_slots;
    qint32 m_objectCount = 0;

    // Fresh ids are handed out in order; released ids wait in release order and come back
    // only once more than ReuseThreshold of them wait or the fresh ids run out. A waiting id
    // claimed early leaves a stale queue entry, recognised by its serial.
    qint64 m_nextFreshId = 0;
    qint64 m_highestId;
    std::deque<Waiting> m_waiting;
    std::vector<quint32> m_waitingSerial; // 0: not waiting
    qint64 m_waitingCount = 0;
    quint32 m_nextSerial = 1;

    bitvector m_dirtyIds;
    Archive::Database *m_database = nullptr;
    TransponderChannel m_objectChannel;
    TransponderChannel m_arrayChannel;
    Archive::ArrayChangeSet m_changeSet;
};
