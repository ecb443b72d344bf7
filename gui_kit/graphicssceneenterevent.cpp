/*
 * Builds the scene events, each passing its own type number to QEvent and carrying its data in
 * public fields.
 */
#include "gui_kit/graphicssceneenterevent.h"

GraphicsSceneEnterEvent::GraphicsSceneEnterEvent(QWidget *view, const QPointF &scenePos)
    : QEvent(eventType()), view(view), scenePos(scenePos)
{
}

QEvent::Type GraphicsSceneEnterEvent::eventType()
{
    // Registered on the first call and kept, because registerEventType hands out a new number each
    // time and receivers compare against this one.
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}

GraphicsSceneLeaveEvent::GraphicsSceneLeaveEvent(QWidget *view) : QEvent(eventType()), view(view) {}

QEvent::Type GraphicsSceneLeaveEvent::eventType()
{
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}

ViewAutoScrollEvent::ViewAutoScrollEvent(const QPointF &distance) : QEvent(eventType()), distance(distance) {}

QEvent::Type ViewAutoScrollEvent::eventType()
{
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}
