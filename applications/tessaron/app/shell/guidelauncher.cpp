/*
 * Opens a local file with xdg-open, or through Qt where that is not installed, and watches briefly
 * for failure. start runs from the event loop; process exit, start failure and timeout all meet in
 * finish, which reports at most once and deletes the launcher.
 */
#include "app/shell/guidelauncher.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

GuideLauncher::GuideLauncher(const QString &path, QObject *parent) : QObject(parent), m_path(path)
{
    setObjectName(QStringLiteral("guideLauncher"));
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
    m_process = new QProcess(this);
    // The launcher runs in the background of a shell: when the watch ends the shell alone is
    // stopped, and a browser that xdg-open keeps in the foreground lives on.
    m_process->setProgram(QStringLiteral("/bin/sh"));
    // The program and path arrive as $0 and $1, so spaces or quotes in the path are not parsed by
    // the shell. "wait $!" makes the exit code of xdg-open the shell's own.
    m_process->setArguments({QStringLiteral("-c"), QStringLiteral("\"$0\" \"$1\" & wait $!"), xdgOpen, m_path});
    m_process->setStandardInputFile(QProcess::nullDevice());
    m_process->setProcessChannelMode(QProcess::ForwardedChannels);
    connect(m_process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
            [this](int code, QProcess::ExitStatus status) { finish(status == QProcess::NormalExit && code == 0); });
    // A process that fails to start never emits finished, so that error is handled here; a crash
    // still arrives through finished.
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            finish(false);
    });
    // Still running when the watch ends counts as opened.
    QTimer::singleShot(WatchMilliseconds, this, [this] { finish(true); });
    m_process->start();
}

void GuideLauncher::finish(bool opened)
{
    // The timer may fire after the process has reported, or the other way round; the first call
    // decides.
    if (m_done)
        return;
    m_done = true;
    if (m_process) {
        m_process->disconnect(this);
        if (m_process->state() != QProcess::NotRunning) {
            m_process->kill();
            // Gives the killed shell up to a second to end, as a QProcess should not be destroyed
            // while running.
            m_process->waitForFinished(1000);
        }
    }
    if (!opened)
        Q_EMIT failed(m_path);
    // Deferred, since finish can run inside a signal of m_process, a child that immediate deletion
    // would destroy in the middle of its emission.
    deleteLater();
}
