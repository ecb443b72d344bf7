#include "platform/namedlock.h"

#include "platform/crashhandover.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

namespace {

QString lockPath(const QString &name, const QString &folder)
{
    const QString place = folder.isEmpty() ? NamedLock::defaultFolder() : folder;
    return place.isEmpty() ? QString() : QDir(place).filePath(NamedLock::fileNameFor(name));
}

} // namespace

NamedLock::NamedLock(const QString &name, const QString &folder)
    : m_filePath(lockPath(name, folder)), m_lockFile(std::make_unique<QLockFile>(m_filePath))
{
    // Only a dead owner makes a lock stale; a live holder keeps it however long it runs.
    m_lockFile->setStaleLockTime(0);
}

NamedLock::~NamedLock() = default;

bool NamedLock::tryLock()
{
    if (m_filePath.isEmpty())
        return false;
    if (m_lockFile->isLocked())
        return true;
    if (m_lockFile->tryLock(0))
        return true;
    if (m_lockFile->error() != QLockFile::LockFailedError || !removeAbandonedFile())
        return false;
    return m_lockFile->tryLock(0);
}

// QLockFile only takes over a file that names a dead process of this host. A start killed
// between creating the file and writing it leaves it empty, and damage leaves it unreadable;
// either would refuse every later start. A holder keeps an exclusive flock on the file for as
// long as it runs, so a file that can be flocked is held by nobody. A start that has just
// created the file and not yet flocked it writes its process id right after: a file that is
// young and still says nothing gets that moment before it is judged.
bool NamedLock::removeAbandonedFile()
{
    const QByteArray path = QFile::encodeName(m_filePath);
    const int fd = ::open(path.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return errno == ENOENT;
    bool abandoned = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    struct stat info;
    if (abandoned && ::fstat(fd, &info) == 0 && info.st_size == 0
        && QDateTime::currentMSecsSinceEpoch() - qint64(info.st_mtime) * 1000 < 2000) {
        QThread::msleep(200);
        abandoned = ::fstat(fd, &info) == 0 && info.st_size == 0;
    }
    if (abandoned) {
        // Only the file this descriptor holds goes: another start may have replaced it meanwhile.
        struct stat named;
        abandoned = ::fstat(fd, &info) == 0 && ::stat(path.constData(), &named) == 0 && info.st_dev == named.st_dev
                    && info.st_ino == named.st_ino && ::unlink(path.constData()) == 0;
    }
    ::close(fd);
    return abandoned;
}

void NamedLock::unlock()
{
    m_lockFile->unlock();
}

bool NamedLock::isLocked() const
{
    return m_lockFile->isLocked();
}

QString NamedLock::filePath() const
{
    return m_filePath;
}

bool NamedLock::isHeldElsewhere() const
{
    if (m_lockFile->isLocked() || m_filePath.isEmpty())
        return false;
    // A holder keeps its flock for as long as it runs (see removeAbandonedFile).
    const int fd = ::open(QFile::encodeName(m_filePath).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

QString NamedLock::defaultFolder()
{
    // Never a folder other users may write to, where one of them could take the name first.
    return CrashHandover::privateFolder();
}

QString NamedLock::fileNameFor(const QString &name)
{
    QString fileName;
    fileName.reserve(name.size() + 5);
    for (const QChar c : name) {
        const bool safe = (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
                          || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
                          || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                          || c == QLatin1Char('-') || c == QLatin1Char('_')
                          || c == QLatin1Char('{') || c == QLatin1Char('}')
                          || c == QLatin1Char('.');
        fileName += safe ? c : QLatin1Char('_');
    }
    if (fileName.startsWith(QLatin1Char('.')))
        fileName[0] = QLatin1Char('_');
    return fileName + QStringLiteral(".lock");
}

} // namespace Platform
