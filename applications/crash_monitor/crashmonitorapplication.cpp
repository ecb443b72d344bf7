#include "crash_monitor/crashmonitorapplication.h"

#include "crash_monitor/crashmonitor.h"
#include "crash_monitor/crashmonitorevents.h"

#include "platform/crashhandover.h"
#include "platform/sharedclientrecord.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <spawn.h>
#include <unistd.h>

extern char **environ;

namespace {

#ifdef STRELL_REPORTER_TIMEOUT_MS
// A test's build, to see the give-up without sitting out the whole wait.
constexpr int ReporterTimeoutMs = STRELL_REPORTER_TIMEOUT_MS;
#else
constexpr int ReporterTimeoutMs = 30000;
#endif

qint64 leadingNumber(const QString &text)
{
    qint64 value = 0;
    for (const QChar c : text) {
        if (!c.isDigit() || value > qint64(1) << 40)
            break;
        value = value * 10 + c.digitValue();
    }
    return value;
}

std::int64_t monotonicMs()
{
    timespec now;
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Starts the reporter with its standard output on a pipe; the pipe's reading end, or -1.
int spawnReporter(const QString &program, const QStringList &arguments, pid_t &pid)
{
    int channel[2];
    if (::pipe2(channel, O_CLOEXEC) != 0)
        return -1;
    const QByteArray path = QFile::encodeName(program);
    QList<QByteArray> encoded;
    for (const QString &argument : arguments)
        encoded.append(argument.toLocal8Bit());
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(path.constData()));
    for (QByteArray &argument : encoded)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, channel[1], 1);
    const int result = ::posix_spawn(&pid, path.constData(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(channel[1]);
    if (result != 0) {
        ::close(channel[0]);
        return -1;
    }
    return channel[0];
}

} // namespace

CrashMonitorApplication::CrashMonitorApplication(int &argc, char **argv)
    : QCoreApplication(argc, argv), m_monitor(std::make_unique<CrashMonitor>())
{
    const QStringList arguments = QCoreApplication::arguments();
    // The start-up semaphore's name follows when the client made one.
    if (arguments.size() == 3 || arguments.size() == 4) {
        m_processId = leadingNumber(arguments.at(1));
        m_key = QString::fromLatin1(argv[2]);
#ifndef NDEBUG
        // Notes for developers; a release build writes nothing on a normal start.
        qDebug("Got processId %lld", static_cast<long long>(m_processId));
        qDebug("Got key \"%s\"", qPrintable(m_key));
#endif
        if (arguments.size() == 4)
            m_readyName = QString::fromLatin1(argv[3]);
    } else {
        qDebug("Error: wrong command line invocation. Should be \"crash_app.exe pid key\"");
    }
    postEvent(this, new ApplicationLaunchedEvent);
}

CrashMonitorApplication::~CrashMonitorApplication()
{
    log(QStringLiteral("Exited"));
    // Not handed to a reporter: nobody else will remove it.
    if (!m_dumpPath.isEmpty())
        QFile::remove(m_dumpPath);
    m_monitor.reset();
}

bool CrashMonitorApplication::init(qint64)
{
    return false;
}

void CrashMonitorApplication::shutdown()
{
    log(QStringLiteral("Shutting down..."));
    quit();
}

void CrashMonitorApplication::log(const QString &line)
{
    if (!m_log.device())
        return;
    m_log << line << '\n';
    m_log.flush();
}

bool CrashMonitorApplication::event(QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == ApplicationLaunchedEvent::eventType()) {
        launched();
        return true;
    }
    if (type == MonitorConnectedEvent::eventType()) {
        log(QStringLiteral("Monitor process connected"));
        return true;
    }
    if (type == CrashDumpEvent::eventType()) {
        log(QStringLiteral("Crash dump event"));
        // An earlier event may already have taken this dump's path.
        const QString path = m_monitor ? m_monitor->takeDumpPath() : QString();
        if (path.isEmpty())
            return true;
        m_dumpPath = path;
        m_crashTime = QDateTime::currentDateTime();
        onCrashTriggered();
        return true;
    }
    if (type == SafeShutdownEvent::eventType()) {
        log(QStringLiteral("Clean exit event"));
        shutdown();
        return true;
    }
    if (type == MonitorLogEvent::eventType()) {
        if (m_monitor) {
            for (const QString &line : m_monitor->takeProblemLines())
                log(line);
        }
        return true;
    }
    return QCoreApplication::event(event);
}

