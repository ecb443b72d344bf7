#pragma once

// Draftel project files as the authoring tool writes them: the project header, then a gzip tar
// made by the real tar of the folder "archive.tolm" holding a database saved by our own store.

#include "filetesthelpers.h"
#include "lx_objects/draftellayout.h"

#include "lx_objects/composition.h"
#include "lx_objects/controller.h"
#include "lx_objects/guifeatures.h"
#include "lx_objects/importedprojectdatabase.h"
#include "lx_objects/pixelmatrix.h"
#include "lx_objects/projectproperties.h"
#include "lx_objects/projectreplication.h"
#include "model/draftelprojectstore.h"
#include "model/draftelprojectstoreholder.h"
#include "model/lastmessagehandler.h"

#include "archive/archive.h"
#include "files/loadparameters.h"
#include "streams/softwareversion.h"

#include <QDataStream>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace DraftelProjectFiles {

constexpr quint16 OldVersion = 258;
// Records beyond controllers and features are written in the current form only.
constexpr quint16 CurrentVersion = 275;

// What the project's database holds. Ids are the objects' ids; each composition lists its
// content targets, and edits[id] commits the composition that many times more (a changed one).
struct Contents
{
    QList<quint32> controllers{0, 3};
    QList<quint32> replications;
    QList<quint32> pixelMatrices;
    std::map<quint32, QList<quint8>> compositions;
    std::map<quint32, int> edits;
    // Without a name the project gets no settings object of its own.
    QString name;
    QString locationName;
};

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

inline QByteArray stampOf(const SoftwareVersion &version)
{
    QByteArray stamp;
    QDataStream out(&stamp, QIODevice::WriteOnly);
    out << qint32(1) << version.toByteArray() << QStringLiteral("31337");
    return stamp;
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

template <typename T>
void addWithId(Archive::ArrayId array, quint32 id, T *object, int db)
{
    Archive::ObjectId given = id;
    Archive::addObject(array, given, Archive::ObjectPtr<>(object), db);
}

inline void fillDatabase(const Contents &contents, int db)
{
    {
        Archive::EditTransaction transaction(db);
        auto *features = new GuiFeatures;
        features->setFeature(37, 0);
        addWithId(DraftelArray::Misc, 2, features, db);
        if (!contents.name.isEmpty()) {
            auto *properties = new ProjectProperties;
            properties->displayName = contents.name;
            properties->location.name = contents.locationName;
            addWithId(DraftelArray::Misc, 0, properties, db);
        }
        for (quint32 id : contents.controllers) {
            auto *controller = new Controller;
            controller->setKind(1);
            addWithId(DraftelArray::Controller, id, controller, db);
        }
        for (quint32 id : contents.replications)
            addWithId(DraftelArray::ProjectReplication, id, new ProjectReplication, db);
        for (quint32 id : contents.pixelMatrices)
            addWithId(DraftelArray::PixelMatrix, id, new PixelMatrix, db);
        for (const auto &[id, targets] : contents.compositions) {
            auto *composition = new Composition;
            for (quint8 target : targets)
                composition->contentTargets[target].size = QSize(16, 8);
            addWithId(DraftelArray::Composition, id, composition, db);
        }
        transaction.commit();
    }
    for (const auto &[id, count] : contents.edits) {
        for (int i = 0; i < count; ++i) {
            Archive::EditTransaction transaction(db);
            Archive::ObjectPtr<Composition> copy = Archive::editObject(DraftelArray::Composition, id, db);
            copy->number += 1;
            transaction.commit();
        }
    }
}

// Writes the project file at path (its folder made first) from a database built in scratch and
// filled by fill; false when the real tar fails. damage, when given, changes the saved database
// folder before it is packed.
inline bool writeProjectWith(const QString &path, const QString &scratch, const QUuid &uuid, qint32 revision,
                             const std::function<void(int database)> &fill, quint16 version = CurrentVersion,
                             const QByteArray &stamp = QByteArray(),
                             const std::function<void(const QString &folder)> &damage = {})
{
    QDir(scratch).removeRecursively();
    const QString staging = scratch + QStringLiteral("/staging");
    QDir().mkpath(staging);
    const int db = ImportedProjectDatabase::create();
    Archive::LoadParameters start;
    start.path = scratch + QStringLiteral("/start");
    start.openExisting = false;
    start.header = stamp;
    Archive::loadDatabase(start, db);
    fill(db);
    Archive::saveDatabaseAs(staging + QStringLiteral("/archive.tolm"), version, 1, 2, QUuid(), db);
    Archive::deleteDatabase(db);
    if (damage)
        damage(staging + QStringLiteral("/archive.tolm"));

    const QByteArray tar = tarOf(staging);
    QDir(scratch).removeRecursively();
    if (tar.isEmpty())
        return false;
    FileTest::writeFile(path, projectHeader(uuid, revision) + tar);
    return QFileInfo::exists(path);
}

// The same with the database holding contents.
inline bool writeProject(const QString &path, const QString &scratch, const QUuid &uuid, qint32 revision,
                         const Contents &contents = Contents(), quint16 version = CurrentVersion,
                         const QByteArray &stamp = QByteArray())
{
    return writeProjectWith(path, scratch, uuid, revision, [&](int db) { fillDatabase(contents, db); }, version, stamp);
}

// What follows a valid project header in a damaged project file, and what the store says of it:
// its failure (%1 the file's path) and the archive's or the database's reason, which the message
// gives as "<failure>: The file is damaged (<reason>)."
struct DamagedContents
{
    const char *name;
    QByteArray contents;
    QString failure;
    QString reason;

    QString message(const QString &path) const
    {
        const QString what = failure.contains(QLatin1String("%1")) ? failure.arg(path) : failure;
        return QStringLiteral("%1: The file is damaged (%2).").arg(what, reason);
    }
};

// What follows the header of a project file whose saved database has its largest array file cut
// to half its size.
inline QByteArray cutDatabaseContents()
{
    QTemporaryDir scratch;
    const QString path = scratch.filePath(QStringLiteral("cut.wq2"));
    const QUuid uuid = QUuid::createUuid();
    const auto cut = [](const QString &folder) {
        const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden, QDir::Size);
        for (const QFileInfo &file : files) {
            if (file.fileName() != QLatin1String(".orvik_project")) {
                QFile(file.filePath()).resize(file.size() / 2);
                return;
            }
        }
    };
    if (!writeProjectWith(path, scratch.filePath(QStringLiteral("scratch")), uuid, 1,
                          [](int db) { fillDatabase(Contents(), db); }, CurrentVersion, QByteArray(), cut))
        return QByteArray();
    return FileTest::readFile(path).mid(projectHeader(uuid, 1).size());
}

