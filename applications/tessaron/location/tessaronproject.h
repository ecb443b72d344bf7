#pragma once

#include "location/archiveproject.h"

#include <QCoreApplication>

class BreakLockPrompt;

// The show location's project: a location file is the 22-byte show header followed by a
// gzip-compressed GNU tar of the folder "archive.suld", which holds the location database in
// its folder form (so `tail -c +23 show.tsn | tar -tzv` lists it). Working folders lie below the
// application data folder's "locations"; six unlocked ones stay as a cache.
//
// Whether another instance's lock may be broken is asked through the installed
// BreakLockPrompt; without one the lock is never broken.
class TessaronProject : public ArchiveProject
{
    Q_DECLARE_TR_FUNCTIONS(TessaronProject)

public:
    static constexpr quint32 cachedFolderCount = 6;

    explicit TessaronProject(bool keepOnClose);
    ~TessaronProject() override;

    static QString databaseFolderName();
    static QString databaseIndexFileName();

    // Process-wide; not owned. Null removes it.
    static void setBreakLockPrompt(BreakLockPrompt *prompt);
    static BreakLockPrompt *breakLockPrompt();

    QString cacheRoot() const override;
    QDateTime folderTimestamp(const QString &folder) const override;
    int clearCachedData(const QString &folder, QString &error) override;
    QUuid fileProjectUuid(const QString &path) const override;
    bool confirmBreakLock() override;
    bool writeHeader(QIODevice *file) override;
    int readHeader(QIODevice *file, QString &error) override;
    bool writeContent(QIODevice *file, qint64 *written, ProgressReporter *progress) override;
};
