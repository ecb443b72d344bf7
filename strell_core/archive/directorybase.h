#pragma once

#include "archive/objectbase.h"

#include <map>

// An order key of a directory. Keys are whole numbers when entries are appended; moving an
// entry gives it a key between its new neighbours'.
using decimal = double;

// The base of ordered directories of objects: order key -> object id and object id -> order key,
// kept in step, each key and each id at most once. It holds ids only; the objects live in their
// array, which the Directory template names.
class DirectoryBase
{
public:
    static constexpr quint32 TypeCode = 53;
    static quint32 typeId() { return TypeCode; }

    using KeyMap = std::map<decimal, Archive::ObjectId>;
    using IdMap = std::map<Archive::ObjectId, decimal>;

    enum class MoveResult { Moved, FromKeyNotUsed, ToKeyUsed };

    DirectoryBase() = default;
    virtual ~DirectoryBase() = default;

    const KeyMap &keyMap() const { return m_keys; }
    const IdMap &idMap() const { return m_ids; }
    int count() const { return int(m_keys.size()); }
    bool isEmpty() const { return m_keys.empty(); }

    bool containsKey(decimal key) const { return m_keys.count(key) != 0; }
    bool containsId(Archive::ObjectId id) const { return m_ids.count(id) != 0; }
    // The id at a key, -1 when the key is not used.
    Archive::ObjectId idAt(decimal key) const;
    // The key of an id; false when the id is not in the directory.
    bool keyOf(Archive::ObjectId id, decimal *key) const;
    // The highest key; false when the directory is empty.
    bool lastKey(decimal *key) const;
    // The first of start, start + 1, start + 2, ... that is not a key.
    decimal nextFreeKey(decimal start) const;

    // Records key -> id and id -> key. Refused (false, nothing changed) when either is in use.
    bool insertEntry(decimal key, Archive::ObjectId id);
    // Erases the entry of a key and returns its id; -1 when the key is not used.
    Archive::ObjectId removeKey(decimal key);
    // Erases the entry of an id; false when the id is not in the directory.
    bool removeId(Archive::ObjectId id);
    // Gives the entry at one key another key; refused when from is unused or to is used.
    MoveResult moveEntry(decimal from, decimal to);
    void clearEntries();

protected:
    // For stored directories, which read both maps back as they were written.
    KeyMap &keyMapForLoad() { return m_keys; }
    IdMap &idMapForLoad() { return m_ids; }

private:
    KeyMap m_keys;
    IdMap m_ids;
};
