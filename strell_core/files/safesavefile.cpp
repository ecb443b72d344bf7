#include "files/safesavefile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <atomic>
#include <cerrno>
#include <dirent.h>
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

constexpr int RandomLength = 12;
// A name taken by chance is tried again; so many in a row mean something else is wrong.
constexpr int NameTries = 64;

QString randomPart()
{
    static const char Letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString part;
    part.reserve(RandomLength);
    for (int i = 0; i < RandomLength; ++i)
        part.append(QLatin1Char(Letters[QRandomGenerator::system()->bounded(int(sizeof Letters - 1))]));
    return part;
}

bool isRandomPart(QStringView part)
{
    if (part.size() != RandomLength)
        return false;
    for (const QChar c : part) {
        if (c.unicode() > 127 || !(c.isLetterOrNumber()))
            return false;
    }
    return true;
}

// What killed saves of this user left in the folder under the temporaries' names of owner; a
// save still running holds its file locked, and keeps it. 0, EBUSY when a running save was met,
// or the system error of a removal that failed.
int removeLeftFiles(const QString &folder, const QString &owner, const QString &kind)
{
    const int dir = ::open(encoded(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return errno == ENOENT ? 0 : errno;
    DIR *listing = ::fdopendir(::dup(dir));
    if (!listing) {
        const int error = errno;
        ::close(dir);
        return error;
    }
    int result = 0;
    const uid_t self = ::geteuid();
    while (const dirent *entry = ::readdir(listing)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (!SafeSaveFile::isTemporaryName(name, owner, kind))
            continue;
        struct stat named;
        if (::fstatat(dir, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(named.st_mode)
            || named.st_uid != self)
            continue;
        const int left = ::openat(dir, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (left < 0)
            continue;
        struct stat opened;
        const bool same = ::fstat(left, &opened) == 0 && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
        if (same && ::flock(left, LOCK_EX | LOCK_NB) != 0) {
            if (errno == EWOULDBLOCK)
                result = EBUSY;
        } else if (same && ::unlinkat(dir, entry->d_name, 0) != 0 && errno != ENOENT && result == 0) {
            result = errno;
        }
        ::close(left);
    }
    ::closedir(listing);
    ::close(dir);
    return result;
}

} // namespace

bool SafeSaveFile::isTemporaryName(const QString &name, const QString &owner, const QString &kind)
{
    const QString head = QLatin1Char('.') + owner + QLatin1Char('.');
    const QString tail = QLatin1Char('.') + kind;
    if (name == QLatin1Char('.') + owner + tail)
        return true;
    if (!name.startsWith(head) || !name.endsWith(tail) || name.size() != head.size() + RandomLength + tail.size())
        return false;
    return isRandomPart(QStringView(name).mid(head.size(), RandomLength));
}

bool SafeSaveFile::removeAbandoned(const QString &path, const QString &kind)
{
    const QFileInfo info(path);
    const int result = removeLeftFiles(info.absolutePath(), info.fileName(), kind);
    return result == 0 || result == EBUSY;
}

SafeSaveFile::SafeSaveFile(const QString &target, const QString &temporariesOf, const QString &kind)
    : m_target(target)
    , m_owner(QFileInfo(temporariesOf.isEmpty() ? target : temporariesOf).fileName())
    , m_kind(kind)
{
}

SafeSaveFile::~SafeSaveFile()
{
    discard();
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
    const bool exact = m_hasPermissions || hasModel || m_ownerOnly;
    mode_t permissions = m_hasPermissions ? m_permissions : hasModel ? (model.st_mode & 07777) : 0666;
    if (m_ownerOnly)
        permissions = (hasModel || m_hasPermissions ? permissions : 0600) & 0600;

    const QString folder = QFileInfo(m_target).absolutePath();
    // Another user's files under the old fixed name, or ones they hold, are none of this save's
    // business: only a running save of this user's stops it.
    if (removeLeftFiles(folder, m_owner, m_kind) == EBUSY)
        return fail(EBUSY);

    m_fd = -1;
    m_named = false;
    m_temporary.clear();
    if (unnamedAllowed)
        m_fd = ::open(encoded(folder).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, permissions);
    for (int i = 0; m_fd < 0 && i < NameTries; ++i) {
        m_temporary = freshTemporaryPath();
        m_fd = ::open(encoded(m_temporary).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, permissions);
        if (m_fd >= 0)
            m_named = true;
        else if (errno != EEXIST)
            break;
    }
    if (m_fd < 0)
        return fail(errno);
    if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0 || !takeOwnershipAndMode(hasModel ? &model : nullptr, permissions, exact)) {
        const int error = errno;
        discard();
        return fail(error);
    }
    return QIODevice::open(mode | Unbuffered);
}

QString SafeSaveFile::freshTemporaryPath() const
{
    return QFileInfo(m_target).absolutePath() + QStringLiteral("/.") + m_owner + QLatin1Char('.') + randomPart()
           + QLatin1Char('.') + m_kind;
}

int SafeSaveFile::nameUnnamedFile()
{
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(m_fd);
    for (int i = 0; i < NameTries; ++i) {
        m_temporary = freshTemporaryPath();
        if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, encoded(m_temporary).constData(), AT_SYMLINK_FOLLOW) == 0) {
            m_named = true;
            return 0;
        }
        if (errno != EEXIST)
            break;
    }
    const int error = errno;
    m_temporary.clear();
    return error;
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
    if (error == 0 && !m_named)
        error = nameUnnamedFile();
    // Renamed while still open, so locked: a cleanup of another save never takes it first.
    if (error == 0) {
        if (auto hook = testHook.load())
            hook(TestPoint::Rename, m_target);
        if (::rename(encoded(m_temporary).constData(), encoded(m_target).constData()) == 0)
            m_named = false;
        else
            error = errno;
    }
    // Once in place the bytes are on the disk (fsync above): a late close error changes nothing.
    if (error == 0) {
        ::close(m_fd);
        m_fd = -1;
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
