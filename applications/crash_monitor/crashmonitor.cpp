/*
 * Links the crash server's thread to the application's event loop. The server's callbacks store a
 * payload under m_postedMutex and then post an event that carries no data; the loop's side fetches
 * the payload with the take methods. A timer covers the program that ends without telling the
 * server. Once m_dumpTaken is set, neither a client's goodbye nor the timer ends the monitor.
 */
#include "crash_monitor/crashmonitor.h"

#include "crash_monitor/crashmonitorevents.h"
#include "crash_monitor/crashserver.h"

#include "platform/crashhandover.h"

#include <QCoreApplication>
#include <QTimer>

#include <utility>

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
    // Payloads go through our own lock: the sanitizer cannot see the one inside Qt's event queue.
    callbacks.dumpWritten = [this](const QString &path) {
        {
            std::lock_guard<std::mutex> lock(m_postedMutex);
            m_postedDumpPath = path;
        }
        // Set before the post, so that the flag already holds when the loop handles the event.
        m_dumpTaken.store(true);
        QCoreApplication::postEvent(QCoreApplication::instance(), new CrashDumpEvent);
    };
    callbacks.clientExited = [this] {
        if (!m_dumpTaken.load())
            QCoreApplication::postEvent(QCoreApplication::instance(), new SafeShutdownEvent);
    };
    callbacks.problem = [this](const QString &line) {
        {
            std::lock_guard<std::mutex> lock(m_postedMutex);
            m_postedLines.push_back(line);
        }
        QCoreApplication::postEvent(QCoreApplication::instance(), new MonitorLogEvent);
    };
    m_server = std::make_unique<CrashServer>(names, processId, std::move(callbacks));
    if (!m_server->start(error))
        return false;
    // Made only once the server runs, so a failed init leaves no timer behind. The parent deletes
    // it.
    m_exitCheck = new QTimer(this);
    connect(m_exitCheck, &QTimer::timeout, this, &CrashMonitor::doExitCheck);
    m_exitCheck->setSingleShot(false);
    m_exitCheck->start(ExitCheckMs);
    return true;
}

QString CrashMonitor::takeDumpPath()
{
    std::lock_guard<std::mutex> lock(m_postedMutex);
    // Leaves an empty path behind, so a second event for the same dump finds nothing to take.
    return std::exchange(m_postedDumpPath, QString());
}

QStringList CrashMonitor::takeProblemLines()
{
    std::lock_guard<std::mutex> lock(m_postedMutex);
    QStringList lines;
    lines.reserve(int(m_postedLines.size()));
    // One event may collect the lines of several: with three lines waiting, the first event takes
    // all three and the other two get an empty list.
    for (QString &line : m_postedLines)
        lines.append(std::move(line));
    m_postedLines.clear();
    return lines;
}

void CrashMonitor::doExitCheck()
{
    // After a dump only the reporter hand-over ends the monitor.
    if (m_dumpTaken.load())
        return;
    if (!CrashHandover::isProcessAlive(m_processId))
        QCoreApplication::exit(0);
}
