#include "platform/crashclient.h"

#include "platform/coredump.h"
#include "platform/crashhandover.h"
#include "platform/debuggeroutput.h"
#include "platform/sharedclientrecord.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSocketNotifier>
#include <QTemporaryFile>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <semaphore.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <ucontext.h>
#include <unistd.h>

namespace Platform {

namespace {

constexpr int HandledSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP, SIGSYS};
// A monitor that has not answered by then is stopped or stuck: the handler writes the dump itself,
// within OwnDumpBoundMs, so that every crash ends within 5 s.
constexpr int AnswerTimeoutMs = 2500;
constexpr int OwnDumpBoundMs = 2000;
constexpr int ReadyTimeoutMs = 2000;
// Large enough for the handler under the sanitizers too.
constexpr std::size_t SignalStackSize = 256 * 1024;

// Read by the handlers: plain atomics, nothing that allocates or locks.
std::atomic<int> g_socket{-1};
std::atomic<long> g_handlingThread{0};
std::atomic<bool> g_handlersInstalled{false};
// The private dump folder, for a dump the handler writes itself; empty when it cannot.
char g_ownDumpFolder[4096];
std::atomic<bool> g_ownDumpArmed{false};
// For a dump the handler wrote itself, the reporter it starts as the monitor would: its file,
// this process's id as text, and the dump folder with "/" in UTF-16 big-endian (the hand-over
// file's form); empty when there is no reporter.
char g_reporterPath[4096];
char g_processIdText[24];
unsigned char g_dumpFolderUtf16[2 * sizeof g_ownDumpFolder + 2];
std::size_t g_dumpFolderUtf16Size = 0;
std::atomic<bool> g_reporterArmed{false};
// The client the program made, for the monitor's watch.
std::atomic<CrashClient *> s_client{nullptr};
struct sigaction g_previous[sizeof(HandledSignals) / sizeof(HandledSignals[0])];

long currentThreadId()
{
    return ::syscall(SYS_gettid);
}

std::int64_t monotonicMs()
{
    timespec now;
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

bool sendAll(int fd, const void *data, std::size_t size)
{
    const char *bytes = static_cast<const char *>(data);
    while (size > 0) {
        const ssize_t sent = ::send(fd, bytes, size, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        bytes += sent;
        size -= std::size_t(sent);
    }
    return true;
}

// Waits for the monitor's one-byte answer, at most AnswerTimeoutMs in all; whether it wrote the
// dump. A failure's system error number goes to systemError.
bool waitForAnswer(int fd, int &systemError)
{
    auto written = [&systemError](unsigned char answer) {
        systemError = CrashHandover::answerError(answer);
        return answer == CrashHandover::DumpWritten;
    };
    // The monitor keeps this thread stopped while it writes: its answer may be there the moment
    // the thread runs again, past the deadline.
    auto answeredMeanwhile = [fd, &written] {
        unsigned char answer = 0;
        return ::recv(fd, &answer, 1, MSG_DONTWAIT) == 1 && written(answer);
    };
    const std::int64_t deadline = monotonicMs() + AnswerTimeoutMs;
    for (;;) {
        const std::int64_t left = deadline - monotonicMs();
        if (left <= 0)
            return answeredMeanwhile();
        pollfd entry{fd, POLLIN, 0};
        const int ready = ::poll(&entry, 1, int(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0)
            return answeredMeanwhile();
        if (ready < 0)
            return false;
        unsigned char answer = 0;
        const ssize_t got = ::recv(fd, &answer, 1, 0);
        if (got < 0 && errno == EINTR)
            continue;
        return got == 1 && written(answer);
    }
}

// An empty "unwritten-<error>-<six random letters>" in the dump folder: the next start says that
// this crash left no dump, and why. Empty, so that even a full disk takes it.
void markUnwrittenDump(int systemError)
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    if (!g_ownDumpArmed.load())
        return;
    if (systemError == 0) {
        struct statvfs space;
        if (::statvfs(g_ownDumpFolder, &space) == 0 && space.f_bavail == 0)
            systemError = ENOSPC;
    }
    char path[sizeof g_ownDumpFolder + 32];
    const std::size_t folder = std::strlen(g_ownDumpFolder);
    if (folder + 26 > sizeof path)
        return;
    std::memcpy(path, g_ownDumpFolder, folder);
    char *at = path + folder;
    std::memcpy(at, "/unwritten-", 11);
    at += 11;
    const int error = systemError > 0 && systemError < 1000 ? systemError : 0;
    if (error >= 100)
        *at++ = char('0' + error / 100);
    if (error >= 10)
        *at++ = char('0' + error / 10 % 10);
    *at++ = char('0' + error % 10);
    *at++ = '-';
    unsigned char random[6] = {};
    if (::syscall(SYS_getrandom, random, sizeof random, 0) != long(sizeof random))
        return;
    for (unsigned char byte : random)
        *at++ = letters[byte % (sizeof letters - 1)];
    *at = 0;
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd);
}

// "<folder>/<random GUID>.dmp", as the monitor names its dumps; false when it does not fit.
bool ownDumpPath(char *path, std::size_t capacity)
{
    unsigned char bytes[16] = {};
    std::size_t got = 0;
    while (got < sizeof bytes) {
        const long n = ::syscall(SYS_getrandom, bytes + got, sizeof bytes - got, 0);
        if (n <= 0) {
            // Without randomness the clock and the thread still make the name unique enough.
            const std::int64_t now = monotonicMs() ^ currentThreadId();
            for (std::size_t i = got; i < sizeof bytes; ++i)
                bytes[i] = static_cast<unsigned char>(now >> (8 * (i % 8)));
            break;
        }
        got += std::size_t(n);
    }
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80);
    const std::size_t folder = std::strlen(g_ownDumpFolder);
    if (folder + 42 > capacity)
        return false;
    std::memcpy(path, g_ownDumpFolder, folder);
    char *at = path + folder;
    *at++ = '/';
    static const char digits[] = "0123456789abcdef";
    for (std::size_t i = 0; i < sizeof bytes; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            *at++ = '-';
        *at++ = digits[bytes[i] >> 4];
        *at++ = digits[bytes[i] & 15];
    }
    std::memcpy(at, ".dmp", 5);
    return true;
}

// Big-endian, as the data stream writes numbers.
unsigned char *putBigEndian(unsigned char *at, std::uint64_t value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        *at++ = static_cast<unsigned char>(value >> (8 * i));
    return at;
}

// The hand-over file for the dump, as the monitor writes it but with the crash time in UTC (the
// local offset cannot be looked up here, and may have changed since the start): the dump's
// path, the time and no log lines, in "velmora_crash_" and six random letters beside the dump. Its path
// goes to handover; false when it could not be written (and nothing is left).
bool writeOwnHandover(const char *dumpPath, char *handover, std::size_t capacity)
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    const std::size_t folder = std::strlen(g_ownDumpFolder);
    if (folder + 22 > capacity)
        return false;
    std::memcpy(handover, g_ownDumpFolder, folder);
    std::memcpy(handover + folder, "/velmora_crash_", 15);
    unsigned char random[6] = {};
    if (::syscall(SYS_getrandom, random, sizeof random, 0) != long(sizeof random))
        return false;
    for (std::size_t i = 0; i < sizeof random; ++i)
        handover[folder + 15 + i] = letters[random[i] % (sizeof letters - 1)];
    handover[folder + 21] = 0;

