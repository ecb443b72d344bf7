/*
 * Carries the launch dialog flag in an event whose type number Qt hands out and a local static
 * keeps.
 */
#include "shell/applicationlaunchedevent.h"

ApplicationLaunchedEvent::ApplicationLaunchedEvent(bool showLaunchDialog)
    : QEvent(eventType()), m_showLaunchDialog(showLaunchDialog)
{
}

ApplicationLaunchedEvent::~ApplicationLaunchedEvent() = default;

QEvent::Type ApplicationLaunchedEvent::eventType()
{
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}
