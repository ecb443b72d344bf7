#include "files/workingfolder.h"

#include "files/fileerrortext.h"
#include "files/packagearchive.h"
#include "files/progressreporter.h"
#include "files/safesavefile.h"
#include "utils/debugoutput.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <vector>

const QString WorkingFolder::lockFileName = QStringLiteral(".lock");
const QString WorkingFolder::fileRecordName = QStringLiteral(".project_file");

namespace {

QString errnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Creates the folder and any missing parents with mode 0700; existing parents stay as they are.
bool makePrivatePath(const QString &path, int &error)
{
    error = 0;
    const QString cleaned = QDir::cleanPath(path);
    QStringList missing;
    QString current = cleaned;
    while (!current.isEmpty() && !QFileInfo::exists(current)) {
        missing.prepend(current);
        const int slash = current.lastIndexOf(QLatin1Char('/'));
        if (slash <= 0)
            break;
        current = current.left(slash);
    }
    for (const QString &folder : qAsConst(missing)) {
        if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && errno != EEXIST) {
            error = errno;
            return false;
        }
    }
    if (!QFileInfo(cleaned).isDir()) {
        error = ENOTDIR;
        return false;
    }
    return true;
}

} // namespace

WorkingFolder::WorkingFolder(bool keepOnClose, quint32 keepCount)
    : m_keepCount(keepCount)
    , m_keepOnClose(keepOnClose)
{
}

WorkingFolder::~WorkingFolder()
{
    // The folder is the new holder's now: it stays where it is, with all that is in it.
    const bool lost = lockTakenOver();
    releaseLock();
    if (lost)
        return;
    if (!m_pendingFolderPath.isEmpty()) {
        if (!m_folderPath.isEmpty() && m_folderPath != m_pendingFolderPath
            && QDir().rename(m_folderPath, m_pendingFolderPath))
            recordFile(m_pendingFolderPath, m_filePath);
    } else if (!m_keepOnClose && !m_folderPath.isEmpty()) {
        QDir(m_folderPath).removeRecursively();
        m_folderPath.clear();
    }
}

void WorkingFolder::setFilePath(const QString &path)
{
    if (path == m_filePath)
        return;
    m_filePath = path;
    const QString root = rootWithSlash();
    if (!root.isEmpty())
        m_pendingFolderPath = root + folderName(path, projectUuid());
}

QDateTime WorkingFolder::folderTimestamp(const QString &) const
{
    return QDateTime();
}

int WorkingFolder::clearCachedData(const QString &, QString &)
{
    return 0;
}

QUuid WorkingFolder::fileProjectUuid(const QString &) const
{
    return QUuid();
}

bool WorkingFolder::confirmBreakLock()
{
    return false;
}

bool WorkingFolder::writeHeader(QIODevice *)
{
    return true;
}

int WorkingFolder::readHeader(QIODevice *, QString &)
{
    return 0;
}

bool WorkingFolder::afterExtract(const QString &)
{
    return true;
}

bool WorkingFolder::writeContent(QIODevice *, qint64 *, ProgressReporter *)
{
    return false;
}

QString WorkingFolder::folderName(const QString &path, const QUuid &uuid)
{
    QString name = uuid.toString();
    if (path.isEmpty())
        return name;
    QString normalised = path;
    normalised.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QByteArray digest = QCryptographicHash::hash(normalised.toUtf8(), QCryptographicHash::Md5);
    return name + QLatin1Char('-') + QString::fromLatin1(digest.toHex());
}

QString WorkingFolder::rootWithSlash() const
{
    QString root = cacheRoot();
    if (!root.isEmpty() && !root.endsWith(QLatin1Char('/')))
        root += QLatin1Char('/');
    return root;
}

bool WorkingFolder::tryTakeLock()
{
    if (!m_lock->tryLock(0))
        return false;
    struct stat info;
    m_lockLost = ::stat(QFile::encodeName(m_lockPath).constData(), &info) != 0;
    m_lockDevice = quint64(info.st_dev);
    m_lockInode = quint64(info.st_ino);
    return true;
}

bool WorkingFolder::lockTakenOver() const
{
    if (!m_lock || m_lockLost)
        return m_lockLost;
    // Our file stays open while we hold it, so its inode cannot pass to a replacement.
    struct stat info;
    if (::stat(QFile::encodeName(m_lockPath).constData(), &info) != 0 || quint64(info.st_dev) != m_lockDevice
        || quint64(info.st_ino) != m_lockInode)
        m_lockLost = true;
    return m_lockLost;
}

