/*
 * Keeps two ordered maps that mirror each other, so an entry can be found from its key or from its
 * id. Each function that adds, moves or drops entries updates both maps, and does its tests first,
 * so a refused call leaves them untouched.
 */
#include "archive/directorybase.h"

Archive::ObjectId DirectoryBase::idAt(decimal key) const
{
    const auto it = m_keys.find(key);
    return it == m_keys.end() ? Archive::NoObject : it->second;
}

bool DirectoryBase::keyOf(Archive::ObjectId id, decimal *key) const
{
    const auto it = m_ids.find(id);
    if (it == m_ids.end())
        return false;
    if (key)
        *key = it->second;
    return true;
}

bool DirectoryBase::lastKey(decimal *key) const
{
    if (m_keys.empty())
        return false;
    if (key)
        *key = m_keys.rbegin()->first;
    return true;
}

decimal DirectoryBase::nextFreeKey(decimal start) const
{
    // Fills gaps rather than going past the highest key: with keys 1, 2 and 4, a start of 1 gives
    // 3. A key such as 2.5 blocks nothing here, as keys must match exactly.
    decimal key = start;
    while (m_keys.count(key) != 0)
        key += 1;
    return key;
}

bool DirectoryBase::insertEntry(decimal key, Archive::ObjectId id)
{
    if (m_keys.count(key) != 0 || m_ids.count(id) != 0)
        return false;
    m_keys.emplace(key, id);
    m_ids.emplace(id, key);
    return true;
}

Archive::ObjectId DirectoryBase::removeKey(decimal key)
{
    const auto it = m_keys.find(key);
    if (it == m_keys.end())
        return Archive::NoObject;
    const Archive::ObjectId id = it->second;
    m_keys.erase(it);
    m_ids.erase(id);
    return id;
}

bool DirectoryBase::removeId(Archive::ObjectId id)
{
    const auto it = m_ids.find(id);
    if (it == m_ids.end())
        return false;
    m_keys.erase(it->second);
    m_ids.erase(it);
    return true;
}

DirectoryBase::MoveResult DirectoryBase::moveEntry(decimal from, decimal to)
{
    const auto it = m_keys.find(from);
    if (it == m_keys.end())
        return MoveResult::FromKeyNotUsed;
    // Must come before the test of the target, which would find the entry's own key and report it
    // as used.
    if (from == to)
        return MoveResult::Moved;
    if (m_keys.count(to) != 0)
        return MoveResult::ToKeyUsed;
    // Copied out because the erase below invalidates the iterator.
    const Archive::ObjectId id = it->second;
    m_keys.erase(it);
    m_keys.emplace(to, id);
    m_ids[id] = to;
    return MoveResult::Moved;
}

void DirectoryBase::clearEntries()
{
    m_keys.clear();
    m_ids.clear();
}
