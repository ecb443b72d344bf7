/*
 * Runs a socket server for a single client and turns its crash requests into dump files. The start
 * method prepares the folders and the listening socket and launches the thread; run admits one
 * peer, and serve reads its fixed-size requests until a goodbye, a refused request or the end of
 * the stream. Waits for a peer or for its bytes also watch the stop pipe, through which the
 * destructor ends the thread. While the thread runs, m_listener and m_bound are its own; the
 * destructor touches them only after the join.
 */
#include "crash_monitor/crashserver.h"

#include "crash_monitor/coredumpwriter.h"

#include <QFile>
#include <QUuid>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Reads errno, so call it before anything that may change errno.
QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Waits until fd is readable or the stop pipe is; false when stopping.
bool waitReadable(int fd, int stop)
{
    for (;;) {
        pollfd entries[2] = {{fd, POLLIN, 0}, {stop, POLLIN, 0}};
        const int ready = ::poll(entries, 2, -1);
        if (ready < 0 && errno == EINTR)
            continue;
        // The stop pipe is looked at first, so a stop wins over data that is already waiting.
        if (ready < 0 || entries[1].revents != 0)
            return false;
        // Hang-ups and errors count as readable too: the accept or recv that follows tells what
        // happened.
        if (entries[0].revents != 0)
            return true;
    }
}

} // namespace

CrashServer::CrashServer(const CrashHandover::Names &names, qint64 processId, Callbacks callbacks)
    : m_names(names), m_processId(processId), m_callbacks(std::move(callbacks))
{
}

CrashServer::~CrashServer()
{
    // Also runs after a start that failed halfway: descriptors still at -1, a thread that cannot
    // be joined and a false m_bound mark what was never made.
    if (m_stop[1] >= 0) {
        const char stop = 1;
        while (::write(m_stop[1], &stop, 1) < 0 && errno == EINTR) {
        }
    }
    if (m_thread.joinable())
        m_thread.join();
    if (m_listener >= 0)
        ::close(m_listener);
    // False once a peer was admitted, since run has then removed the path itself. A second unlink
    // could hit a socket bound there later.
    if (m_bound)
        ::unlink(QFile::encodeName(m_names.socketPath).constData());
    for (int fd : m_stop) {
        if (fd >= 0)
            ::close(fd);
    }
}

bool CrashServer::start(QString *error)
{
    if (!CrashHandover::preparePrivateFolder(m_names.runtimeFolder, error)
        || !CrashHandover::preparePrivateFolder(m_names.dumpFolder, error))
        return false;
    const QByteArray path = QFile::encodeName(m_names.socketPath);
    // A socket left by an earlier monitor of this user may go; anything else is not ours.
    struct stat info;
    // lstat looks at a symbolic link itself, not its target, so a link at this path is refused as
    // well.
    if (::lstat(path.constData(), &info) == 0) {
        if (!S_ISSOCK(info.st_mode) || info.st_uid != ::geteuid()) {
            if (error)
                *error = QStringLiteral("%1 exists and is not this user's socket").arg(m_names.socketPath);
            return false;
        }
        ::unlink(path.constData());
    }
    if (::pipe2(m_stop, O_CLOEXEC) != 0) {
        if (error)
            *error = QStringLiteral("cannot make a pipe: %1").arg(systemError());
        return false;
    }
    m_listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address;
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        if (error)
            *error = QStringLiteral("cannot bind %1: %2").arg(m_names.socketPath, systemError());
        return false;
    }
    // From here on the destructor has to remove the path, even if chmod or listen fails below.
    m_bound = true;
    if (::chmod(path.constData(), 0600) != 0 || ::listen(m_listener, 4) != 0) {
        if (error)
            *error = QStringLiteral("cannot listen on %1: %2").arg(m_names.socketPath, systemError());
        return false;
    }
    // Started last: the thread uses the listener and the pipe without a lock, so both must be
    // ready.
    m_thread = std::thread([this] { run(); });
    return true;
}

