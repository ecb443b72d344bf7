#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <utility>

// A process-wide table in which the load of an old record parks a form the current record
// cannot hold, keyed by the id of the object being loaded. The upgrade that runs right after
// the project is loaded takes the entries out and empties the table, so a later import never
// sees entries of an earlier one. Loads may run on any thread; every access is locked.
template <typename Key, typename Value>
class CarryOverTable
{
public:
    // Adds the entry or overwrites the one under the key.
    void insert(const Key &key, Value value)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_entries[key] = std::move(value);
    }

    std::optional<Value> value(const Key &key) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto it = m_entries.find(key);
        if (it == m_entries.end())
            return std::nullopt;
        return it->second;
    }

    // Every entry in key order; the table is empty afterwards.
    std::map<Key, Value> takeAll()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::map<Key, Value> taken;
        taken.swap(m_entries);
        return taken;
    }

    size_t size() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_entries.size();
    }

    void clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_entries.clear();
    }

private:
    mutable std::mutex m_mutex;
    std::map<Key, Value> m_entries;
};
