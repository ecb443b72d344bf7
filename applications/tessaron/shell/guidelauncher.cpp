#include "shell/guidelauncher.h"

#include <QDesktopServices>
#include <QFile>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

GuideLauncher::GuideLauncher(const QString &path, QObject *parent) : QObject(parent), m_path(path)
{
    setObjectName(QStringLiteral("guideLauncher"));
}

GuideLauncher::~GuideLauncher()
{
    stopWatching();
}

GuideLauncher *GuideLauncher::open(const QString &path, QObject *parent)
{
    auto *launcher = new GuideLauncher(path, parent);
    // Queued, so that the caller connects failed() first.
    QTimer::singleShot(0, launcher, &GuideLauncher::start);
    return launcher;
}

void GuideLauncher::start()
{
    const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (xdgOpen.isEmpty()) {
        finish(QDesktopServices::openUrl(QUrl::fromLocalFile(m_path)));
        return;
    }
    // The launcher runs in the background of a shell: when the watch ends the shell alone is
    // stopped, and a browser that xdg-open keeps in the foreground lives on. Both names are the
    // shell's arguments, never part of its command. Spawned here, not by QProcess, which takes
    // a failed fork for a process with the id -1 and would later kill that, every process of
    // the user.
    const QByteArray launcher = QFile::encodeName(xdgOpen);
    const QByteArray path = QFile::encodeName(m_path);
    char shell[] = "/bin/sh";
    char option[] = "-c";
    char command[] = "\"$0\" \"$1\" & wait $!";
    char *arguments[] = {shell, option, command, const_cast<char *>(launcher.constData()),
                         const_cast<char *>(path.constData()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t signals;
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attributes, &signals);
    sigaddset(&signals, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &signals);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t shellId = 0;
    const int failure = ::posix_spawn(&shellId, shell, &actions, &attributes, arguments, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (failure != 0) {
        // No process or memory left for the shell: nothing opens the guide.
        finish(false);
        return;
    }
    m_shell = shellId;
    m_exitFd = int(::syscall(SYS_pidfd_open, shellId, 0));
    if (m_exitFd >= 0) {
        m_exitNotifier = new QSocketNotifier(m_exitFd, QSocketNotifier::Read, this);
        connect(m_exitNotifier, &QSocketNotifier::activated, this, &GuideLauncher::reap);
    } else {
        // A kernel without process descriptors: looked at now and then instead.
        auto *poll = new QTimer(this);
        connect(poll, &QTimer::timeout, this, &GuideLauncher::reap);
        poll->start(50);
    }
    QTimer::singleShot(WatchMilliseconds, this, [this] { finish(true); });
}

void GuideLauncher::reap()
{
    if (m_done || m_shell <= 0)
        return;
    int status = 0;
    pid_t reaped = 0;
    do {
        reaped = ::waitpid(pid_t(m_shell), &status, WNOHANG);
    } while (reaped < 0 && errno == EINTR);
    if (reaped == 0)
        return;
    m_shell = 0;
    // The shell passes on the launcher's code: 126 or 127 when the launcher cannot run.
    finish(reaped > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

void GuideLauncher::stopWatching()
{
    if (m_exitNotifier)
        m_exitNotifier->setEnabled(false);
    if (m_exitFd >= 0) {
        ::close(m_exitFd);
        m_exitFd = -1;
    }
    if (m_shell > 0) {
        ::kill(pid_t(m_shell), SIGKILL);
        while (::waitpid(pid_t(m_shell), nullptr, 0) < 0 && errno == EINTR) {
        }
        m_shell = 0;
    }
}

void GuideLauncher::finish(bool opened)
{
    if (m_done)
        return;
    m_done = true;
    stopWatching();
    if (!opened)
        Q_EMIT failed(m_path);
    deleteLater();
}