    // The dump's name after its folder is plain ASCII.
    const char *name = dumpPath + folder;
    const std::size_t nameLength = std::strlen(name);
    unsigned char content[sizeof g_dumpFolderUtf16 + 2 * 64 + 32];
    const std::size_t pathBytes = g_dumpFolderUtf16Size + 2 * (nameLength - 1);
    if (pathBytes + 4 + 17 + 4 > sizeof content || nameLength < 1)
        return false;
    unsigned char *at = putBigEndian(content, pathBytes, 4);
    std::memcpy(at, g_dumpFolderUtf16, g_dumpFolderUtf16Size);
    at += g_dumpFolderUtf16Size;
    for (std::size_t i = 1; i < nameLength; ++i) {
        *at++ = 0;
        *at++ = static_cast<unsigned char>(name[i]);
    }
    timespec now;
    ::clock_gettime(CLOCK_REALTIME, &now);
    const std::int64_t utc = std::int64_t(now.tv_sec);
    const std::int64_t days = utc >= 0 ? utc / 86400 : (utc - 86399) / 86400;
    const std::int64_t milliseconds = (utc - days * 86400) * 1000 + now.tv_nsec / 1000000;
    at = putBigEndian(at, std::uint64_t(days + 2440588), 8); // the Julian day of 1970-01-01
    at = putBigEndian(at, std::uint64_t(milliseconds), 4);
    *at++ = 1; // UTC
    at = putBigEndian(at, 0, 4); // no log lines

