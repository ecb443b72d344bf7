/*
 * Carries the changed paths under one event type, registered once per process so that receivers
 * can compare against eventType().
 */
#include "model/draftelprojectchangeevent.h"

DraftelProjectChangeEvent::DraftelProjectChangeEvent(const QStringList &paths)
    : QEvent(eventType())
    , m_paths(paths)
{
}

QEvent::Type DraftelProjectChangeEvent::eventType()
{
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}
