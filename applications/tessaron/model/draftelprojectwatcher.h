#pragma once

#include <QDateTime>
#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QStringList>

#include <map>

// Notices when the file of a loaded imported project changes on disk and posts one
// DraftelProjectChangeEvent with the changed paths to the application object.
//
// It watches each project's folder (one watch per folder, counted over the projects in it) and,
// because a file rewritten in place changes no folder, each file as well. A change counts only
// when the file's modification time is newer than the one last seen. Nothing is posted before
// start(). GUI thread only.
class DraftelProjectWatcher : public QObject
{
    Q_OBJECT

public:
    explicit DraftelProjectWatcher(QObject *parent = nullptr);
    ~DraftelProjectWatcher() override;

    void watch(qint32 database, const QString &path);
    void unwatch(qint32 database);
    // Connects the file watcher: changes from now on post events.
    void start();

    // Watched folders with the number of project files in each.
    std::map<QString, int> folderCounts() const { return m_folders; }
    QStringList watchedPaths() const;

public Q_SLOTS:
    void onDirectoryChanged(const QString &folder);

Q_SIGNALS:
    // After every check of a folder, whether it posted an event or not.
    void folderChecked(const QString &folder);

private:
    struct WatchedFile
    {
        QString path;
        QDateTime lastModified;
    };

    bool fileWatchedByOthers(qint32 database, const QString &path) const;

    QFileSystemWatcher m_watcher;
    std::map<QString, int> m_folders;
    std::map<qint32, WatchedFile> m_files;
    bool m_started = false;
};
