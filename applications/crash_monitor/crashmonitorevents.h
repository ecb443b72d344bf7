#pragma once

#include <QEvent>

// Posted to the monitor's application object by the crash server's thread and at start-up.
class ApplicationLaunchedEvent : public QEvent
{
public:
    ApplicationLaunchedEvent() : QEvent(eventType()) {}
    static QEvent::Type eventType();
};

class MonitorConnectedEvent : public QEvent
{
public:
    MonitorConnectedEvent() : QEvent(eventType()) {}
    static QEvent::Type eventType();
};

// The dump's path and the log lines wait in the monitor, taken under its lock.
class CrashDumpEvent : public QEvent
{
public:
    CrashDumpEvent() : QEvent(eventType()) {}
    static QEvent::Type eventType();
};

class SafeShutdownEvent : public QEvent
{
public:
    SafeShutdownEvent() : QEvent(eventType()) {}
    static QEvent::Type eventType();
};

// A line for the log from the server's thread: why a peer was refused or a dump failed.
class MonitorLogEvent : public QEvent
{
public:
    MonitorLogEvent() : QEvent(eventType()) {}
    static QEvent::Type eventType();
};
