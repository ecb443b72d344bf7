/*
 * Hands the array and the new ids to the base event, under one event type that Qt allots and all
 * instances share.
 */
#include "commands/objectcreatedevent.h"

ObjectCreatedEvent::ObjectCreatedEvent(int arrayId, bitvector objectIds)
    : ArchiveObjectEvent(eventType(), arrayId, std::move(objectIds))
{
}

ObjectCreatedEvent::ObjectCreatedEvent(int arrayId, Archive::ObjectId id) : ArchiveObjectEvent(eventType(), arrayId, id) {}

ObjectCreatedEvent::~ObjectCreatedEvent() = default;

QEvent::Type ObjectCreatedEvent::eventType()
{
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}
