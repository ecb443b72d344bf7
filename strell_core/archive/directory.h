#pragma once

#include "archive/archive_exception.h"
#include "archive/directorybase.h"
#include "archive/editing.h"
#include "archive/objectaccess.h"

#include <limits>

// A directory whose ids name objects of type T in array N of a database. The stored form,
// ArchiveDirectory, is also an Archive::ObjectBase and lives in an array itself; the
// operations that add and remove objects run inside the caller's edit transaction, on the
// writable copy of that directory object.
template <typename T, Archive::ArrayId N>
class Directory : public DirectoryBase
{
public:
    using ObjectType = T;
    static constexpr Archive::ArrayId arrayId = N;
    static constexpr decimal AppendKey = std::numeric_limits<decimal>::infinity();

    // Adds a new object to array N and lists it at key; AppendKey takes the first free key of
    // 1, 2, 3, ... Error 28 when the key is in use. Returns the key used.
    decimal insert(decimal key, const Archive::ObjectPtr<T> &object, Archive::ObjectId &id, int databaseId)
    {
        if (containsKey(key))
            throw Archive::archive_exception(28, -1, qint32(N), databaseId);
        if (key == AppendKey)
            key = nextFreeKey(1);
        id = Archive::NoObject;
        Archive::addObject(N, id, object, databaseId);
        insertEntry(key, id);
        return key;
    }

    // Lists an object that is already stored (also one added in the calling thread's context)
    // and returns the key used; AppendKey takes the first free key of 1, 2, 3, ... Error 28 when
    // the key is in use, 32 when the object cannot be found or is listed already.
    decimal insertExisting(decimal key, Archive::ObjectId id, int databaseId)
    {
        if (containsKey(key))
            throw Archive::archive_exception(28, qint32(id), qint32(N), databaseId);
        if (key == AppendKey)
            key = nextFreeKey(1);
        if (!Archive::findObjectInContext(N, id, databaseId).isValid() || !insertEntry(key, id))
            throw Archive::archive_exception(32, qint32(id), qint32(N), databaseId);
        return key;
    }

    // Puts a removed object back under its own id and lists it at key again. Error 29 for a
    // null object or a key in use.
    void restore(const Archive::ObjectPtr<T> &object, decimal key, quint32 restoreValue, int databaseId)
    {
        if (!object.isValid())
            throw Archive::archive_exception(29, -1, qint32(N), databaseId);
        if (containsKey(key) || containsId(object.objectId()))
            throw Archive::archive_exception(29, qint32(object.objectId()), qint32(N), databaseId);
        Archive::restoreObject(N, object, restoreValue, databaseId);
        insertEntry(key, object.objectId());
    }

    // Removes the object listed at key from array N and from the directory and returns it
    // (the pointer keeps it for a later restore); null when the key is not used.
    Archive::ObjectPtr<T> removeByKey(decimal key, int databaseId)
    {
        const Archive::ObjectId id = idAt(key);
        if (id == Archive::NoObject)
            return Archive::ObjectPtr<T>();
        const Archive::ObjectPtr<> object = Archive::findObjectInContext(N, id, databaseId);
        Archive::removeObject(N, object, databaseId);
        removeKey(key);
        return object;
    }

    // Gives the entry at one key a new key; errors 31 when from is not used, 30 when to is.
    void move(decimal from, decimal to, qint32 databaseId)
    {
        switch (moveEntry(from, to)) {
        case MoveResult::Moved:
            return;
        case MoveResult::FromKeyNotUsed:
            throw Archive::archive_exception(31, -1, qint32(N), databaseId);
        case MoveResult::ToKeyUsed:
            throw Archive::archive_exception(30, qint32(idAt(from)), qint32(N), databaseId);
        }
    }

    // The object listed at key, committed or as the calling thread's context sees it.
    Archive::ObjectPtr<T> object(decimal key, bool inContext, int databaseId) const
    {
        const Archive::ObjectId id = idAt(key);
        if (id == Archive::NoObject)
            return Archive::ObjectPtr<T>();
        return inContext ? Archive::findObjectInContext(N, id, databaseId) : Archive::findObject(N, id, databaseId);
    }

    // Calls f(key, object) for every entry in key order; objects that cannot be found are
    // passed as null.
    template <typename F>
    void forEachObject(bool inContext, int databaseId, F &&f) const
    {
        for (const auto &[key, id] : keyMap()) {
            const Archive::ObjectPtr<T> found =
                inContext ? Archive::findObjectInContext(N, id, databaseId) : Archive::findObject(N, id, databaseId);
            f(key, found);
        }
    }
};
