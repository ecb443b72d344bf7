#pragma once

#include "archive/objectbase.h"

#include <memory>
#include <type_traits>
#include <utility>

namespace Archive {

// A shared, typed handle to a stored object that also carries the version it was taken from:
// the slot's sequence number and the time stamp (seconds since 1970, UTC) of the commit that
// produced that version. The commit compares these numbers to detect edits made against an
// older version.
//
// Besides real objects the pointer value can be one of three markers that never point to an
// object: 0 is null, 1 marks an object the calling thread's edit context has removed, 2 reads
// as null. A pointer is valid only when it holds an object. Copies keep the removed marker;
// marker 2 becomes null. The sequence number and time stamp are always copied, also when the
// result is null (a failed typed conversion still tells which version it came from).
template <typename T = ObjectBase>
class ObjectPtr
{
    static_assert(std::is_base_of_v<ObjectBase, std::remove_const_t<T>>, "ObjectPtr holds stored objects");

public:
    enum Marker : quintptr { Null = 0, Removed = 1, Empty = 2 };

    ObjectPtr() = default;
    explicit ObjectPtr(T *object) { reset(object); }
    explicit ObjectPtr(std::shared_ptr<T> object) : m_object(std::move(object)) {}

    ObjectPtr(const ObjectPtr &other) { assignFrom(other); }
    ObjectPtr(ObjectPtr &&other) noexcept { moveFrom(other); }
    ObjectPtr &operator=(const ObjectPtr &other)
    {
        if (this != &other)
            assignFrom(other);
        return *this;
    }
    ObjectPtr &operator=(ObjectPtr &&other) noexcept
    {
        if (this != &other)
            moveFrom(other);
        return *this;
    }

    // Converting from a pointer of another class: shares the object when it is a T (dynamic
    // type test), keeps the removed marker, and otherwise becomes null.
    template <typename U, typename = std::enable_if_t<!std::is_same_v<U, T>>>
    ObjectPtr(const ObjectPtr<U> &other) { convertFrom(other); }
    template <typename U, typename = std::enable_if_t<!std::is_same_v<U, T>>>
    ObjectPtr &operator=(const ObjectPtr<U> &other)
    {
        convertFrom(other);
        return *this;
    }

    static ObjectPtr marker(Marker value, quint32 sequence = 0, quint32 timeStamp = 0)
    {
        ObjectPtr p;
        p.m_marker = value;
        p.m_sequence = sequence;
        p.m_timeStamp = timeStamp;
        return p;
    }
    static ObjectPtr removedMarker() { return marker(Removed); }

    // Takes ownership of a newly made object. Sequence number and time stamp stay as they are.
    void reset(T *object)
    {
        m_object.reset(object);
        m_marker = Null;
    }
    void reset()
    {
        m_object.reset();
        m_marker = Null;
    }

    bool isValid() const { return bool(m_object); }
    bool isRemovedMarker() const { return !m_object && m_marker == Removed; }
    explicit operator bool() const { return isValid(); }

    // The pointer value as the markers define it: 0, 1, 2 or the object's address.
    quintptr rawValue() const { return m_object ? quintptr(m_object.get()) : quintptr(m_marker); }

    T *get() const { return m_object.get(); }
    T &operator*() const { return *m_object; }
    T *operator->() const { return m_object.get(); }
    const std::shared_ptr<T> &shared() const { return m_object; }

    // The id of the object pointed to; -1 without one.
    ObjectId objectId() const { return m_object ? m_object->objectId() : NoObject; }

    quint32 sequence() const { return m_sequence; }
    void setSequence(quint32 sequence) { m_sequence = sequence; }
    quint32 timeStamp() const { return m_timeStamp; }
    void setTimeStamp(quint32 timeStamp) { m_timeStamp = timeStamp; }

    template <typename U>
    bool operator==(const ObjectPtr<U> &other) const { return rawValue() == other.rawValue(); }
    template <typename U>
    bool operator!=(const ObjectPtr<U> &other) const { return rawValue() != other.rawValue(); }

private:
    template <typename U>
    friend class ObjectPtr;

    void assignFrom(const ObjectPtr &other)
    {
        if (other.m_object || other.m_marker == Removed) {
            m_object = other.m_object;
            m_marker = other.m_marker;
        } else {
            m_object.reset();
            m_marker = Null;
        }
        m_sequence = other.m_sequence;
        m_timeStamp = other.m_timeStamp;
    }

    void moveFrom(ObjectPtr &other)
    {
        const bool keep = other.m_object || other.m_marker == Removed;
        m_object = std::move(other.m_object);
        m_marker = keep ? other.m_marker : Null;
        m_sequence = other.m_sequence;
        m_timeStamp = other.m_timeStamp;
        other.m_object.reset();
        other.m_marker = Null;
    }

    template <typename U>
    void convertFrom(const ObjectPtr<U> &other)
    {
        if constexpr (std::is_convertible_v<U *, T *>)
            m_object = other.m_object;
        else
            m_object = std::dynamic_pointer_cast<T>(other.m_object);
        m_marker = (!other.m_object && other.m_marker == Removed) ? Removed : Null;
        m_sequence = other.m_sequence;
        m_timeStamp = other.m_timeStamp;
    }

    std::shared_ptr<T> m_object;
    quintptr m_marker = Null;
    quint32 m_sequence = 0;
    quint32 m_timeStamp = 0;
};

// The same handle with read-only access to the object.
template <typename T = ObjectBase>
class ConstObjectPtr : public ObjectPtr<const T>
{
    using Base = ObjectPtr<const T>;

public:
    using Base::Base;
    ConstObjectPtr() = default;
    ConstObjectPtr(const Base &other) : Base(other) {}
    template <typename U>
    ConstObjectPtr(const ObjectPtr<U> &other) : Base(other) {}
    template <typename U>
    ConstObjectPtr(const ConstObjectPtr<U> &other) : Base(static_cast<const ObjectPtr<const U> &>(other)) {}
};

} // namespace Archive
