/*
 * Supplies what a stored class inherits when it overrides nothing: load and save transfer no data,
 * and clone gives null.
 */
#include "archive/objectbase.h"

#include "archive/objecttag.h"

#include <QMetaType>

namespace Archive {

void ObjectBase::load(InStream &)
{
}

void ObjectBase::save(OutStream &)
{
}

quint32 ObjectBase::typeId() const
{
    return TypeCode;
}

ObjectBase::~ObjectBase() = default;

ObjectBase *ObjectBase::clone() const
{
    return nullptr;
}

void registerArchiveMetaTypes()
{
    // A local static is initialized once, with concurrent first callers waiting, so later calls
    // register nothing again.
    static const bool registered = [] {
        qRegisterMetaType<Archive::ObjectId>("Archive::ObjectId");
        qRegisterMetaType<Archive::ArrayId>("Archive::ArrayId");
        qRegisterMetaType<Archive::ObjectTag>("Archive::ObjectTag");
        return true;
    }();
    Q_UNUSED(registered);
}

} // namespace Archive
