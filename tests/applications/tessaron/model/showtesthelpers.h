#pragma once

// Steps the show model's operation tests share: an empty location as the default database, and
// committed edits of it.

#include "model/mediaplayaction.h"
#include "model/showdatabase.h"

#include "archive/archive.h"

#include <QtTest>

#include <functional>

namespace ShowTest {

// A new location as database 0, with its fixed objects; a failure fails the running test.
inline void openLocation()
{
    QCOMPARE(Vesk::ShowDatabase::create(0), 0);
    Vesk::ShowDatabase::ensureFixedObjects(0);
}

inline void closeLocation()
{
    if (Archive::databaseExists(0))
        Archive::deleteDatabase(0);
}

// Runs f in one edit transaction of the location and commits it, as a command does.
inline void edit(const std::function<void()> &f)
{
    Archive::EditTransaction transaction(0);
    f();
    transaction.commit();
}

// Adds object to array inside the open edit and returns its id.
inline Archive::ObjectId add(Archive::ArrayId array, Archive::ObjectBase *object)
{
    Archive::ObjectId id = Archive::NoObject;
    Archive::addObject(array, id, Archive::ObjectPtr<>(object), 0);
    return id;
}

inline Vesk::MediaPlayAction mediaAction(Archive::ObjectId clipId)
{
    Vesk::MediaPlayAction action;
    action.setMediaClipId(clipId);
    return action;
}

} // namespace ShowTest