void CrashMonitorApplication::launched()
{
#ifndef NDEBUG
    qDebug("Application launched event");
#endif
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (!QDir(folder).exists()) {
#ifndef NDEBUG
        qDebug("Log directory doesn't exist, creating");
#endif
        // Only the failure is worth a line in a release build.
        if (!QDir().mkpath(folder))
            qDebug("failed to make log directory");
#ifndef NDEBUG
        else
            qDebug("creation succeeded");
#endif
    }
    // Rewritten at each start, for its owner's eyes only. Every line still goes to the end: a
    // monitor that runs on from an earlier start adds its lines after this one's, leaving no
    // hole where it would have written.
    const QByteArray path = QFile::encodeName(folder + QStringLiteral("/crash_monitor.log"));
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0 && (::fchmod(fd, 0600) != 0 || !m_logFile.open(fd, QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text,
                                                               QFileDevice::AutoCloseHandle)))
        ::close(fd);
    if (m_logFile.isOpen()) {
        m_log.setDevice(&m_logFile);
        log(QStringLiteral("Crash Monitor started ") + QDateTime::currentDateTime().toString(Qt::TextDate));
    } else {
        qDebug("failed to open logfile");
    }

    QString error;
    if (!m_monitor->init(m_processId, m_key, &error)) {
        log(QStringLiteral("Failed to initialise crash monitor"));
        if (!error.isEmpty())
            qDebug("%s", qPrintable(error));
        exit(-1);
        return;
    }
    log(QStringLiteral("Initialised crash monitor"));
    if (!init(m_processId)) {
        log(QStringLiteral("Failed to initialise crash sentry application"));
        exit(-1);
        return;
    }
    log(QStringLiteral("Initialised crash sentry application"));
    // The client waits on a semaphore it made before starting this monitor and named to it.
    CrashHandover::Names names;
    if (CrashHandover::names(m_key, m_processId, names))
        CrashHandover::postStartupSemaphore(names, m_readyName);
}

void CrashMonitorApplication::launchReporter(const QString &reporterPath)
{
    log(QStringLiteral("Crash detected"));
    // In the private dump folder, where the reporter alone accepts it (0600, as the folder's
    // files are).
    QTemporaryFile handover(CrashHandover::handoverFileTemplate());
    if (!CrashHandover::preparePrivateFolder(CrashHandover::dumpFolder()) || !handover.open()) {
        log(QStringLiteral("Error: cannot create temporary file for crash dump"));
        quit();
        return;
    }
    handover.setAutoRemove(false);
    CrashHandover::HandoverFile file;
    file.dumpPath = QFileInfo(m_dumpPath).absoluteFilePath();
    file.crashTime = m_crashTime;
    file.logLines = m_monitor->logLines();
    if (!CrashHandover::writeHandoverFile(handover, file) || !handover.flush()) {
        log(QStringLiteral("Error: cannot create temporary file for crash dump"));
        handover.remove();
        quit();
        return;
    }
    handover.close();

    log(QStringLiteral("Starting reporter..."));
    pid_t reporter = 0;
    const int output = QFileInfo(reporterPath).isExecutable()
        ? spawnReporter(reporterPath, {QString::number(m_processId), handover.fileName()}, reporter)
        : -1;
    if (output < 0) {
        log(QStringLiteral("Error: cannot start the reporter %1").arg(reporterPath));
        QFile::remove(handover.fileName());
        quit();
        return;
    }
    log(QStringLiteral("Started reporter"));
    // The dump is the reporter's now.
    m_dumpPath.clear();

    // The reporter attaches the shared record before it says "connected"; until then this
    // process holds it, so the record outlives the crashed program.
    QByteArray pending;
    const std::int64_t deadline = monotonicMs() + ReporterTimeoutMs;
    bool connected = false;
    while (!connected) {
        const std::int64_t left = deadline - monotonicMs();
        if (left <= 0)
            break;
        pollfd entry{output, POLLIN, 0};
        const int ready = ::poll(&entry, 1, int(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break;
        char buffer[512];
        const ssize_t got = ::read(output, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        pending.append(buffer, int(got));
        int end = 0;
        while (!connected && (end = pending.indexOf('\n')) >= 0) {
            connected = pending.left(end).startsWith("connected");
            pending.remove(0, end + 1);
        }
        // The last line may come without its line feed.
        if (!connected && pending.startsWith("connected"))
            connected = true;
        // Nobody reads the rest of a chatty reporter; keep only what may still begin a line.
        if (pending.size() > 4096)
            pending = pending.right(16);
    }
    ::close(output);
    if (connected)
        log(QStringLiteral("Reporter connected"));
    else
        log(QStringLiteral("Gave up waiting for the reporter"));
    quit();
}

OrvikCrashMonitorApplication::OrvikCrashMonitorApplication(int &argc, char **argv)
    : CrashMonitorApplication(argc, argv)
{
    setOrganizationName(QStringLiteral("Velmora Ruvudeva"));
    setApplicationName(QStringLiteral("DraftelSystem"));
}

bool OrvikCrashMonitorApplication::init(qint64 processId)
{
    // Held until the monitor ends: the record then outlives the crashed program.
    SharedClientRecord::setSharedClientInfoKey(processId);
    return true;
}

void OrvikCrashMonitorApplication::onCrashTriggered()
{
    const QString executable = QStringLiteral("velmora_reporter");
    QString reporter = applicationDirPath() + QLatin1Char('/') + executable;
#ifdef STRELL_REPORTER_BUILD_DIR
    // Only the monitor in the build tree takes the build tree's reporter: a copied or installed
    // monitor never starts a program from a build folder.
    const QString built = QStringLiteral(STRELL_REPORTER_BUILD_DIR) + QLatin1Char('/') + executable;
    const bool inBuildTree = QFileInfo(applicationDirPath()).canonicalFilePath()
        == QFileInfo(QStringLiteral(STRELL_MONITOR_BUILD_DIR)).canonicalFilePath();
    if (inBuildTree && !QFileInfo(reporter).isFile() && QFileInfo(built).isFile())
        reporter = built;
#endif
    launchReporter(reporter);
}
