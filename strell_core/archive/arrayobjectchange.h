#pragma once

#include "archive/nodepool.h"
#include "archive/objectptr.h"

#include <set>

namespace Archive {

// One committed change of one object: a null new version means removed, a null previous
// version added (or restored). Ordered by object id; a change set holds one per object.
struct ArrayObjectChange
{
    ObjectId objectId = NoObject;
    ObjectPtr<> newVersion;
    ObjectPtr<> previousVersion;

    bool operator<(const ArrayObjectChange &other) const { return objectId < other.objectId; }
};

using ArrayChangeSet = std::set<ArrayObjectChange, std::less<ArrayObjectChange>, NodeAllocator<ArrayObjectChange>>;

} // namespace Archive
