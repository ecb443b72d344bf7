#pragma once

// Stops a process and returns once every one of its threads has stopped: kill() only queues
// the stop, and a thread that runs on meanwhile can still take a request the test meant to
// leave unanswered.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <csignal>
#include <sys/types.h>

namespace StoppedProcess {

// Whether every thread of the process is in a stop ("T" in its stat line).
inline bool allThreadsStopped(qint64 pid)
{
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    const QStringList threads = tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    if (threads.isEmpty())
        return false;
    for (const QString &thread : threads) {
        QFile stat(tasks.filePath(thread + QStringLiteral("/stat")));
        if (!stat.open(QIODevice::ReadOnly))
            return false;
        const QByteArray line = stat.readAll();
        // The command name in parentheses may hold anything; the state follows its last ')'.
        const int end = line.lastIndexOf(')');
        if (end < 0 || end + 2 >= line.size() || line.at(end + 2) != 'T')
            return false;
    }
    return true;
}

// Sends SIGSTOP and waits at most boundMs for it to take hold; whether it did.
inline bool stop(qint64 pid, int boundMs = 10000)
{
    if (::kill(pid_t(pid), SIGSTOP) != 0)
        return false;
    QElapsedTimer waited;
    waited.start();
    while (!allThreadsStopped(pid)) {
        if (waited.elapsed() > boundMs)
            return false;
        QThread::msleep(5);
    }
    return true;
}

} // namespace StoppedProcess
