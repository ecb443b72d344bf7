/*
 * A Qt event that names one array and a set of its object ids, held as bits indexed by id.
 */
#include "archive/archiveobjectevent.h"

ArchiveObjectEvent::ArchiveObjectEvent(QEvent::Type type, int arrayId, bitvector objectIds)
    : QEvent(type), m_arrayId(arrayId), m_objectIds(std::move(objectIds))
{
}

ArchiveObjectEvent::ArchiveObjectEvent(QEvent::Type type, int arrayId, Archive::ObjectId id)
    : QEvent(type), m_arrayId(arrayId)
{
    // Id -1 names nothing; a set of 2^32 bits would only waste memory.
    if (id != Archive::NoObject)
        m_objectIds = bitvector(uint64_t(id) + 1, id);
}

ArchiveObjectEvent::~ArchiveObjectEvent() = default;

// NoObject stands for an empty set as well as for several ids; the set {4} gives 4.
Archive::ObjectId ArchiveObjectEvent::singleObjectId() const
{
    if (m_objectIds.count() != 1)
        return Archive::NoObject;
    return Archive::ObjectId(m_objectIds.find_first());
}
