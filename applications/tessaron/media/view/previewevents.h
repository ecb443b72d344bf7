#pragma once

#include <QEvent>
#include <QSize>

// The posted events of a live preview. Each type is registered once per run, on first use.

// To a renderer's target: a frame was stored, or the ring was cleared.
class UpdateMediaPreviewFrameEvent : public QEvent
{
public:
    UpdateMediaPreviewFrameEvent();
    static QEvent::Type eventType();
};

// To a preview controller: its target painted the frame of position at size.
class FrameRenderedEvent : public QEvent
{
public:
    FrameRenderedEvent(qint64 position, const QSize &size);
    static QEvent::Type eventType();

    qint64 position;
    QSize size;
};

// To a preview controller: the clip played to its end.
class MediaPreviewLastFrameEvent : public QEvent
{
public:
    MediaPreviewLastFrameEvent();
    static QEvent::Type eventType();
};
