/*
 * Makes one dump file from one crash: creates the file, lets CoreDump::write fill it through the
 * descriptor, and deletes it again if the writing or the closing fails.
 */
#include "crash_monitor/coredumpwriter.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace CoreDumpWriter {

bool write(const CoreDump::Crash &crash, const QString &path, QString *error, int *systemError)
{
    if (systemError)
        *systemError = 0;
    auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    if (crash.processId <= 0)
        return fail(QStringLiteral("no process to dump"));
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && systemError)
        *systemError = errno;
    // Returns without an unlink: what already stands at path was not made here and must stay.
    if (fd < 0)
        return fail(QStringLiteral("cannot create %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    CoreDump::Failure failure = CoreDump::write(crash, fd);
    // Copied now, because the close below may change errno.
    int reason = failure == CoreDump::Failure::None ? 0 : errno;
    // A close can report a write error late, so success is settled only after it. An earlier
    // failure keeps its own reason.
    if (::close(fd) != 0 && failure == CoreDump::Failure::None) {
        failure = CoreDump::Failure::Write;
        reason = errno;
    }
    if (failure == CoreDump::Failure::None)
        return true;
    if (systemError)
        *systemError = reason;
    ::unlink(native.constData());
    return fail(QStringLiteral("%1 of process %2").arg(QLatin1String(CoreDump::describe(failure))).arg(crash.processId));
}

} // namespace CoreDumpWriter
