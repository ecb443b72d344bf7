#pragma once

#include "archive/objectptr.h"

#include <functional>

// Editing a database through its id (0: the default database, error 3 when missing). These
// forward to the Archive::Database members of the same names; see database.h for their rules.
namespace Archive {

void beginContext(int databaseId = 0);
void commitContext(int databaseId = 0);
void abortContext(int databaseId = 0);

// objectId -1 lets the array pick an id; on return it holds the id used.
void addObject(ArrayId arrayId, ObjectId &objectId, const ObjectPtr<> &object, int databaseId = 0);
// A writable copy in the calling thread's context (the same one on every call), null when
// there is no such object.
ObjectPtr<> editObject(ArrayId arrayId, ObjectId objectId, int databaseId = 0);
void removeObject(ArrayId arrayId, const ObjectPtr<> &object, int databaseId = 0);
void replaceObject(ArrayId arrayId, ObjectId objectId, quint32 expectedSequence, const ObjectPtr<> &object,
                   int databaseId = 0);
// The object comes back under its own id; expectedSequence is the number it had when it was
// removed, or -1 to skip that test.
void restoreObject(ArrayId arrayId, const ObjectPtr<> &object, quint32 expectedSequence, int databaseId = 0);

// Runs edit inside a new edit transaction and commits it, then calls committed (when set) and
// returns true. An archive error on the way aborts the transaction, calls error (when set) and
// returns false; other exceptions pass through after the abort. An empty edit function throws.
bool performEdit(const std::function<void()> &edit, const std::function<void()> &error,
                 const std::function<void()> &committed, int databaseId = 0);

} // namespace Archive
