/*
 * Carries a path under an event type that eventType() keeps in a static, so all instances share
 * one number.
 */
#include "shellwidgets/fileopenedevent.h"

FileOpenedEvent::FileOpenedEvent(const QString &path) : QEvent(eventType()), m_path(path) {}

FileOpenedEvent::~FileOpenedEvent() = default;

QEvent::Type FileOpenedEvent::eventType()
{
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}
