#pragma once

#include "archive/objectptr.h"

#include <map>
#include <utility>

namespace Archive {

// One recorded change of an edit context.
struct ChangeRecord
{
    enum class Kind { Modify, Add, Remove, ReservedId, Restore };

    Kind kind;
    // The new version (modify, add, restore); the context's last version of a removed object
    // (remove after modify); null otherwise.
    ObjectPtr<> object;
    // remove: the version being removed; restore: the version the object had when it was
    // removed, or -1 to skip that test.
    quint32 expectedSequence = 0;
    // Filled in by validation for modify and add.
    quint32 newSequence = 0;
};

// A thread's open edit context on one database: its changes keyed by (array id, object id),
// walked in that order by the commit, and its per-array views, which the reads in context
// consult before the committed slots (the removed marker hides a committed object).
struct EditContext
{
    using Key = std::pair<ArrayId, ObjectId>;
    using View = std::map<ObjectId, ObjectPtr<>>;

    std::map<Key, ChangeRecord> changes;
    std::map<ArrayId, View> views;
};

} // namespace Archive
