#pragma once

#include "archive/archiveobjectevent.h"

#include <QVariant>

// Posted to the application by a create command on its first successful execution; the main
// windows select or open the new objects.
class ObjectCreatedEvent : public ArchiveObjectEvent
{
public:
    ObjectCreatedEvent(int arrayId, bitvector objectIds);
    ObjectCreatedEvent(int arrayId, Archive::ObjectId id);
    ~ObjectCreatedEvent() override;

    // Registered once per run, on first use.
    static QEvent::Type eventType();

    QVariant data;
    qint32 flags = 0;
};