    const int fd = ::open(handover, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const std::size_t size = std::size_t(at - content);
    const bool written = ::write(fd, content, size) == ssize_t(size);
    ::close(fd);
    if (!written)
        ::unlink(handover);
    return written;
}

// Starts the reporter for the dump, detached (a grandchild the system adopts), with its input
// and output on /dev/null, as the monitor starts it.
void startOwnReporter(const char *dumpPath)
{
    char handover[sizeof g_ownDumpFolder + 32];
    if (!g_reporterArmed.load() || !writeOwnHandover(dumpPath, handover, sizeof handover))
        return;
    // Copies without the fork handlers, which would take locks that stopped threads may hold.
    const long child = ::syscall(SYS_clone, SIGCHLD, 0, 0, 0, 0);
    if (child == 0) {
        ::setsid();
        const long grandchild = ::syscall(SYS_clone, SIGCHLD, 0, 0, 0, 0);
        if (grandchild == 0) {
            const int null = ::open("/dev/null", O_RDWR);
            if (null >= 0) {
                ::dup2(null, 0);
                ::dup2(null, 1);
            }
            // Back to the default: the reporter is a program of its own.
            sigset_t none;
            sigemptyset(&none);
            ::sigprocmask(SIG_SETMASK, &none, nullptr);
            // Its errors go where this program's went, often a pipe whose reader leaves once this
            // program has ended: it ignores SIGPIPE, as the reporter the monitor starts does (Qt
            // starts the monitor so), or its first warning would end it before it shows anything.
            struct sigaction ignore;
            std::memset(&ignore, 0, sizeof ignore);
            ignore.sa_handler = SIG_IGN;
            sigemptyset(&ignore.sa_mask);
            ::sigaction(SIGPIPE, &ignore, nullptr);
            char *arguments[] = {g_reporterPath, g_processIdText, handover, nullptr};
            ::execve(g_reporterPath, arguments, environ);
            ::_exit(127);
        }
        ::_exit(grandchild > 0 ? 0 : 1);
    }
    int status = 0;
    if (child < 0 || ::waitpid(pid_t(child), &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        ::unlink(handover);
}

// Whether the dump was written.
bool writeOwnDump(int signal, const siginfo_t *info, std::uint64_t stackPointer, long thread)
{
    char path[sizeof g_ownDumpFolder + 64];
    if (!g_ownDumpArmed.load() || !ownDumpPath(path, sizeof path))
        return false;
    CoreDump::Crash crash;
    crash.processId = int(::getpid());
    crash.threadId = int(thread);
    crash.signal = signal;
    crash.code = info ? info->si_code : 0;
    crash.address = info ? std::uint64_t(reinterpret_cast<std::uintptr_t>(info->si_addr)) : 0;
    crash.stackPointer = stackPointer;
    if (CoreDump::writeOwn(crash, path, OwnDumpBoundMs) != CoreDump::Failure::None)
        return false;
    startOwnReporter(path);
    return true;
}

// Async-signal-safe throughout: only system calls and atomics.
void crashHandler(int signal, siginfo_t *info, void *context)
{
    const long self = currentThreadId();
    long expected = 0;
    if (!g_handlingThread.compare_exchange_strong(expected, self)) {
        if (expected != self) {
            // Another thread hands its crash over; the process ends with it.
            for (;;)
                ::pause();
        }
        // A crash inside the handler itself: end without another hand-over.
    } else {
        std::uint64_t stackPointer = 0;
#if defined(__x86_64__)
        if (context)
            stackPointer = std::uint64_t(static_cast<ucontext_t *>(context)->uc_mcontext.gregs[REG_RSP]);
#else
        (void)context;
#endif
        bool handedOver = false;
        int monitorError = 0;
        const int fd = g_socket.load();
        if (fd >= 0) {
            CrashHandover::Request request;
            request.magic = CrashHandover::RequestMagic;
            request.kind = std::uint32_t(CrashHandover::RequestKind::Crash);
            request.processId = std::int32_t(::getpid());
            request.threadId = std::int32_t(self);
            request.signal = signal;
            request.code = info ? info->si_code : 0;
            request.address = info ? std::uint64_t(reinterpret_cast<std::uintptr_t>(info->si_addr)) : 0;
            request.stackPointer = stackPointer;
            handedOver = sendAll(fd, &request, sizeof request) && waitForAnswer(fd, monitorError);
        }
        // Gone, stopped, refusing or failed: the dump is this handler's to write.
        if (!handedOver && !writeOwnDump(signal, info, stackPointer, self))
            markUnwrittenDump(monitorError);
    }
    struct sigaction plain;
    std::memset(&plain, 0, sizeof plain);
    plain.sa_handler = SIG_DFL;
    sigemptyset(&plain.sa_mask);
    ::sigaction(signal, &plain, nullptr);
    // Pending until the handler returns, then the default action ends the process by this signal.
    ::syscall(SYS_tgkill, ::getpid(), self, signal);
}

// One per thread that asked for it; the thread's earlier signal stack (a sanitizer's, say) is
// put back and this one freed as the thread ends. A page without access on either side keeps
// the kernel from joining it with a neighbouring mapping, so that the monitor's dump of it stops
// at its end.
struct SignalStack
{
    void *memory = nullptr;
    void *mapping = nullptr;
    stack_t previous{};

    ~SignalStack()
    {
        if (!memory)
            return;
        stack_t current;
        if (::sigaltstack(nullptr, &current) == 0 && current.ss_sp == memory) {
            stack_t restored = previous;
            if (restored.ss_flags & SS_DISABLE) {
                std::memset(&restored, 0, sizeof restored);
                restored.ss_flags = SS_DISABLE;
            }
            ::sigaltstack(&restored, nullptr);
        }
        ::munmap(mapping, SignalStackSize + 2 * std::size_t(::sysconf(_SC_PAGESIZE)));
    }
};

thread_local SignalStack t_signalStack;

void installHandlers()
{
    g_handlersInstalled.store(true);
    for (std::size_t i = 0; i < sizeof(HandledSignals) / sizeof(HandledSignals[0]); ++i) {
        struct sigaction action;
        std::memset(&action, 0, sizeof action);
        action.sa_sigaction = crashHandler;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        // A second fatal signal (an abort sent while the dump is written, say) waits until the
        // handler is done: on this thread it would end the process before the dump, another
        // thread takes it and waits for the end.
        sigemptyset(&action.sa_mask);
        for (const int blocked : HandledSignals)
            sigaddset(&action.sa_mask, blocked);
        ::sigaction(HandledSignals[i], &action, &g_previous[i]);
    }
}

void removeHandlers()
{
    g_handlersInstalled.store(false);
    for (std::size_t i = 0; i < sizeof(HandledSignals) / sizeof(HandledSignals[0]); ++i)
        ::sigaction(HandledSignals[i], &g_previous[i], nullptr);
}

// The socket must be the monitor's: a socket (not a link) of this user in the private folder.
bool isOwnSocket(const QString &path)
{
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISSOCK(info.st_mode)
        && info.st_uid == ::geteuid();
}

} // namespace

void locateCrashMonitor(const QString &argv0, CrashClientSettings &settings)
{
    SharedClientRecord::setSharedClientInfoKey(QCoreApplication::applicationPid());
    const QString executable = QStringLiteral("velmora_monitor");
    settings.monitorExecutable = executable;
    // The running file's own folder: argv[0] is whatever the starter chose to pass.
    const QString running = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    settings.monitorFolder = QFileInfo(running.isEmpty() ? argv0 : running).absolutePath();
#ifdef STRELL_MONITOR_BUILD_DIR
    const QString built = QStringLiteral(STRELL_MONITOR_BUILD_DIR);
    if (!QFileInfo(settings.monitorFolder + QLatin1Char('/') + executable).isFile()
        && QFileInfo(built + QLatin1Char('/') + executable).isFile())
        settings.monitorFolder = built;
#endif
}

CrashClient::CrashClient(const CrashClientSettings &settings) : m_settings(settings)
{
    start();
    s_client.store(this);
}

CrashClient::~CrashClient()
{
    CrashClient *self = this;
    s_client.compare_exchange_strong(self, nullptr);
    if (!m_handlersInstalled)
        return;
    g_ownDumpArmed.store(false);
    g_reporterArmed.store(false);
    const int fd = g_socket.exchange(-1);
    removeHandlers();
    if (fd >= 0) {
        CrashHandover::Request goodbye;
        goodbye.magic = CrashHandover::RequestMagic;
        goodbye.kind = std::uint32_t(CrashHandover::RequestKind::Goodbye);
        goodbye.processId = std::int32_t(::getpid());
        goodbye.threadId = std::int32_t(currentThreadId());
        sendAll(fd, &goodbye, sizeof goodbye);
        ::close(fd);
    }
}

void CrashClient::prepareThread()
{
    if (t_signalStack.memory || !g_handlersInstalled.load())
        return;
    const std::size_t page = std::size_t(::sysconf(_SC_PAGESIZE));
    void *mapping = ::mmap(nullptr, SignalStackSize + 2 * page, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED)
        return;
    void *memory = static_cast<char *>(mapping) + page;
    if (::mprotect(memory, SignalStackSize, PROT_READ | PROT_WRITE) != 0) {
        ::munmap(mapping, SignalStackSize + 2 * page);
        return;
    }
    stack_t stack;
    std::memset(&stack, 0, sizeof stack);
    stack.ss_sp = memory;
    stack.ss_size = SignalStackSize;
    if (::sigaltstack(&stack, &t_signalStack.previous) != 0) {
        ::munmap(mapping, SignalStackSize + 2 * page);
        return;
    }
    t_signalStack.memory = memory;
    t_signalStack.mapping = mapping;
}

void CrashClient::start()
{
    const qint64 pid = QCoreApplication::applicationPid();
    CrashHandover::Names names;
    QString error;
    const bool named = CrashHandover::names(m_settings.serviceName, pid, names, &error);
    if (!named)
        qDebug("Crash client: %s", qPrintable(error));

    // From here on a crash leaves a dump: the handler writes it itself until the monitor is
    // connected.
    const bool ownDumps = armOwnDumps(CrashHandover::dumpFolder());
    if (ownDumps) {
        QString reporter = m_settings.monitorFolder + QStringLiteral("/velmora_reporter");
#ifdef STRELL_REPORTER_BUILD_DIR
        // As the monitor finds it: the build tree's reporter only for the build tree's monitor.
        const QString built = QStringLiteral(STRELL_REPORTER_BUILD_DIR) + QStringLiteral("/velmora_reporter");
        if (!QFileInfo(reporter).isFile() && QFileInfo(built).isFile()
            && QFileInfo(m_settings.monitorFolder).canonicalFilePath()
                == QFileInfo(QStringLiteral(STRELL_MONITOR_BUILD_DIR)).canonicalFilePath())
            reporter = built;
#endif
        armOwnReporter(reporter);
        installHandlers();
        m_handlersInstalled = true;
        prepareThread();
    }

    if (named)
        m_active = startMonitor(names);
    if (m_active && !m_handlersInstalled) {
        installHandlers();
        m_handlersInstalled = true;
        prepareThread();
    }
#ifndef NDEBUG
    // A note for developers (and the tests that wait for it); a release build starts quietly.
    if (m_active)
        writeDebuggerOutput("Registered with crash dump server\n");
    else if (ownDumps)
        writeDebuggerOutput("Internal crash dump generation\n");
    else
        writeDebuggerOutput("No crash dump generation\n");
#endif
}

bool CrashClient::startMonitor(const CrashHandover::Names &names)
{
    // Made before the monitor starts, so that its post cannot come before the wait, under a
    // name nobody can guess and so take first; the monitor is told it.
    QByteArray semaphoreName;
    sem_t *ready = SEM_FAILED;
    for (int attempt = 0; attempt < 8 && ready == SEM_FAILED; ++attempt) {
        semaphoreName = CrashHandover::newStartupSemaphoreName(names).toLatin1();
        ready = ::sem_open(semaphoreName.constData(), O_CREAT | O_EXCL, 0600, 0);
        if (ready == SEM_FAILED && errno != EEXIST)
            break;
    }
    if (ready == SEM_FAILED)
        qDebug("Crash client: cannot make the start-up semaphore: %s", std::strerror(errno));
    const qint64 pid = QCoreApplication::applicationPid();
    m_monitorPid = 0;
    const QString program = m_settings.monitorFolder + QLatin1Char('/') + m_settings.monitorExecutable;
    if (QFileInfo(program).isExecutable()) {
        QStringList arguments{QString::number(pid), m_settings.serviceName};
        if (ready != SEM_FAILED)
            arguments << QString::fromLatin1(semaphoreName);
        if (!QProcess::startDetached(program, arguments, m_settings.monitorFolder, &m_monitorPid))
            m_monitorPid = 0;
    }
    // Admits the monitor where the system limits who may examine this process, before a
    // crash can reach it.
    if (m_monitorPid > 0)
        admitTracer(m_monitorPid);

    if (m_monitorPid > 0 && ready != SEM_FAILED) {
        timespec deadline;
        ::clock_gettime(CLOCK_REALTIME, &deadline);
        deadline.tv_sec += ReadyTimeoutMs / 1000;
        int waited = 0;
        while ((waited = ::sem_timedwait(ready, &deadline)) != 0 && errno == EINTR) {
        }
        if (waited != 0)
            qDebug("Crash client: the crash monitor was not ready within %d ms", ReadyTimeoutMs);
    }
    if (ready != SEM_FAILED) {
        ::sem_close(ready);
        ::sem_unlink(semaphoreName.constData());
    }
    if (m_monitorPid > 0) {
        QString folderError;
        if (!CrashHandover::preparePrivateFolder(names.runtimeFolder, &folderError))
            qDebug("Crash client: %s", qPrintable(folderError));
        else
            connectToMonitor(names.socketPath);
    }

    const bool connected = g_socket.load() >= 0 && m_monitorPid > 0;
    if (m_monitorPid > 0) {
        const qint64 tracer = tracerOnceStarted(m_monitorPid, connected);
        if (tracer != m_tracer)
            admitTracer(tracer);
    }
    return connected;
}

qint64 CrashClient::tracerOnceStarted(qint64 monitorPid, bool answered)
{
    // A monitor that never answered may not examine this process.
    return monitorPid > 0 && answered ? monitorPid : 0;
}

void CrashClient::admitTracer(qint64 pid)
{
    ::prctl(PR_SET_PTRACER, static_cast<unsigned long>(pid), 0, 0, 0);
    m_tracer = pid;
}

void CrashClient::watchMonitor(QObject *parent, const std::function<void(bool restarted)> &onGone)
{
    CrashClient *client = s_client.load();
    const int fd = g_socket.load();
    if (!client || fd < 0)
        return;
    auto *notifier = new QSocketNotifier(fd, QSocketNotifier::Read, parent);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [client, notifier, fd, parent, onGone] {
        // The client closed the socket as it ended: nothing is watched any more.
        if (g_socket.load() != fd) {
            notifier->setEnabled(false);
            notifier->deleteLater();
            return;
        }
        // The monitor writes nothing: a readable socket is one it closed, by ending.
        char byte = 0;
        const ssize_t got = ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
        if (got > 0 || (got < 0 && (errno == EAGAIN || errno == EINTR)))
            return;
        notifier->setEnabled(false);
        notifier->deleteLater();
        int expected = fd;
        if (!g_socket.compare_exchange_strong(expected, -1))
            return;
        ::close(fd);
        client->m_active = false;
        CrashHandover::Names names;
        const bool restarted = CrashHandover::names(client->m_settings.serviceName, QCoreApplication::applicationPid(), names)
            && client->startMonitor(names);
        client->m_active = restarted;
        // One client, one notice for the life of the program.
        static bool told = false;
        if (!told) {
            told = true;
            onGone(restarted);
        }
        if (restarted)
            watchMonitor(parent, onGone);
    });
}

int CrashClient::offerUnreportedDumps()
{
    if (!g_reporterArmed.load())
        return 0;
    // Younger ones may still be on their way to a reporter that has not taken them yet.
    constexpr qint64 HandoverAgeMs = 30000;
    CrashHandover::removeReporterLeftovers(HandoverAgeMs);
    const QString reporter = QFile::decodeName(g_reporterPath);
    int offered = 0;
    for (const QString &dump : CrashHandover::unreportedDumps(HandoverAgeMs)) {
        // Offered once already, and its reporter never finished with it: one that keeps failing
        // on it would meet it at every start.
        const QString mark = CrashHandover::offeredMarkPath(dump);
        if (QFileInfo::exists(mark) || QFileInfo(mark).isSymLink()) {
            qDebug("Crash client: removed the crash dump %s: its reporter ended without finishing it after it was offered",
                   qPrintable(dump));
            QFile::remove(dump);
            QFile::remove(CrashHandover::projectCopyPath(dump));
            QFile::remove(mark);
            continue;
        }
        const int marked = ::open(QFile::encodeName(mark).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (marked < 0) {
            qDebug("Crash client: cannot mark the crash dump %s as offered: %s", qPrintable(dump), std::strerror(errno));
            continue;
        }
        ::close(marked);
        QTemporaryFile handover(CrashHandover::handoverFileTemplate());
        if (!handover.open()) {
            QFile::remove(mark);
            break;
        }
        CrashHandover::HandoverFile file;
        file.dumpPath = dump;
        file.crashTime = QFileInfo(dump).lastModified();
        if (!CrashHandover::writeHandoverFile(handover, file) || !handover.flush()) {
            QFile::remove(mark);
            continue;
        }
        handover.close();
        // The reporter reads this program's record: its name and language, but the location is
        // not the crashed one, so it is told.
        QProcess process;
        process.setProgram(reporter);
        process.setArguments({QString::number(QCoreApplication::applicationPid()), handover.fileName(), QStringLiteral("offered")});
        process.setStandardInputFile(QProcess::nullDevice());
        process.setStandardOutputFile(QProcess::nullDevice());
        if (process.startDetached()) {
            handover.setAutoRemove(false);
            ++offered;
        } else {
            QFile::remove(mark);
        }
    }
    return offered;
}

void CrashClient::armOwnReporter(const QString &reporter)
{
    const QByteArray path = QFile::encodeName(reporter);
    if (!QFileInfo(reporter).isExecutable() || std::size_t(path.size()) >= sizeof g_reporterPath)
        return;
    const QString folder = QFile::decodeName(g_ownDumpFolder) + QLatin1Char('/');
    if (std::size_t(folder.size()) * 2 > sizeof g_dumpFolderUtf16)
        return;
    std::memcpy(g_reporterPath, path.constData(), std::size_t(path.size()) + 1);
    const QByteArray pid = QByteArray::number(QCoreApplication::applicationPid());
    std::memcpy(g_processIdText, pid.constData(), std::size_t(pid.size()) + 1);
    for (int i = 0; i < folder.size(); ++i) {
        g_dumpFolderUtf16[2 * i] = static_cast<unsigned char>(folder.at(i).unicode() >> 8);
        g_dumpFolderUtf16[2 * i + 1] = static_cast<unsigned char>(folder.at(i).unicode());
    }
    g_dumpFolderUtf16Size = std::size_t(folder.size()) * 2;
    g_reporterArmed.store(true);
}

bool CrashClient::armOwnDumps(const QString &dumpFolder)
{
    // The handler cannot make or check a folder: it must be usable before any crash.
    QString error;
    const QByteArray folder = QFile::encodeName(dumpFolder);
    if (dumpFolder.isEmpty() || !CrashHandover::preparePrivateFolder(dumpFolder, &error)
        || std::size_t(folder.size()) >= sizeof g_ownDumpFolder) {
        if (!error.isEmpty())
            qDebug("Crash client: %s", qPrintable(error));
        return false;
    }
    std::memcpy(g_ownDumpFolder, folder.constData(), std::size_t(folder.size()) + 1);
    g_ownDumpArmed.store(true);
    return true;
}

bool CrashClient::connectToMonitor(const QString &socketPath)
{
    if (!isOwnSocket(socketPath))
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_un address;
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(socketPath);
    std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
    ucred peer;
    socklen_t peerSize = sizeof peer;
    const bool connected = ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
        && ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &peerSize) == 0 && peer.uid == ::geteuid()
        && qint64(peer.pid) == m_monitorPid;
    if (!connected) {
        ::close(fd);
        return false;
    }
    g_socket.store(fd);
    return true;
}

} // namespace Platform
