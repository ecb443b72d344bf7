/*
 * Gives the launch dialog request an event number of its own, shared by every instance.
 */
#include "shell/showlaunchdialogevent.h"

ShowLaunchDialogEvent::ShowLaunchDialogEvent() : QEvent(eventType()) {}

ShowLaunchDialogEvent::~ShowLaunchDialogEvent() = default;

QEvent::Type ShowLaunchDialogEvent::eventType()
{
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}
