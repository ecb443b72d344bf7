/*
 * Makes a stored object's three ids usable as one value key in sorted and hashed containers and in
 * QVariant. Equality, ordering and hash all read the same three ids, so equal tags hash alike
 * under the same seed.
 */
#pragma once

#include "archive/objectbase.h"

#include <QHashFunctions>
#include <QMetaType>

#include <tuple>

namespace Archive {

// Names one stored object anywhere: database id, array id and object id, -1 each when unset.
// Ordered by database, then array, then object id.
struct ObjectTag
{
    static constexpr quint32 TypeCode = 55;
    static quint32 typeId() { return TypeCode; }

    ObjectTag() = default;
    ObjectTag(qint32 databaseId, ArrayId arrayId, ObjectId objectId)
        : databaseId(databaseId), arrayId(arrayId), objectId(objectId)
    {
    }

    // A partly set tag is not null: database 1 with the other two ids unset gives false.
    bool isNull() const { return databaseId == -1 && arrayId == NoArray && objectId == NoObject; }

    bool operator==(const ObjectTag &other) const
    {
        return databaseId == other.databaseId && arrayId == other.arrayId && objectId == other.objectId;
    }
    bool operator!=(const ObjectTag &other) const { return !(*this == other); }
    bool operator<(const ObjectTag &other) const
    {
        return std::tie(databaseId, arrayId, objectId) < std::tie(other.databaseId, other.arrayId, other.objectId);
    }

    qint32 databaseId = -1;
    ArrayId arrayId = NoArray;
    ObjectId objectId = NoObject;
};

inline uint qHash(const ObjectTag &tag, uint seed = 0)
{
    // Database 1 with array 2 packs into 0x100000002, so swapping the two numbers gives a
    // different key.
    return ::qHash(quint64(quint32(tag.databaseId)) << 32 | tag.arrayId, seed) ^ ::qHash(tag.objectId, seed);
}

} // namespace Archive

Q_DECLARE_METATYPE(Archive::ObjectTag)
