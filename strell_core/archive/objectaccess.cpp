/*
 * Reads stored objects in two views, committed and in context, either by database id or directly
 * on an array. Each function locks for a single lookup or step, and the context reads turn to the
 * committed view on the thread that delivers change signals.
 */
#include "archive/objectaccess.h"

#include "archive/archivearray.h"
#include "archive/database.h"
#include "archive/databases.h"

namespace Archive {

ObjectPtr<> findObject(ArrayId arrayId, ObjectId objectId, int databaseId)
{
    Database *db = database(databaseId);
    // Held until the returned pointer has been built, so the array lookup and the slot read happen
    // under one lock.
    RecursiveLockGuard guard(db->dataLock());
    return db->array(arrayId)->findObject(objectId);
}

ObjectPtr<> findObject(const ObjectTag &tag)
{
    return findObject(tag.arrayId, tag.objectId, tag.databaseId);
}

ObjectPtr<> findObjectByTag(const ObjectTag &tag)
{
    return findObject(tag.arrayId, tag.objectId, tag.databaseId);
}

ObjectPtr<> findObjectInContext(ArrayId arrayId, ObjectId objectId, int databaseId)
{
    Database *db = database(databaseId);
    // Unlike the array-level context forms below, this one takes the data lock, and holds it for
    // both branches.
    RecursiveLockGuard guard(db->dataLock());
    ArchiveArray *array = db->array(arrayId);
    if (db->isNotifyingThread())
        return array->findObject(objectId);
    return array->findObjectInContext(objectId);
}

ObjectPtr<> nextObject(const ArchiveArray &array, ObjectId after)
{
    // The lock covers one step, so unless the caller holds it too, a commit may come between two
    // steps of a walk.
    RecursiveLockGuard guard(array.database()->dataLock());
    return array.nextObject(after);
}

ObjectPtr<> nextObjectInContext(const ArchiveArray &array, ObjectId after)
{
    Database *db = array.database();
    // The notifying thread must not wait for the context lock (a committer holding it waits
    // for this delivery), and it sees committed data anyway.
    if (db->isNotifyingThread())
        return nextObject(array, after);
    RecursiveLockGuard guard(db->contextLock());
    return array.nextObjectInContext(after);
}

ObjectPtr<> findObjectInArray(const ArchiveArray &array, ObjectId objectId)
{
    if (objectId == NoObject)
        return ObjectPtr<>();
    RecursiveLockGuard guard(array.database()->dataLock());
    return array.findObject(objectId);
}

ObjectPtr<> findObjectInArrayContext(const ArchiveArray &array, ObjectId objectId)
{
    Database *db = array.database();
    // Tested before the lock for the same reason as in nextObjectInContext: a committer may hold
    // the context lock while it waits for this thread.
    if (db->isNotifyingThread())
        return findObjectInArray(array, objectId);
    RecursiveLockGuard guard(db->contextLock());
    return array.findObjectInContext(objectId);
}

} // namespace Archive