void WorkingFolder::releaseLock()
{
    if (!m_lock)
        return;
    if (!lockTakenOver()) {
        m_lock.reset();
        return;
    }
    // QLockFile lets go only by removing the file of its name, which is now another holder's: its
    // handle on our replaced file is kept until the process ends instead.
    static std::mutex retiredLock;
    static auto *const retired = new std::vector<std::unique_ptr<QLockFile>>;
    std::lock_guard<std::mutex> guard(retiredLock);
    retired->push_back(std::move(m_lock));
}

void WorkingFolder::removeStaleFolders()
{
    const QString root = rootWithSlash();
    if (!root.isEmpty())
        removeStaleFolders(root);
}

void WorkingFolder::recordFile(const QString &folder, const QString &path)
{
    // Written in place: a record cut short names no file, and only costs the cache its folder.
    QFile record(folder + QLatin1Char('/') + fileRecordName);
    if (record.open(QIODevice::WriteOnly | QIODevice::Truncate))
        record.write(path.toUtf8());
}

bool WorkingFolder::belongsToAFile(const QString &folder) const
{
    QFile record(folder + QLatin1Char('/') + fileRecordName);
    if (!record.exists())
        return true; // made before folders named their file: left to the count
    if (!record.open(QIODevice::ReadOnly))
        return true;
    // A path is far shorter; a longer record is not one of ours.
    const QString path = QString::fromUtf8(record.read(64 * 1024));
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    const QUuid uuid = fileProjectUuid(path);
    return uuid.isNull() || folderName(path, uuid) == QFileInfo(folder).fileName();
}

void WorkingFolder::removeStaleFolders(const QString &root)
{
    const QFileInfoList folders =
        QDir(root).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks, QDir::Unsorted);
    std::multimap<QDateTime, QString> dated;
    QStringList undated;
    for (const QFileInfo &folder : folders) {
        const QString path = folder.absoluteFilePath();
        const QString lockPath = path + QLatin1Char('/') + lockFileName;
        if (QFileInfo::exists(lockPath)) {
            QLockFile probe(lockPath);
            probe.setStaleLockTime(0);
            if (!probe.tryLock(0))
                continue; // a running instance holds it
            probe.unlock();
        }
        if (!belongsToAFile(path)) {
            removeStaleFolder(path);
            continue;
        }
        const QDateTime stamp = folderTimestamp(path);
        if (stamp.isNull())
            undated.append(path);
        else
            dated.emplace(stamp, path);
    }
    while (!dated.empty() && dated.size() >= m_keepCount) {
        removeStaleFolder(dated.begin()->second);
        dated.erase(dated.begin());
    }
    for (const QString &path : qAsConst(undated))
        removeStaleFolder(path);
}

void WorkingFolder::removeStaleFolder(const QString &path)
{
    // A folder that stays would be counted again by every clean-up; say so rather than keep it quietly.
    if (!QDir(path).removeRecursively())
        debugPrint("WorkingFolder - unable to remove the stale folder %s\n", QFile::encodeName(path).constData());
}

bool WorkingFolder::createAndLock(const QString &folder)
{
    const bool existed = QFileInfo(folder).isDir();
    if (!existed) {
        int error = 0;
        if (!makePrivatePath(folder, error)) {
            m_lastError = tr("Unable to create working folder - error %1 (%2)").arg(error).arg(errnoText(error));
            return false;
        }
    }
    m_lockPath = folder + QLatin1Char('/') + lockFileName;
    m_lock = std::make_unique<QLockFile>(m_lockPath);
    // Never steal a lock a running instance holds, however old: only dead holders are stale.
    m_lock->setStaleLockTime(0);
    if (!tryTakeLock()) {
        m_lastError = tr("Failed to lock the working folder - error %1").arg(int(m_lock->error()));
        m_lock.reset();
        if (!existed)
            QDir(folder).removeRecursively();
        return false;
    }
    return true;
}

WorkingFolder::OpenResult WorkingFolder::lockExisting(const QString &folder)
{
    m_lockPath = folder + QLatin1Char('/') + lockFileName;
    m_lock = std::make_unique<QLockFile>(m_lockPath);
    m_lock->setStaleLockTime(0);
    if (tryTakeLock())
        return OpenResult::Opened;
    if (!confirmBreakLock()) {
        m_lock.reset();
        return OpenResult::LockDeclined;
    }
    // QLockFile refuses to remove a lock file whose holder still has it open; the user has
    // decided the holder is gone, so the file goes in that case too.
    if (!m_lock->removeStaleLockFile())
        QFile::remove(m_lockPath);
    if (tryTakeLock())
        return OpenResult::Opened;
    m_lastError = tr("The lock couldn't be broken.");
    m_lock.reset();
    return OpenResult::Failed;
}

