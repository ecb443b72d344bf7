#pragma once

#include <QString>

#include <memory>

class QLockFile;

namespace Platform {

// A lock shared by every process of the user under one name: a lock file in the user's private
// folder (CrashHandover::privateFolder), never in a folder another user may write to; without one
// there is no lock to take (hasPlace). A lock left behind by a process that
// has died is taken over, whether its file names that process, is empty or is damaged, so a
// crash never blocks later starts: the holder keeps an flock on the file while it runs, and a
// file no running process has flocked is abandoned, whatever it says. Within one process, two
// NamedLocks of the same name exclude each other as well.
class NamedLock
{
public:
    // folder: where the lock file lives; empty for the user's private folder.
    explicit NamedLock(const QString &name, const QString &folder = QString());
    ~NamedLock();

    NamedLock(const NamedLock &) = delete;
    NamedLock &operator=(const NamedLock &) = delete;

    // Takes the lock without waiting; true when this object holds it.
    bool tryLock();
    void unlock();
    bool isLocked() const;

    QString filePath() const;
    // False when no folder of the user's could hold the lock file: tryLock then always fails.
    bool hasPlace() const { return !m_filePath.isEmpty(); }

    // Whether a running process (this one included, through another NamedLock) holds the lock
    // now; changes nothing.
    bool isHeldElsewhere() const;

    static QString defaultFolder();
    // The lock file's name for a lock name: characters unsafe in a file name become "_".
    static QString fileNameFor(const QString &name);

private:
    // Removes the lock file when no running process holds it, whatever it says.
    bool removeAbandonedFile();

    QString m_filePath;
    std::unique_ptr<QLockFile> m_lockFile;
};

} // namespace Platform
