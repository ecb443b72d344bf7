#pragma once

#include "archive/objectptr.h"
#include "archive/objecttag.h"

class ArchiveArray;

// Reading stored objects. The committed view shows what the last commit left; the context
// view shows it as the calling thread's open edit context changes it. Lookups give null when
// there is no object (also for id -1 and ids beyond the array); a missing array is error 8, a
// missing database error 3. On the thread delivering a database's change signals, reads in
// context see the committed view.
namespace Archive {

ObjectPtr<> findObject(ArrayId arrayId, ObjectId objectId, int databaseId = 0);
ObjectPtr<> findObject(const ObjectTag &tag);
ObjectPtr<> findObjectByTag(const ObjectTag &tag);
ObjectPtr<> findObjectInContext(ArrayId arrayId, ObjectId objectId, int databaseId = 0);

// Array-level steps and lookups used by the iterators. The committed forms hold the data lock,
// the context forms the context lock, each for one step.
ObjectPtr<> nextObject(const ArchiveArray &array, ObjectId after);
ObjectPtr<> nextObjectInContext(const ArchiveArray &array, ObjectId after);
ObjectPtr<> findObjectInArray(const ArchiveArray &array, ObjectId objectId);
ObjectPtr<> findObjectInArrayContext(const ArchiveArray &array, ObjectId objectId);

} // namespace Archive
