/*
 * Forwards edit calls to the database registered under an id, and wraps a whole edit in one call
 * with performEdit. Each forwarder looks the id up anew, so with id 0 a change of the default
 * between begin and commit would send the two calls to different databases. EditTransaction avoids
 * this for its own calls by keeping the real id.
 */
#include "archive/editing.h"

#include "archive/archive_exception.h"
#include "archive/database.h"
#include "archive/databases.h"
#include "archive/edittransaction.h"

namespace Archive {

void beginContext(int databaseId)
{
    database(databaseId)->beginContext();
}

void commitContext(int databaseId)
{
    database(databaseId)->commitContext();
}

void abortContext(int databaseId)
{
    database(databaseId)->abortContext();
}

void addObject(ArrayId arrayId, ObjectId &objectId, const ObjectPtr<> &object, int databaseId)
{
    database(databaseId)->addObject(arrayId, objectId, object);
}

ObjectPtr<> editObject(ArrayId arrayId, ObjectId objectId, int databaseId)
{
    return database(databaseId)->editObject(arrayId, objectId);
}

void removeObject(ArrayId arrayId, const ObjectPtr<> &object, int databaseId)
{
    database(databaseId)->removeObject(arrayId, object);
}

void replaceObject(ArrayId arrayId, ObjectId objectId, quint32 expectedSequence, const ObjectPtr<> &object,
                   int databaseId)
{
    database(databaseId)->replaceObject(arrayId, objectId, expectedSequence, object);
}

void restoreObject(ArrayId arrayId, const ObjectPtr<> &object, quint32 expectedSequence, int databaseId)
{
    // The member takes the sequence before the object, the reverse of the order here.
    database(databaseId)->restoreObject(arrayId, expectedSequence, object);
}

bool performEdit(const std::function<void()> &edit, const std::function<void()> &error,
                 const std::function<void()> &committed, int databaseId)
{
    try {
        // Declared inside the try block so that unwinding runs its destructor, and with it the
        // abort, before the handler calls error(). An empty edit throws std::bad_function_call,
        // which the handler does not catch.
        EditTransaction transaction(databaseId);
        edit();
        transaction.commit();
        if (committed)
            committed();
        return true;
    } catch (const archive_exception &) {
        // The transaction has been aborted by its destructor by now.
        if (error)
            error();
        return false;
    }
}

} // namespace Archive
