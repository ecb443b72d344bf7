/*
 * Walks an array's objects by id, in the committed or the context view, through the single-step
 * functions of object access. An iterator goes on from the id of its current object, so no lock is
 * held between steps.
 */
#include "archive/objectiterator.h"

#include "archive/archivearray.h"
#include "archive/database.h"
#include "archive/databases.h"
#include "archive/objectaccess.h"

namespace Archive {

ObjectPtr<> Internal::stepIterator(ArchiveArray *array, bool inContext, ObjectId after)
{
    return inContext ? nextObjectInContext(*array, after) : nextObject(*array, after);
}

bool ObjectIterator::next()
{
    m_current = Internal::stepIterator(m_array, m_inContext, m_current.objectId());
    return m_current.isValid();
}

bool EditIterator::next()
{
    m_current = Internal::stepIterator(m_array, true, m_current.objectId());
    return m_current.isValid();
}

ObjectPtr<> EditIterator::edit() const
{
    if (!m_current.isValid())
        return ObjectPtr<>();
    // Goes by id, and m_current stays the version that next() found; changes belong in the
    // returned copy.
    return m_array->editObject(m_current.objectId());
}

ObjectIterator objectIterator(ArrayId arrayId, int databaseId)
{
    return ObjectIterator(database(databaseId)->array(arrayId), false);
}

ObjectIterator contextObjectIterator(ArrayId arrayId, int databaseId)
{
    return ObjectIterator(database(databaseId)->array(arrayId), true);
}

EditIterator editIterator(ArrayId arrayId, int databaseId)
{
    Database *db = database(databaseId);
    // Stands before the array lookup, so a refusal comes before any iterator exists.
    db->refuseOnNotifyingThread(arrayId);
    return EditIterator(db->array(arrayId));
}

} // namespace Archive
