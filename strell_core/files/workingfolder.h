#pragma once

#include <QCoreApplication>
#include <QDateTime>
#include <QString>
#include <QUuid>

#include <memory>

class ProgressReporter;
class QIODevice;
class QLockFile;

// The private, locked folder in which an open project file lives expanded.
//
// A project file is a header followed by a package archive. While the project is open its
// content lives in a folder below a per-user cache root, named after the project uuid and the
// file path, and locked with a ".lock" file against other instances. Folders of files nobody
// has open stay in the cache for reuse; the oldest are removed once more than the keep count
// pile up. Each folder names the file it belongs to in ".project_file"; a folder whose file is
// gone, or is now another project's, is removed by the next clean-up: nothing would reopen it.
//
// Entry points: create() for a project not expanded from a file, open() to expand a file,
// save() to write the file back through a safe-save file, setFilePath() after a save under a
// new path. What depends on the kind of project (cache root, header, content, whether a lock
// may be broken) is asked through the virtual hooks. Failures are results; lastError() holds
// the user text, which every failed save has unless it was cancelled. A save replaces the file
// only once all of it is on the disk (SafeSaveFile); until then the previous file stays as it
// was. The file is readable by its owner only (0600), an existing one narrowed to that. Folders are created with mode 0700: they hold the whole project. A file whose archive is
// damaged, brings its own lock file or expands beyond the package archive's limits is refused,
// and nothing of it is kept.
//
// Another instance may break the lock (when the user says so) and put its own ".lock" in the
// folder. From then on this object has lost the folder: it never removes that lock file, never
// moves or removes the folder, and refuses to save, since the folder's content is no longer its
// own. lockTakenOver() tells the caller, which may still save a copy through another object.
class WorkingFolder
{
    Q_DECLARE_TR_FUNCTIONS(WorkingFolder)

public:
    enum class OpenResult { Opened = 0, Failed = 1, LockDeclined = 2 };

    WorkingFolder(bool keepOnClose, quint32 keepCount);
    virtual ~WorkingFolder();

    WorkingFolder(const WorkingFolder &) = delete;
    WorkingFolder &operator=(const WorkingFolder &) = delete;

    // Takes effect on disk when the object is destroyed: the folder then moves to the name
    // that open() looks for next time.
    virtual void setFilePath(const QString &path);
    virtual QUuid projectUuid() const = 0;
    // The folder below which all working folders of this kind lie; empty means none can be made.
    virtual QString cacheRoot() const = 0;
    // Null when the folder holds no valid project; such folders are removed by every clean-up.
    virtual QDateTime folderTimestamp(const QString &folder) const;
    // Non-zero is a failure, with the error text set.
    virtual int clearCachedData(const QString &folder, QString &error);
    // The project uuid the file at path holds, null when it cannot tell; asked by the clean-up,
    // which keeps the folders of files it cannot tell of.
    virtual QUuid fileProjectUuid(const QString &path) const;
    virtual bool confirmBreakLock();
    virtual bool writeHeader(QIODevice *file);
    // A negative result refuses the file.
    virtual int readHeader(QIODevice *file, QString &error);
    virtual bool afterExtract(const QString &folder);
    // False means the project cannot be saved; the previous file stays untouched.
    virtual bool writeContent(QIODevice *file, qint64 *written, ProgressReporter *progress);

    bool create(const QUuid &uuid, const QString &path, ProgressReporter *progress = nullptr);
    OpenResult open(const QString &path, ProgressReporter *progress = nullptr);
    bool save(const QString &path, ProgressReporter *progress = nullptr);

    QString filePath() const { return m_filePath; }
    QString folderPath() const { return m_folderPath; }
    QString pendingFolderPath() const { return m_pendingFolderPath; }
    QString lastError() const { return m_lastError; }
    bool keepOnClose() const { return m_keepOnClose; }
    quint32 keepCount() const { return m_keepCount; }
    bool isLocked() const { return m_lock != nullptr; }
    // True once the folder's lock file is no longer the one this object made (another instance
    // broke the lock, or the file went); it stays true.
    bool lockTakenOver() const;

    // The uuid's braced text, and for a file "-" and the MD5 of its path with "/" separators.
    static QString folderName(const QString &path, const QUuid &uuid);
    static const QString lockFileName;
    // Inside a working folder: the path of the file it belongs to, UTF-8; empty for a project
    // never saved.
    static const QString fileRecordName;

    // Removes unlocked folders below the root: those of no file (gone, another project's now,
    // or never saved), undated ones, and dated ones oldest first while at least keep-count of
    // them remain. The second form cleans this kind's cache root, as at a program's start.
    void removeStaleFolders(const QString &root);
    void removeStaleFolders();

protected:
    // For the hooks: the reason their part of a save or open failed.
    void setLastError(const QString &error) { m_lastError = error; }

private:
    void removeStaleFolder(const QString &path);
    // Whether the folder's recorded file would open into it again.
    bool belongsToAFile(const QString &folder) const;
    static void recordFile(const QString &folder, const QString &path);
    bool createAndLock(const QString &folder);
    OpenResult lockExisting(const QString &folder);
    QString rootWithSlash() const;
    void releaseLock();
    bool tryTakeLock();

    QString m_lastError;
    quint32 m_keepCount;
    bool m_keepOnClose;
    QString m_filePath;
    QString m_folderPath;
    QString m_pendingFolderPath;
    std::unique_ptr<QLockFile> m_lock;
    QString m_lockPath;
    // The lock file this object made, by device and inode: a broken lock's replacement is another file.
    quint64 m_lockDevice = 0;
    quint64 m_lockInode = 0;
    mutable bool m_lockLost = false;
};