inline std::vector<DamagedContents> damagedContents()
{
    const QString unreadable = QStringLiteral("Failed to read the project contents");
    // The extractor refuses every entry that would leave the working folder or is no plain file.
    const QString entry = QStringLiteral("Damaged archive entry");
    auto hostile = [](const char *script) {
        return FileTest::craftTar(QStringLiteral("add('archive.tolm/.orvik_project')\n") + QLatin1String(script));
    };
    return {
        {"parent entry", hostile("add('../x')"), unreadable, entry},
        {"absolute entry", hostile("add('/abs')"), unreadable, entry},
        {"symbolic link", hostile("add('link', type=tarfile.SYMTYPE, link='/etc')"), unreadable, entry},
        {"hard link", hostile("add('hard', type=tarfile.LNKTYPE, link='archive.tolm/.orvik_project')"), unreadable,
         entry},
        {"character device", hostile("add('tty', type=tarfile.CHRTYPE)"), unreadable, entry},
        {"block device", hostile("add('disk', type=tarfile.BLKTYPE)"), unreadable, entry},
        {"no archive", QByteArray("not gzip at all"), QStringLiteral("Failed to extract the project contents"),
         QStringLiteral("Unrecognized archive format")},
        {"no database", FileTest::craftTar(QStringLiteral("add('other/file')")), QStringLiteral("Failed to open %1"),
         QStringLiteral("File open error")},
        {"database cut short", cutDatabaseContents(), QStringLiteral("Failed to open %1"),
         QStringLiteral("File open error")},
    };
}

// Makes a new store rooted at root the current one, as an opened location has it.
inline bool makeStoreCurrent(const QString &root)
{
    DraftelProjectStoreHolder &holder = *DraftelProjectStore::instance();
    holder.setPending(std::make_unique<DraftelProjectStore>(root));
    LastMessageHandler messages;
    return holder.replaceEntry(nullptr, messages);
}

} // namespace DraftelProjectFiles
