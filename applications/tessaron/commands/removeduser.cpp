/*
 * Moves a user between the location and this record, so that a command can undo the removal;
 * remove must have filled saved before restore runs.
 */
#include "commands/removeduser.h"

#include "model/showdatabaselayout.h"

#include "archive/archive_exception.h"
#include "archive/editing.h"
#include "archive/objectaccess.h"

void RemovedUser::remove()
{
    const Archive::ObjectPtr<> user = Archive::findObjectInContext(Vesk::ShowArray::User, Archive::ObjectId(userId), 0);
    if (!user)
        throw Archive::archive_exception(12, userId, qint32(Vesk::ShowArray::User), 0);
    Archive::removeObject(Vesk::ShowArray::User, user, 0);
    // Set only after removeObject returns, so a removal that throws leaves the record as it was.
    saved = user;
}

void RemovedUser::restore()
{
    Archive::restoreObject(Vesk::ShowArray::User, saved, quint32(-1), 0);
    saved = Archive::ObjectPtr<>();
}
