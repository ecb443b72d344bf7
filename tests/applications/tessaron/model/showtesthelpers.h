#pragma once

// Steps the show model's operation tests share: an empty location as the default database, and
// committed edits of it.

#include "model/mediaplayaction.h"
#include "model/showdatabase.h"

#include "archive/archive.h"
#include "streams/registry.h"

#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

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

// A default action of every class the registry makes in the play-action family.
inline std::vector<std::unique_ptr<Vesk::PlayAction>> registeredPlayActions()
{
    std::vector<std::unique_ptr<Vesk::PlayAction>> actions;
    for (quint32 code = 0; code < 1000; ++code) {
        if (!Archive::Registry::hasFactory(code))
            continue;
        try {
            actions.push_back(Archive::Registry::makeAs<Vesk::PlayAction>(code));
        } catch (const std::runtime_error &) {
            // a class of another family
        }
    }
    return actions;
}

// The kind after the highest the registry makes: no action has it.
inline quint8 firstUnknownPlayActionKind()
{
    qint32 last = -1;
    for (const std::unique_ptr<Vesk::PlayAction> &action : registeredPlayActions())
        last = std::max(last, qint32(action->kind()));
    return quint8(last + 1);
}

} // namespace ShowTest
