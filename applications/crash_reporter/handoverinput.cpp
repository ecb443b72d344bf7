#include "crash_reporter/handoverinput.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace HandoverInput {

namespace {

bool fail(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return false;
}

// The folder exists as a folder of this user, not a link, closed to others; nothing is made.
bool isPrivateFolder(const QString &folder, QString *error)
{
    struct stat info;
    if (::lstat(QFile::encodeName(folder).constData(), &info) != 0)
        return fail(error, QStringLiteral("%1: %2").arg(folder, QString::fromLocal8Bit(std::strerror(errno))));
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid() || (info.st_mode & 077) != 0)
        return fail(error, QStringLiteral("%1 is not a private folder of this user").arg(folder));
    return true;
}

bool isOwnRegularFile(const struct stat &info)
{
    return S_ISREG(info.st_mode) && info.st_uid == ::geteuid();
}

// An absolute path whose folder is the private dump folder and whose name passes the test.
bool checkPlace(const QString &path, bool (*nameTest)(const QString &), QString *error)
{
    if (path.isEmpty() || !QDir::isAbsolutePath(path) || QDir::cleanPath(path) != path)
        return fail(error, QStringLiteral("\"%1\" is not a plain absolute path").arg(path));
    const QFileInfo info(path);
    if (!nameTest(info.fileName()))
        return fail(error, QStringLiteral("%1 does not carry the expected name").arg(path));
    const QString folder = CrashHandover::dumpFolder();
    if (info.path() != QDir::cleanPath(folder))
        return fail(error, QStringLiteral("%1 is not in the private dump folder %2").arg(path, folder));
    return isPrivateFolder(folder, error);
}

} // namespace

Outcome readHandover(const QString &path, CrashHandover::HandoverFile &out, QString *error)
{
    if (!checkPlace(path, &CrashHandover::isHandoverFileName, error))
        return Outcome::Refused;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        // A link is refused by O_NOFOLLOW (ELOOP); a missing file has nothing to delete.
        fail(error, QStringLiteral("cannot open %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
        return Outcome::Refused;
    }
    struct stat info;
    if (::fstat(fd, &info) != 0 || !isOwnRegularFile(info)) {
        ::close(fd);
        fail(error, QStringLiteral("%1 is not a regular file of this user").arg(path));
        return Outcome::Refused;
    }
    if (info.st_size > MaximumHandoverSize) {
        ::close(fd);
        fail(error, QStringLiteral("%1 is too large for a crash hand-over file").arg(path));
        return Outcome::Unreadable;
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        fail(error, QStringLiteral("cannot read %1").arg(path));
        return Outcome::Unreadable;
    }
    CrashHandover::HandoverFile read;
    QString reason;
    if (!CrashHandover::readHandoverFile(file, read, &reason)) {
        fail(error, QStringLiteral("%1: %2").arg(path, reason));
        return Outcome::Unreadable;
    }
    out = read;
    return Outcome::Read;
}

QString checkedDumpPath(const QString &path, QString *error)
{
    if (!checkPlace(path, &CrashHandover::isDumpFileName, error))
        return QString();
    struct stat info;
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || !isOwnRegularFile(info)) {
        fail(error, QStringLiteral("%1 is not a regular file of this user").arg(path));
        return QString();
    }
    return path;
}

} // namespace HandoverInput
