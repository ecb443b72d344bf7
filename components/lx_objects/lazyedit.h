#pragma once

#include "archive/editing.h"
#include "archive/objectptr.h"

// A writable copy of one stored object for an upgrade step, taken in the calling thread's edit
// context on first need and kept for the rest of the object's visit, so that an object the
// step leaves alone is not marked changed. Null when the object does not exist.
template <typename T>
class LazyEdit
{
public:
    LazyEdit(Archive::ArrayId arrayId, Archive::ObjectId id, int database)
        : m_arrayId(arrayId), m_id(id), m_database(database)
    {
    }

    T *get()
    {
        if (!m_edited)
            m_edited = Archive::editObject(m_arrayId, m_id, m_database);
        return m_edited.get();
    }
    T *operator->() { return get(); }

private:
    Archive::ArrayId m_arrayId;
    Archive::ObjectId m_id;
    int m_database;
    Archive::ObjectPtr<T> m_edited;
};
