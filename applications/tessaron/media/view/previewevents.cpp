/*
 * Each event class gets its own type number from Qt, kept in a function-local static so that
 * constructors and receivers compare the same value.
 */
#include "media/view/previewevents.h"

UpdateMediaPreviewFrameEvent::UpdateMediaPreviewFrameEvent() : QEvent(eventType()) {}

QEvent::Type UpdateMediaPreviewFrameEvent::eventType()
{
    // Initialising a local static is thread-safe, so a first call from the decoding thread is
    // fine.
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}

FrameRenderedEvent::FrameRenderedEvent(qint64 position, const QSize &size)
    : QEvent(eventType()), position(position), size(size)
{
}

QEvent::Type FrameRenderedEvent::eventType()
{
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}

MediaPreviewLastFrameEvent::MediaPreviewLastFrameEvent() : QEvent(eventType()) {}

QEvent::Type MediaPreviewLastFrameEvent::eventType()
{
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}
