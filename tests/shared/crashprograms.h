#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QStringList>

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
