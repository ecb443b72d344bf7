/*
 * Supplies the working-folder hooks of a show location: where cached folders lie, how old one is,
 * how its database is cleared, and how the location file is written. The project's uuid links the
 * header functions: readHeader takes it from a file and writeHeader puts it into the next one. The
 * prompt for breaking a lock is one process-wide pointer, shared by all projects.
 */
#include "location/tessaronproject.h"

#include "location/breaklockprompt.h"
#include "location/showprojectheader.h"

#include "files/packagearchive.h"
#include "files/progressreporter.h"
#include "streams/productconstants.h"
#include "utils/missingservice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <atomic>

namespace {
// The atomic protects the pointer alone, not the prompt behind it: whoever installed the prompt
// must remove it here before destroying it.
std::atomic<BreakLockPrompt *> installedPrompt{nullptr};
}

TessaronProject::TessaronProject(bool keepOnClose)
    : ArchiveProject(keepOnClose, cachedFolderCount)
{
}

TessaronProject::~TessaronProject() = default;

QString TessaronProject::databaseFolderName()
{
    return QStringLiteral("archive.suld");
}

QString TessaronProject::databaseIndexFileName()
{
    return Product::showProjectIndexFile();
}

void TessaronProject::setBreakLockPrompt(BreakLockPrompt *prompt)
{
    installedPrompt.store(prompt);
}

BreakLockPrompt *TessaronProject::breakLockPrompt()
{
    return installedPrompt.load();
}

QString TessaronProject::cacheRoot() const
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    // An empty location is passed on as empty; appending to it would give "/locations/" at the
    // root of the file system.
    if (data.isEmpty())
        return QString();
    return data + QStringLiteral("/locations/");
}

QDateTime TessaronProject::folderTimestamp(const QString &folder) const
{
    // The age of a folder is that of the index file inside its database folder, so a folder
    // without the index gives an invalid time.
    const QFileInfo index(folder + QLatin1Char('/') + databaseFolderName() + QLatin1Char('/') + databaseIndexFileName());
    if (!index.exists())
        return QDateTime();
    return index.lastModified();
}

int TessaronProject::clearCachedData(const QString &folder, QString &error)
{
    const QString database = folder + QLatin1Char('/') + databaseFolderName();
    const QFileInfo info(database);
    // exists() follows links, so a link whose target is gone counts as missing; the isSymLink test
    // makes sure such a link is still removed.
    if (!info.exists() && !info.isSymLink())
        return 0;
    // A link to a folder is removed as a file, which leaves the contents of its target alone.
    const bool removed = (info.isDir() && !info.isSymLink()) ? QDir(database).removeRecursively()
                                                             : QFile::remove(database);
    if (!removed) {
        error = tr("Failed to remove old cached data");
        return 1;
    }
    return 0;
}

QUuid TessaronProject::fileProjectUuid(const QString &path) const
{
    QFile file(path);
    QUuid stored;
    QString error;
    // Every failure, a short file included, gives the null uuid and drops the error text. Unlike
    // readHeader, this leaves the project's own uuid as it is.
    if (!file.open(QIODevice::ReadOnly) || readShowProjectHeader(stored, &file, error) != showProjectHeaderSize)
        return QUuid();
    return stored;
}

bool TessaronProject::confirmBreakLock()
{
    BreakLockPrompt *prompt = breakLockPrompt();
    if (!prompt) {
        STRELL_MISSING_SERVICE("BreakLockPrompt");
        return false;
    }
    return prompt->askBreakLock(
        tr("Location is locked"),
        tr("This location is open in another instance of %1. Do you want to break the lock?")
            .arg(Product::fullProductName()),
        tr("Only break the lock if you are sure that the location is not in use. Otherwise, this could lead to "
           "corruption of the location if another application is editing it."),
        tr("Break Lock"));
}

bool TessaronProject::writeHeader(QIODevice *file)
{
    return writeShowProjectHeader(uuid(), file);
}

int TessaronProject::readHeader(QIODevice *file, QString &error)
{
    QUuid stored;
    const int result = readShowProjectHeader(stored, file, error);
    if (result == showProjectHeaderSize)
        setUuid(stored);
    return result;
}

bool TessaronProject::writeContent(QIODevice *file, qint64 *written, ProgressReporter *progress)
{
    PackageArchive archive;
    // Returns before pushStage, so there is no stage to pop on this path.
    if (!archive.open(PackageArchive::Mode::Write, file, PackageArchive::Format::TarGzip))
        return false;
    ProgressReporter silent;
    ProgressReporter *reporter = progress ? progress : &silent;
    reporter->setTitle(tr("Saving location"));
    reporter->setText(QString());
    // From here on there is no early return, so this push is matched by popStage on success,
    // failure and cancel alike.
    reporter->pushStage(std::vector<qint64>{1}, 0);
    reporter->setText(tr("Saving archive..."));
    bool ok = archive.addPath(folderPath() + QLatin1Char('/') + databaseFolderName());
    reporter->setPosition(1);
    // A cancelled save skips close and fails. Otherwise close stands left of the &&, so it runs
    // even when addPath failed, and the result stays false.
    if (reporter->isCancelled())
        ok = false;
    else
        ok = archive.close() && ok;
    if (written)
        *written = archive.blockBytes();
    // A cancel is no error, so it leaves the last error untouched.
    if (!ok && !reporter->isCancelled() && !archive.errorString().isEmpty())
        setLastError(tr("The location could not be packed (%1).").arg(archive.errorString()));
    reporter->popStage();
    return ok;
}
