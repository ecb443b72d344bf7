#pragma once

#include "archive/editing.h"
#include "archive/objectaccess.h"

// The fixed objects every imported project holds. Each open makes the missing ones inside the
// open edit context on the database; an object already committed is never changed.
namespace ProjectDefaultObjects {

// Adds a default T under exactly objectId when the committed state holds no T there.
template <typename T>
void ensureObject(Archive::ArrayId arrayId, Archive::ObjectId objectId, int database)
{
    const Archive::ObjectPtr<T> existing = Archive::findObject(arrayId, objectId, database);
    if (existing)
        return;
    Archive::ObjectId id = objectId;
    Archive::addObject(arrayId, id, Archive::ObjectPtr<>(new T), database);
}

void ensureObjectFolder(Archive::ArrayId arrayId, Archive::ObjectId objectId, int database);

} // namespace ProjectDefaultObjects

void createProjectDefaultObjects(int database);