bool WorkingFolder::create(const QUuid &uuid, const QString &path, ProgressReporter *)
{
    m_lastError.clear();
    const QString root = rootWithSlash();
    if (root.isEmpty())
        return false;
    removeStaleFolders(root);
    const QString folder = root + folderName(path, uuid);
    if (!createAndLock(folder))
        return false;
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    recordFile(folder, path);
    m_filePath = path;
    m_folderPath = folder;
    return true;
}

WorkingFolder::OpenResult WorkingFolder::open(const QString &path, ProgressReporter *progress)
{
    m_lastError.clear();
    const QString root = rootWithSlash();
    if (root.isEmpty())
        return OpenResult::Failed;

    if (!QFileInfo::exists(path)) {
        m_lastError = tr("File doesn't exist");
        return OpenResult::Failed;
    }
    // Half a file a crashed save left beside it; the file itself is whole.
    SafeSaveFile::removeAbandoned(path);
    QFile file(path);
    errno = 0;
    if (!file.open(QIODevice::ReadOnly)) {
        const int error = errno;
        if (error)
            m_lastError = tr("Error %1 (%2)").arg(error).arg(errnoText(error));
        else
            m_lastError = tr("Error %1 (%2)").arg(int(file.error())).arg(file.errorString());
        return OpenResult::Failed;
    }

    QString headerError;
    if (readHeader(&file, headerError) < 0) {
        m_lastError = headerError;
        return OpenResult::Failed;
    }

    const QString folder = root + folderName(path, projectUuid());
    if (QFileInfo(folder).isDir()) {
        const OpenResult locked = lockExisting(folder);
        if (locked != OpenResult::Opened)
            return locked;
        ::chmod(QFile::encodeName(folder).constData(), 0700);
        QString clearError;
        if (clearCachedData(folder, clearError) != 0) {
            m_lastError = clearError;
            releaseLock();
            return OpenResult::Failed;
        }
    } else {
        removeStaleFolders(root);
        if (!createAndLock(folder))
            return OpenResult::Failed;
    }

    PackageArchive archive;
    archive.setProgress(progress);
    // The lock file is the folder's own: an archive that brings one would unlock the location.
    archive.setReservedNames({lockFileName, fileRecordName});
    bool expanded = archive.open(PackageArchive::Mode::Read, &file, PackageArchive::Format::TarGzip)
                    && archive.extractAll(folder);
    expanded = archive.close() && expanded;
    if (!expanded) {
        const QString why = archive.errorString();
        m_lastError = why.isEmpty() ? tr("The file is damaged.") : tr("The file is damaged (%1).").arg(why);
    }
    expanded = expanded && afterExtract(folder);

    m_filePath = path;
    m_folderPath = folder;
    file.close();

    if (!expanded) {
        releaseLock();
        return OpenResult::Failed;
    }
    recordFile(folder, path);
    return OpenResult::Opened;
}

bool WorkingFolder::save(const QString &path, ProgressReporter *progress)
{
    m_lastError.clear();
    // What the folder holds now is the other instance's, and so would be what is written.
    if (lockTakenOver()) {
        m_lastError = tr("Another instance broke the lock and has taken the file over.");
        return false;
    }
    SafeSaveFile file(path);
    // It holds the whole project, its login hashes too: for its owner's eyes only.
    file.setOwnerOnly(true);
    if (!file.open(QIODevice::WriteOnly)) {
        const int error = file.systemError();
        const QFileInfo existing(path);
        if ((error == EACCES || error == EPERM) && existing.isFile() && !existing.isWritable())
            m_lastError = tr("Failed to save file. If it already exists, it might not be writable.");
        else
            m_lastError = tr("Error %1 (%2)").arg(error).arg(errnoText(error));
        return false;
    }
    // A part that fails says why through the device when it was the device; a cancelled save
    // says nothing; else the hook's own reason, or a failed write.
    auto failed = [&] {
        const int error = file.systemError();
        file.cancelWriting();
        if (error != 0)
            m_lastError = tr("Error %1 (%2)").arg(error).arg(errnoText(error));
        else if (progress && progress->isCancelled())
            m_lastError.clear();
        else if (m_lastError.isEmpty())
            m_lastError = fileErrorText(int(QFileDevice::WriteError));
        return false;
    };
    if (!writeHeader(&file))
        return failed();
    qint64 written = 0;
    if (!writeContent(&file, &written, progress))
        return failed();
    if (!file.commit()) {
        const int error = file.systemError();
        m_lastError = tr("Error %1 (%2)").arg(error).arg(errnoText(error));
        return false;
    }
    return true;
}
