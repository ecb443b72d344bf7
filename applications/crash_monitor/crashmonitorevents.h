#pragma once

#include <QEvent>
#include <QString>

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

class CrashDumpEvent : public QEvent
{
public:
    explicit CrashDumpEvent(const QString &dumpPath) : QEvent(eventType()), m_dumpPath(dumpPath) {}
    static QEvent::Type eventType();
    const QString &dumpPath() const { return m_dumpPath; }

private:
    QString m_dumpPath;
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
    explicit MonitorLogEvent(const QString &line) : QEvent(eventType()), m_line(line) {}
    static QEvent::Type eventType();
    const QString &line() const { return m_line; }

private:
    QString m_line;
};
