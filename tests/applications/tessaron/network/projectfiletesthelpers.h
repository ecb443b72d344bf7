#pragma once

// Imported project files as the authoring tool writes them: a project header, then the gzip tar
// the real tar makes of the project's database folder "archive.tolm".

#include "filetesthelpers.h"
#include "importedprojectdatabase.h"

#include "archive/archive.h"
#include "files/loadparameters.h"

#include <QDataStream>
#include <QDir>
#include <QProcess>
#include <QUuid>

#include <functional>

namespace ProjectFileTest {

inline QByteArray projectHeader(const QUuid &uuid, qint32 revision)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.writeRawData("Tolm", 4);
    out << qint16(2);
    out.writeRawData(uuid.toRfc4122().constData(), 16);
    out << qint8(0) << revision;
    return bytes;
}

// The gzip tar the real tar makes of the folder's "archive.tolm".
inline QByteArray tarOf(const QString &folder)
{
    QProcess tar;
    tar.start(QStringLiteral("tar"), {QStringLiteral("-czf"), QStringLiteral("-"), QStringLiteral("-C"), folder,
                                      QStringLiteral("archive.tolm")});
    if (!tar.waitForFinished(60000) || tar.exitCode() != 0)
        return QByteArray();
    return tar.readAllStandardOutput();
}

// Writes the project file path: a new project database filled by fill (inside one committed edit),
// saved at the version into workFolder's "staging-<name>", packed with tar. False on failure.
inline bool writeProjectFile(const QString &path, const QString &workFolder, const QString &name, const QUuid &uuid,
                             qint32 revision, quint16 version, const QByteArray &stamp,
                             const std::function<void(int database)> &fill)
{
    const QString staging = workFolder + QStringLiteral("/staging-") + name;
    QDir().mkpath(staging);
    const int db = ImportedProjectDatabase::create();
    Archive::LoadParameters start;
    start.path = workFolder + QStringLiteral("/start-") + name;
    start.openExisting = false;
    start.header = stamp;
    Archive::loadDatabase(start, db);
    {
        Archive::EditTransaction transaction(db);
        fill(db);
        transaction.commit();
    }
    Archive::saveDatabaseAs(staging + QStringLiteral("/archive.tolm"), version, 1, 2, QUuid(), db);
    Archive::deleteDatabase(db);

    const QByteArray tar = tarOf(staging);
    if (tar.isEmpty())
        return false;
    FileTest::writeFile(path, projectHeader(uuid, revision) + tar);
    return true;
}

} // namespace ProjectFileTest
