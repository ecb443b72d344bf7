#pragma once

#include <QEvent>
#include <QPointF>

class QWidget;

// The events plan views send to their scene: the mouse entered the view (with its scene
// position), it left, or the view scrolled itself by a scene distance. Each type is registered
// once per run.
class GraphicsSceneEnterEvent : public QEvent
{
public:
    GraphicsSceneEnterEvent(QWidget *view, const QPointF &scenePos);
    static QEvent::Type eventType();
    QWidget *view;
    QPointF scenePos;
};

class GraphicsSceneLeaveEvent : public QEvent
{
public:
    explicit GraphicsSceneLeaveEvent(QWidget *view);
    static QEvent::Type eventType();
    QWidget *view;
};

class ViewAutoScrollEvent : public QEvent
{
public:
    explicit ViewAutoScrollEvent(const QPointF &distance);
    static QEvent::Type eventType();
    QPointF distance;
};
