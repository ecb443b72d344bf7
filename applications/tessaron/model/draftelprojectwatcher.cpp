/*
 * Keeps a modification time for each watched project file and compares it with the disk whenever
 * the system reports a folder or a file. Both signals end in onDirectoryChanged(), which checks
 * the files of that folder and posts the newer ones in a single event. watch() and unwatch() keep
 * the folder counts and the system watches in step with the table of files.
 */
#include "model/draftelprojectwatcher.h"

#include "model/draftelprojectchangeevent.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

QString folderOf(const QString &path)
{
    return QFileInfo(path).absolutePath();
}

QDateTime modificationTime(const QString &path)
{
    return QFileInfo(path).lastModified();
}

} // namespace

DraftelProjectWatcher::DraftelProjectWatcher(QObject *parent)
    : QObject(parent)
{
}

DraftelProjectWatcher::~DraftelProjectWatcher() = default;

void DraftelProjectWatcher::watch(qint32 database, const QString &path)
{
    // Drops the database's earlier entry first, so that watching it again does not count its
    // folder twice.
    unwatch(database);
    const QString folder = folderOf(path);
    int &count = m_folders[folder];
    if (count == 0)
        m_watcher.addPath(folder);
    ++count;
    // The time taken here is the baseline, so a write between watch() and start() is still found
    // by the first check of the folder afterwards.
    m_files[database] = WatchedFile{path, modificationTime(path)};
    if (!m_watcher.files().contains(path))
        m_watcher.addPath(path);
}

void DraftelProjectWatcher::unwatch(qint32 database)
{
    const auto file = m_files.find(database);
    if (file == m_files.end())
        return;
    const QString path = file->second.path;
    const auto folder = m_folders.find(folderOf(path));
    if (folder != m_folders.end()) {
        // Two projects in one folder give a count of 2: the first unwatch leaves 1, the second
        // removes the watch.
        if (folder->second == 1) {
            m_watcher.removePath(folder->first);
            m_folders.erase(folder);
        } else {
            --folder->second;
        }
    }
    if (!fileWatchedByOthers(database, path))
        m_watcher.removePath(path);
    m_files.erase(file);
}

void DraftelProjectWatcher::start()
{
    if (m_started)
        return;
    m_started = true;
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &DraftelProjectWatcher::onDirectoryChanged);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this,
            [this](const QString &path) { onDirectoryChanged(folderOf(path)); });
}

QStringList DraftelProjectWatcher::watchedPaths() const
{
    return m_watcher.directories() + m_watcher.files();
}

void DraftelProjectWatcher::onDirectoryChanged(const QString &folder)
{
    QStringList changed;
    for (auto &entry : m_files) {
        WatchedFile &file = entry.second;
        if (folderOf(file.path) != folder || !QFileInfo::exists(file.path))
            continue;
        // A file replaced by another one loses its own watch with its old inode.
        if (!m_watcher.files().contains(file.path))
            m_watcher.addPath(file.path);
        const QDateTime modified = modificationTime(file.path);
        // One write can be signalled through both the folder and the file; the second check then
        // finds the time unchanged and adds nothing.
        if (modified > file.lastModified) {
            file.lastModified = modified;
            changed.append(file.path);
        }
    }
    if (!changed.isEmpty() && QCoreApplication::instance())
        QCoreApplication::postEvent(QCoreApplication::instance(), new DraftelProjectChangeEvent(changed));
    Q_EMIT folderChecked(folder);
}

bool DraftelProjectWatcher::fileWatchedByOthers(qint32 database, const QString &path) const
{
    for (const auto &entry : m_files) {
        if (entry.first != database && entry.second.path == path)
            return true;
    }
    return false;
}
