#pragma once

#include "archive/objectptr.h"

class ArchiveArray;

namespace Archive {

// Walks one array in ascending object id, in the committed or the calling thread's context
// view. Positioned before the first object; next() steps and says whether an object was found.
// No lock is held between steps, so commits made meanwhile are seen by later steps.
class ObjectIterator
{
public:
    ObjectIterator(ArchiveArray *array, bool inContext) : m_array(array), m_inContext(inContext) {}

    bool next();
    const ObjectPtr<> &current() const { return m_current; }
    ArchiveArray *array() const { return m_array; }
    bool inContext() const { return m_inContext; }

private:
    ObjectPtr<> m_current;
    ArchiveArray *m_array;
    bool m_inContext;
};

// An iterator for edit code: walks the context view.
class EditIterator
{
public:
    explicit EditIterator(ArchiveArray *array) : m_array(array) {}

    bool next();
    const ObjectPtr<> &current() const { return m_current; }
    ArchiveArray *array() const { return m_array; }
    // The writable version of the current object in the calling thread's context.
    ObjectPtr<> edit() const;

private:
    ObjectPtr<> m_current;
    ArchiveArray *m_array;
};

// Positioned before the first object of an array (error 8 for a missing array).
ObjectIterator objectIterator(ArrayId arrayId, int databaseId = 0);
ObjectIterator contextObjectIterator(ArrayId arrayId, int databaseId = 0);
// Error 15 on the thread delivering the database's change signals.
EditIterator editIterator(ArrayId arrayId, int databaseId = 0);

namespace Internal {
// The step of every iterator: the next object after the one given in the chosen view.
ObjectPtr<> stepIterator(ArchiveArray *array, bool inContext, ObjectId after);
} // namespace Internal

} // namespace Archive
