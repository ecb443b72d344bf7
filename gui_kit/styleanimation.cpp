/*
 * Drives a style's animated drawing: each tick looks at the target first, stops for a hidden
 * widget or minimised window, and otherwise sends it a StyleAnimationUpdate event synchronously
 * once an update is due.
 */
#include "gui_kit/styleanimation.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

StyleAnimation::StyleAnimation(QObject *target)
    : QAbstractAnimation(target), startTime(QTime::currentTime())
{
}

StyleAnimation::~StyleAnimation() = default;

int StyleAnimation::duration() const
{
    // To QAbstractAnimation -1 is an undefined duration, so it runs until stop().
    return -1;
}

bool StyleAnimation::isUpdateNeeded()
{
    return currentTime() > delay;
}

void StyleAnimation::updateCurrentTime(int)
{
    QObject *target = parent();
    if (!target)
        return;
    if (target->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(target);
        if (!widget->isVisible() || widget->window()->isMinimized()) {
            stop();
            return;
        }
    }
    if (isUpdateNeeded()) {
        QEvent event(QEvent::StyleAnimationUpdate);
        event.setAccepted(false);
        QCoreApplication::sendEvent(target, &event);
    }
}