void CrashServer::run()
{
    while (waitReadable(m_listener, m_stop[0])) {
        const int peer = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (peer < 0)
            continue;
        // A refused peer does not use up the single place; the loop waits for the next one.
        if (!admit(peer)) {
            ::close(peer);
            continue;
        }
        // One peer only: nobody else may connect from now on.
        ::close(m_listener);
        m_listener = -1;
        ::unlink(QFile::encodeName(m_names.socketPath).constData());
        m_bound = false;
        if (m_callbacks.connected)
            m_callbacks.connected();
        serve(peer);
        ::close(peer);
        return;
    }
}

bool CrashServer::admit(int peer)
{
    // The kernel notes these at connect time, so they do not depend on what the peer says. Both
    // user and process id must match: a child of the watched program has an id of its own and is
    // refused.
    ucred credentials;
    socklen_t size = sizeof credentials;
    if (::getsockopt(peer, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return false;
    if (credentials.uid == ::geteuid() && qint64(credentials.pid) == m_processId)
        return true;
    if (m_callbacks.problem)
        m_callbacks.problem(QStringLiteral("Refused connection from process %1 of user %2")
                                .arg(credentials.pid)
                                .arg(credentials.uid));
    return false;
}

void CrashServer::serve(int peer)
{
    for (;;) {
        char buffer[CrashHandover::RequestSize];
        std::size_t got = 0;
        // A stream may deliver a request in pieces. Asking only for the bytes still missing leaves
        // the start of a following request in the socket.
        while (got < sizeof buffer) {
            if (!waitReadable(peer, m_stop[0]))
                return;
            const ssize_t n = ::recv(peer, buffer + got, sizeof buffer - got, 0);
            if (n < 0 && errno == EINTR)
                continue;
            // Gone without a goodbye: the exit check notices the end.
            if (n <= 0)
                return;
            got += std::size_t(n);
        }
        CrashHandover::Request request;
        QString error;
        // The process id is checked again in the request itself, because it decides which process
        // gets dumped. When no error text is set, the message blames the process id. Either
        // refusal ends the service for good, as the listener is already closed.
        if (!CrashHandover::readRequest(buffer, sizeof buffer, request, &error) || request.processId != m_processId) {
            if (m_callbacks.problem)
                m_callbacks.problem(QStringLiteral("Refused request: %1")
                                        .arg(error.isEmpty() ? QStringLiteral("another process's crash") : error));
            return;
        }
        if (request.kind == std::uint32_t(CrashHandover::RequestKind::Goodbye)) {
            if (m_callbacks.clientExited)
                m_callbacks.clientExited();
            return;
        }
        // The loop goes on after a crash, so the same peer may still send another request, such as
        // a goodbye.
        handleCrash(peer, request);
    }
}

void CrashServer::handleCrash(int peer, const CrashHandover::Request &request)
{
    // A fresh random name for each dump, because the writer refuses a path that exists. The name
    // has no dot before ".dmp", so the reporter's dumpBaseName gets the whole of it.
    const QString path = m_names.dumpFolder + QLatin1Char('/') + QUuid::createUuid().toString(QUuid::WithoutBraces)
        + QStringLiteral(".dmp");
    CoreDump::Crash crash;
    crash.processId = request.processId;
    crash.threadId = request.threadId;
    crash.signal = request.signal;
    crash.code = request.code;
    crash.address = request.address;
    crash.stackPointer = request.stackPointer;
    QString error;
    int systemError = 0;
    const bool written = CoreDumpWriter::write(crash, path, &error, &systemError);
    // The client waits for this byte before it lets the crash end the process.
    const char answer = char(written ? CrashHandover::DumpWritten : CrashHandover::dumpFailedAnswer(systemError));
    // The client may be gone by now; without MSG_NOSIGNAL the resulting SIGPIPE would end the
    // monitor before it reports the dump. A send that fails for good does not hold back the
    // callbacks below.
    while (::send(peer, &answer, 1, MSG_NOSIGNAL) < 0 && errno == EINTR) {
    }
    if (written) {
        if (m_callbacks.dumpWritten)
            m_callbacks.dumpWritten(path);
    } else if (m_callbacks.problem) {
        m_callbacks.problem(QStringLiteral("Failed to write crash dump: %1").arg(error));
    }
}
