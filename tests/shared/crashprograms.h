#pragma once

#include "testbudget.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QStringList>
#include <QThread>

#include <sys/syscall.h>

// The crash program ("velmora_monitor" or "velmora_reporter") started for the program with the
// given process id, found by its command line "<name> <pid> ..."; 0 when there is none.
inline qint64 crashProgramOf(const QByteArray &name, qint64 program)
{
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        QFile file(QStringLiteral("/proc/%1/cmdline").arg(entry));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> arguments = file.readAll().split('\0');
        if (arguments.size() >= 2 && arguments.at(0).endsWith(name) && arguments.at(1) == QByteArray::number(program))
            return entry.toLongLong();
    }
    return 0;
}

inline qint64 monitorOf(qint64 program)
{
    return crashProgramOf("velmora_monitor", program);
}

// The system call the main thread of pid is in, as /proc gives it: its number, then its
// arguments.
inline QString mainThreadCall(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/task/%1/syscall").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    return QString::fromLatin1(file.readAll()).trimmed();
}

// Whether the main thread of pid comes to wait in poll or ppoll, where an idle Qt event loop
// sleeps, within ms milliseconds.
inline bool waitForEventLoop(qint64 pid, int ms)
{
    QElapsedTimer waited;
    waited.start();
    ms = TestBudget::leftMs(ms);
    do {
        const QString call = mainThreadCall(pid).section(QLatin1Char(' '), 0, 0);
        if (call == QString::number(SYS_poll) || call == QString::number(SYS_ppoll))
            return true;
        QThread::msleep(20);
    } while (waited.elapsed() < ms);
    return false;
}
