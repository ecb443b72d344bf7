#include "crash_reporter/crashreportfile.h"

#include "files/packagearchive.h"
#include "files/progressreporter.h"
#include "platform/crashhandover.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSaveFile>
#include <QTemporaryDir>

namespace CrashReport {

bool buildFile(const FileParts &parts, const QString &destination, QString *error, QString *userReason)
{
    // The system's own words for a file that failed, else the step's.
    auto fail = [userReason](QString *line, const QString &reason, const QString &why) {
        if (line)
            *line = reason;
        if (userReason)
            *userReason = why;
        return false;
    };
    const QString packing = QCoreApplication::translate("CrashReport", "The report could not be put together.");
    const QFileInfo dump(parts.dumpPath);
    if (parts.dumpPath.isEmpty() || !dump.isFile() || dump.isSymLink())
        return fail(error, QStringLiteral("Error: dump file not found"), QCoreApplication::translate("CrashReport", "The crash dump is missing."));

    // The description lies beside the dumps, in the private folder, until it is packed.
    const QString folder = CrashHandover::dumpFolder();
    if (folder.isEmpty())
        return fail(error, QStringLiteral("Error: cannot create temporary file: no private folder"), packing);
    QTemporaryDir scratch(folder + QStringLiteral("/report-XXXXXX"));
    if (!scratch.isValid())
        return fail(error, QStringLiteral("Error: cannot create temporary file: %1").arg(scratch.errorString()), packing);
    const QString description = scratch.filePath(QStringLiteral("report.xml"));
    {
        QSaveFile xml(description);
        if (!xml.open(QIODevice::WriteOnly) || !writeXml(xml, parts.data, parts.namespaceUri) || !xml.commit())
            return fail(error, QStringLiteral("Error: cannot create temporary file: %1").arg(xml.errorString()), packing);
    }

    QSaveFile file(destination);
    if (!file.open(QIODevice::WriteOnly))
        return fail(error, QStringLiteral("Error: cannot open destination file %1: %2").arg(destination, file.errorString()),
                    file.errorString());
    // It carries the dump's stack memory: as private as the dump, whatever file it replaces.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        file.cancelWriting();
        return fail(error, QStringLiteral("Error: cannot make %1 private: %2").arg(destination, file.errorString()),
                    file.errorString());
    }
    PackageArchive archive;
    // Each entry weighs its bytes, so a large dump moves the reporter's bar as it is packed.
    ProgressReporter *progress = parts.progress;
    if (progress) {
        const qint64 copy = parts.projectCopyPath.isEmpty() ? 0 : QFileInfo(parts.projectCopyPath).size();
        // In KiB: the reporter multiplies them with the bytes of each file's own stage.
        progress->pushStage(std::vector<qint64>{dump.size() / 1024 + 1, 1, copy / 1024 + 1}, 0);
        archive.setProgress(progress);
    }
    const auto popStage = qScopeGuard([progress] {
        if (progress)
            progress->popStage();
    });
    if (!archive.open(PackageArchive::Mode::Write, &file, PackageArchive::Format::TarGzip)) {
        file.cancelWriting();
        return fail(error, QStringLiteral("Error: cannot start the report archive: %1").arg(archive.errorString()), packing);
    }
    auto add = [&](const QString &path, const QString &name) {
        if (archive.addFile(path, QString(), name)) {
            if (progress)
                progress->advance(1);
            return true;
        }
        const QString reason = archive.errorString();
        archive.close();
        // A failed write of the destination shows here as the archive's error.
        const QString why = file.error() != QFileDevice::NoError ? file.errorString() : packing;
        file.cancelWriting();
        return fail(error, QStringLiteral("Error: cannot add %1 to the report: %2")
                               .arg(name, reason.isEmpty() ? QStringLiteral("cannot read it") : reason), why);
    };
    if (!add(parts.dumpPath, dump.fileName()) || !add(description, QStringLiteral("report.xml")))
        return false;
    if (!parts.projectCopyPath.isEmpty() && !add(parts.projectCopyPath, parts.projectEntryName))
        return false;
    if (!archive.close()) {
        const QString why = file.error() != QFileDevice::NoError ? file.errorString() : packing;
        file.cancelWriting();
        return fail(error, QStringLiteral("Error: cannot finish the report archive: %1").arg(archive.errorString()), why);
    }
    // The last block may still wait in the file's buffer: a failed write there (a full disk)
    // shows only here, and commit would not report it.
    if (!file.flush() || file.error() != QFileDevice::NoError) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return fail(error, QStringLiteral("Error: cannot write %1: %2").arg(destination, reason), reason);
    }
    if (!file.commit())
        return fail(error, QStringLiteral("Error: cannot write %1: %2").arg(destination, file.errorString()),
                    file.errorString());
    return true;
}

} // namespace CrashReport
