/*
 * Gives the monitor's event classes type numbers of their own, drawn from Qt at first use and kept
 * in function-local statics, so that sender and receiver get the same number whichever thread asks
 * first.
 */
#include "crash_monitor/crashmonitorevents.h"

namespace {

QEvent::Type registered()
{
    return static_cast<QEvent::Type>(QEvent::registerEventType());
}

} // namespace

QEvent::Type ApplicationLaunchedEvent::eventType()
{
    static const QEvent::Type type = registered();
    return type;
}

QEvent::Type MonitorConnectedEvent::eventType()
{
    static const QEvent::Type type = registered();
    return type;
}

QEvent::Type CrashDumpEvent::eventType()
{
    static const QEvent::Type type = registered();
    return type;
}

QEvent::Type SafeShutdownEvent::eventType()
{
    static const QEvent::Type type = registered();
    return type;
}

QEvent::Type MonitorLogEvent::eventType()
{
    static const QEvent::Type type = registered();
    return type;
}
