#pragma once

#include "archive/objectiterator.h"

namespace Archive {

// An object iterator that yields only objects of class T (or derived from it), skipping the
// others of the array.
template <typename T>
class TypedIterator
{
public:
    TypedIterator(const ObjectIterator &iterator) : m_array(iterator.array()), m_inContext(iterator.inContext()) {}
    TypedIterator(ArchiveArray *array, bool inContext) : m_array(array), m_inContext(inContext) {}
    TypedIterator(const EditIterator &iterator) : m_array(iterator.array()), m_inContext(true) {}

    bool next()
    {
        ObjectId after = m_current.objectId();
        while (true) {
            const ObjectPtr<> found = Internal::stepIterator(m_array, m_inContext, after);
            m_current = found;
            if (!found.isValid() || m_current.isValid())
                return m_current.isValid();
            after = found.objectId();
        }
    }

    const ObjectPtr<T> &current() const { return m_current; }
    ArchiveArray *array() const { return m_array; }
    bool inContext() const { return m_inContext; }

private:
    ObjectPtr<T> m_current;
    ArchiveArray *m_array;
    bool m_inContext;
};

} // namespace Archive
