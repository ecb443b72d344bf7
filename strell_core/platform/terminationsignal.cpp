#include "platform/terminationsignal.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace {

int s_pipe[2] = {-1, -1};
std::atomic<int> s_received{0};
struct sigaction s_previous;

constexpr int terminatedExitCode = 128 + SIGTERM;

void onTerminate(int)
{
    // The first asks the program to end; a second one is the user's (or the system's) patience gone.
    if (s_received.fetch_add(1) > 0)
        ::_exit(terminatedExitCode);
    const int saved = errno;
    const char byte = 't';
    [[maybe_unused]] const ssize_t written = ::write(s_pipe[1], &byte, 1);
    errno = saved;
}

} // namespace

namespace Platform {

TerminationSignal::TerminationSignal(int boundMs, QObject *parent)
    : QObject(parent)
    , m_boundMs(boundMs)
{
    if (s_pipe[0] != -1 || ::pipe2(s_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        qWarning("TerminationSignal: no pipe for SIGTERM (%s:%d)", __FILE__, __LINE__);
        return;
    }
    s_received = 0;
    struct sigaction action = {};
    action.sa_handler = onTerminate;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, &s_previous);
    m_notifier = new QSocketNotifier(s_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignal::onReadable);
}

TerminationSignal::~TerminationSignal()
{
    if (!m_notifier)
        return;
    ::sigaction(SIGTERM, &s_previous, nullptr);
    delete m_notifier;
    ::close(s_pipe[0]);
    ::close(s_pipe[1]);
    s_pipe[0] = s_pipe[1] = -1;
}

void TerminationSignal::onReadable()
{
    char bytes[16];
    while (::read(s_pipe[0], bytes, sizeof bytes) > 0) {
    }
    m_notifier->setEnabled(false);
    // Whatever the program does next (a teardown that waits on a child, a dialog's own loop), it
    // has this long: the system that sent the signal would kill it anyway.
    const int bound = m_boundMs;
    std::thread([bound] {
        std::this_thread::sleep_for(std::chrono::milliseconds(bound));
        ::_exit(terminatedExitCode);
    }).detach();
    Q_EMIT received();
}

} // namespace Platform
