/*
 * Carries an array id and object id under an event type that a function-local static keeps
 * constant for the run.
 */
#include "shellwidgets/objecteditrequestevent.h"

ObjectEditRequestEvent::ObjectEditRequestEvent(int arrayId, Archive::ObjectId id)
    : ArchiveObjectEvent(eventType(), arrayId, id)
{
}

ObjectEditRequestEvent::~ObjectEditRequestEvent() = default;

QEvent::Type ObjectEditRequestEvent::eventType()
{
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}
