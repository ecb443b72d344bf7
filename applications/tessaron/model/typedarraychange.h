#pragma once

#include "archive/arraychangesignal.h"
#include "archive/objectptr.h"

#include <memory>
#include <utility>
#include <vector>

// One commit's change of one array, with the objects cast to the array's stored class T and
// split by what happened to each: added (no old version), removed (no new version) and changed
// (both). A version that is not a T counts as absent, so an object of another class never
// reaches a receiver: added it is dropped, and a change enters changed only when both versions
// are T. The lists keep the change set's order, which is by object id.
template <typename T>
struct TypedArrayChange
{
    using Ptr = Archive::ObjectPtr<T>;

    qint32 arrayId = -1;
    qint32 databaseId = -1;
    std::vector<Ptr> added;
    std::vector<Ptr> removed;
    std::vector<std::pair<Ptr, Ptr>> changed;

    TypedArrayChange() = default;

    explicit TypedArrayChange(const Archive::ArrayChangeSignal &signal)
        : arrayId(signal.arrayId), databaseId(signal.databaseId)
    {
        if (!signal.changes)
            return;
        const std::size_t count = signal.changes->size();
        added.reserve(count);
        removed.reserve(count);
        changed.reserve(count);
        for (const Archive::ArrayObjectChange &change : *signal.changes) {
            // A marker (null, removed, empty) converts to a pointer that is not valid.
            Ptr previous(change.previousVersion);
            Ptr next(change.newVersion);
            const bool hasPrevious = previous.isValid();
            const bool hasNext = next.isValid();
            if (hasPrevious && hasNext)
                changed.emplace_back(std::move(previous), std::move(next));
            else if (hasNext)
                added.push_back(std::move(next));
            else if (hasPrevious)
                removed.push_back(std::move(previous));
        }
    }
};

// The change set a typed change was made of, for receivers that read the commit's entries.
template <typename T>
Archive::ArrayChangeSignal untypedChange(const TypedArrayChange<T> &change)
{
    auto changes = std::make_shared<Archive::ArrayChangeSet>();
    for (const auto &object : change.added)
        changes->insert({object.objectId(), Archive::ObjectPtr<>(object), Archive::ObjectPtr<>()});
    for (const auto &pair : change.changed)
        changes->insert({pair.second.objectId(), Archive::ObjectPtr<>(pair.second), Archive::ObjectPtr<>(pair.first)});
    for (const auto &object : change.removed)
        changes->insert({object.objectId(), Archive::ObjectPtr<>(), Archive::ObjectPtr<>(object)});
    return Archive::ArrayChangeSignal(change.databaseId, change.arrayId, std::move(changes));
}
