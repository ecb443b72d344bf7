#pragma once

#include "archive/nodepool.h"
#include "archive/objectptr.h"

#include <map>
#include <type_traits>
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
// walked in that order by the commit. The changes are also the context's view of the arrays,
// which the reads in context consult before the committed slots: a change holds the version the
// context sees, and a removal (or a reserved id) hides the committed object.
struct EditContext
{
    using Key = std::pair<ArrayId, ObjectId>;
    using Changes = std::map<Key, ChangeRecord, std::less<Key>, NodeAllocator<std::pair<const Key, ChangeRecord>>>;

    Changes changes;
};

// What the context sees of an object it changed: its version, or the removed marker.
inline ObjectPtr<> viewOf(const ChangeRecord &change)
{
    return change.kind == ChangeRecord::Kind::Remove || change.kind == ChangeRecord::Kind::ReservedId
        ? ObjectPtr<>::removedMarker()
        : change.object;
}

// Lookups and insertions in a context's ordered maps. Edits mostly come in ascending id order
// (adds take fresh ids, edits and removals follow rows) and an undo restores in descending
// order, so a key beyond either end is placed, or known to be absent, without a search: a
// context's cost per change does not grow with the number of changes in it.
template <typename Map>
auto findChange(Map &map, const typename std::remove_const_t<Map>::key_type &key) -> decltype(map.find(key))
{
    if (map.empty() || map.rbegin()->first < key || key < map.begin()->first)
        return map.end();
    return map.find(key);
}

template <typename Map, typename Value>
void setChange(Map &map, const typename Map::key_type &key, Value &&value)
{
    if (map.empty() || map.rbegin()->first < key)
        map.emplace_hint(map.end(), key, std::forward<Value>(value));
    else if (key < map.begin()->first)
        map.emplace_hint(map.begin(), key, std::forward<Value>(value));
    else
        map[key] = std::forward<Value>(value);
}

} // namespace Archive
