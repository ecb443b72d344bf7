#pragma once

#include <QtGlobal>

class InStream;
class OutStream;

namespace Archive {

// An array's index in its database and an object's slot index in its array.
// All bits set (-1) means none.
using ArrayId = quint32;
using ObjectId = quint32;

constexpr ObjectId NoObject = ObjectId(-1);
constexpr ArrayId NoArray = ArrayId(-1);

// The base of every stored class. A stored object is never changed once committed: edits work
// on a clone, which replaces the committed version at commit. The object id is the slot the
// object lives in; the store sets it when the object is added, cloned for editing, loaded or
// replaced.
class ObjectBase
{
public:
    static constexpr quint32 TypeCode = 52;

    ObjectBase() = default;
    // A copy is a new, unattached object: it gets its id when it is stored.
    ObjectBase(const ObjectBase &) {}
    // Assigning content keeps the target's identity.
    ObjectBase &operator=(const ObjectBase &) { return *this; }

    // The virtual operations keep this order.
    virtual void load(InStream &stream);
    virtual void save(OutStream &stream);
    virtual quint32 typeId() const;
    virtual ~ObjectBase();
    // A new object equal to this one, owned by the caller; null when the class cannot be edited.
    virtual ObjectBase *clone() const;

    ObjectId objectId() const { return m_objectId; }
    void setObjectId(ObjectId id) { m_objectId = id; }

private:
    ObjectId m_objectId = NoObject;
};

// Registers ObjectId, ArrayId and ObjectTag with Qt's meta-type system under their names.
// Safe to call more than once and from any thread.
void registerArchiveMetaTypes();

} // namespace Archive
