#pragma once

#include "archive/objectptr.h"
#include "utils/bitvector.h"

#include <QEvent>

// An event naming a set of objects of one array of the open location; the command events
// derive from it.
class ArchiveObjectEvent : public QEvent
{
public:
    ArchiveObjectEvent(QEvent::Type type, int arrayId, bitvector objectIds);
    // A set of id + 1 bits holding only id.
    ArchiveObjectEvent(QEvent::Type type, int arrayId, Archive::ObjectId id);
    ~ArchiveObjectEvent() override;

    int arrayId() const { return m_arrayId; }
    const bitvector &objectIds() const { return m_objectIds; }
    // The only id in the set; -1 when it holds none or more than one.
    Archive::ObjectId singleObjectId() const;

private:
    int m_arrayId;
    bitvector m_objectIds;
};
