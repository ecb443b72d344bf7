#include "crash_monitor/crashmonitor.h"

#include "crash_monitor/crashmonitorevents.h"
#include "crash_monitor/crashserver.h"

#include "platform/crashhandover.h"

#include <QCoreApplication>
#include <QTimer>

namespace {

constexpr int ExitCheckMs = 2000;

} // namespace

CrashMonitor::CrashMonitor() = default;

CrashMonitor::~CrashMonitor()
{
    // Stops the server's thread before anything it posts to goes.
    m_server.reset();
}

bool CrashMonitor::init(qint64 processId, const QString &key, QString *error)
{
    if (processId < 1) {
        if (error)
            *error = QStringLiteral("no process to watch");
        return false;
    }
    m_processId = processId;
    CrashHandover::Names names;
    if (!CrashHandover::names(key, processId, names, error))
        return false;
    CrashServer::Callbacks callbacks;
    // On the server's thread: only the flag and posted events.
    callbacks.connected = [] { QCoreApplication::postEvent(QCoreApplication::instance(), new MonitorConnectedEvent); };
    callbacks.dumpWritten = [this](const QString &path) {
        m_dumpTaken.store(true);
        QCoreApplication::postEvent(QCoreApplication::instance(), new CrashDumpEvent(path));
    };
    callbacks.clientExited = [this] {
        if (!m_dumpTaken.load())
            QCoreApplication::postEvent(QCoreApplication::instance(), new SafeShutdownEvent);
    };
    callbacks.problem = [](const QString &line) {
        QCoreApplication::postEvent(QCoreApplication::instance(), new MonitorLogEvent(line));
    };
    m_server = std::make_unique<CrashServer>(names, processId, std::move(callbacks));
    if (!m_server->start(error))
        return false;
    m_exitCheck = new QTimer(this);
    connect(m_exitCheck, &QTimer::timeout, this, &CrashMonitor::doExitCheck);
    m_exitCheck->setSingleShot(false);
    m_exitCheck->start(ExitCheckMs);
    return true;
}

void CrashMonitor::doExitCheck()
{
    // After a dump only the reporter hand-over ends the monitor.
    if (m_dumpTaken.load())
        return;
    if (!CrashHandover::isProcessAlive(m_processId))
        QCoreApplication::exit(0);
}
