#include "files/safesavefile.h"

#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::atomic<bool> unnamedAllowed{true};
std::atomic<void (*)(SafeSaveFile::TestPoint, const QString &)> testHook{nullptr};

QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

// The last byte may be on disk while the new name is not; the folder is synced too. A failure
// here costs nothing that was promised: the file is complete either way.
void syncFolderOf(const QString &path)
{
    const int fd = ::open(encoded(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

namespace {

// What a killed save left under the one name it uses; a save still running holds its file
// locked, and keeps it (EBUSY). 0, or the system error.
int removeLeftFile(const QByteArray &temporary)
{
    const int left = ::open(temporary.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (left >= 0) {
        const bool running = ::flock(left, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        ::close(left);
        if (running)
            return EBUSY;
    }
    if (::unlink(temporary.constData()) != 0 && errno != ENOENT)
        return errno;
    return 0;
}

} // namespace

bool SafeSaveFile::removeAbandoned(const QString &target)
{
    const int result = removeLeftFile(encoded(temporaryPathFor(target)));
    return result == 0 || result == EBUSY;
}

SafeSaveFile::SafeSaveFile(const QString &target, const QString &temporary)
    : m_target(target)
    , m_temporary(temporary.isEmpty() ? temporaryPathFor(target) : temporary)
{
}

SafeSaveFile::~SafeSaveFile()
{
    discard();
}

QString SafeSaveFile::temporaryPathFor(const QString &target)
{
    const QFileInfo info(target);
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".saving");
}

void SafeSaveFile::setPermissions(mode_t mode)
{
    m_hasPermissions = true;
    m_permissions = mode & 07777;
}

void SafeSaveFile::setUnnamedTemporaryAllowed(bool allowed)
{
    unnamedAllowed = allowed;
}

void SafeSaveFile::setTestHook(void (*hook)(TestPoint, const QString &))
{
    testHook = hook;
}

bool SafeSaveFile::fail(int error)
{
    m_systemError = error ? error : EIO;
    setErrorString(qt_error_string(m_systemError));
    return false;
}

bool SafeSaveFile::open(OpenMode mode)
{
    if (isOpen() || (mode & ReadOnly) || !(mode & WriteOnly) || (mode & Append))
        return fail(EINVAL);
    m_systemError = 0;
    m_written = 0;
    const QByteArray target = encoded(m_target);
    const QByteArray temporary = encoded(m_temporary);

    struct stat existing;
    const bool targetExists = ::stat(target.constData(), &existing) == 0;
    if (targetExists) {
        if (S_ISDIR(existing.st_mode))
            return fail(EISDIR);
        // A file the user may not write is not replaced behind their back.
        if (::access(target.constData(), W_OK) != 0)
            return fail(errno);
    }
    struct stat model = existing;
    bool hasModel = targetExists;
    if (!m_model.isEmpty() && ::stat(encoded(m_model).constData(), &model) != 0)
        return fail(errno);
    hasModel = hasModel || !m_model.isEmpty();
    const bool exact = m_hasPermissions || hasModel;
    const mode_t permissions = m_hasPermissions ? m_permissions : hasModel ? (model.st_mode & 07777) : 0666;

    const int left = removeLeftFile(temporary);
    if (left != 0)
        return fail(left);

    m_fd = -1;
    m_named = false;
    if (unnamedAllowed) {
        const QByteArray folder = encoded(QFileInfo(m_target).absolutePath());
        m_fd = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, permissions);
    }
    if (m_fd < 0) {
        m_fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, permissions);
        if (m_fd < 0)
            return fail(errno);
        m_named = true;
    }
    if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0 || !takeOwnershipAndMode(hasModel ? &model : nullptr, permissions, exact)) {
        const int error = errno;
        discard();
        return fail(error);
    }
    return QIODevice::open(mode | Unbuffered);
}

// The umask may have narrowed the bits; they become exactly the wanted ones, never wider. The
// group comes first: changing it may clear bits, and a group that stays another one must not
// get the model's group rights.
bool SafeSaveFile::takeOwnershipAndMode(const struct stat *model, mode_t permissions, bool exact)
{
    if (model) {
        struct stat made;
        if (::fstat(m_fd, &made) != 0)
            return false;
        const bool root = ::geteuid() == 0;
        const bool sameGroup = made.st_gid == model->st_gid;
        const bool sameOwner = made.st_uid == model->st_uid || !root;
        if (!(sameGroup && sameOwner)
            && ::fchown(m_fd, root ? model->st_uid : uid_t(-1), model->st_gid) != 0 && !sameGroup)
            permissions &= ~mode_t(070);
    }
    return !exact || ::fchmod(m_fd, permissions) == 0;
}

qint64 SafeSaveFile::readData(char *, qint64)
{
    return -1;
}

qint64 SafeSaveFile::writeData(const char *data, qint64 size)
{
    if (m_fd < 0 || m_systemError != 0)
        return -1;
    qint64 done = 0;
    while (done < size) {
        const ssize_t put = ::write(m_fd, data + done, size_t(size - done));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            fail(put < 0 ? errno : ENOSPC);
            return -1;
        }
        done += put;
    }
    m_written += done;
    if (auto hook = testHook.load())
        hook(TestPoint::Written, m_target);
    return done;
}

bool SafeSaveFile::cloneFrom(const QString &source)
{
    if (!isOpen() || m_fd < 0 || m_written != 0 || m_systemError != 0)
        return false;
    const int in = ::open(encoded(source).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    const bool cloned = ::ioctl(m_fd, FICLONE, in) == 0;
    ::close(in);
    if (!cloned)
        return false;
    struct stat made;
    if (::fstat(m_fd, &made) != 0)
        return fail(errno);
    m_written = made.st_size;
    return true;
}

bool SafeSaveFile::commit()
{
    if (!isOpen() || m_fd < 0) {
        if (m_systemError == 0)
            fail(EBADF);
        discard();
        return false;
    }
    int error = m_systemError;
    struct stat written;
    if (error == 0 && ::fsync(m_fd) != 0)
        error = errno;
    if (error == 0 && ::fstat(m_fd, &written) != 0)
        error = errno;
    if (error == 0 && written.st_size != m_written)
        error = EIO;
    const QByteArray temporary = encoded(m_temporary);
    if (error == 0 && !m_named) {
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(m_fd);
        if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, temporary.constData(), AT_SYMLINK_FOLLOW) == 0)
            m_named = true;
        else
            error = errno;
    }
    if (error == 0) {
        const int fd = m_fd;
        m_fd = -1;
        if (::close(fd) != 0)
            error = errno;
    }
    if (error == 0) {
        if (auto hook = testHook.load())
            hook(TestPoint::Rename, m_target);
        if (::rename(temporary.constData(), encoded(m_target).constData()) == 0)
            m_named = false;
        else
            error = errno;
    }
    if (error != 0) {
        fail(error);
        discard();
        return false;
    }
    syncFolderOf(m_target);
    QIODevice::close();
    return true;
}

void SafeSaveFile::cancelWriting()
{
    discard();
}

void SafeSaveFile::discard()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (m_named) {
        ::unlink(encoded(m_temporary).constData());
        m_named = false;
    }
    if (isOpen())
        QIODevice::close();
}
