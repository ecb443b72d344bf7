#include "fuzzsupport.h"

#include "lx_objects/draftellayout.h"
#include "model/draftelprojectstore.h"
#include "model/showdatabase.h"

#include "archive/archive.h"
#include "archive/archive_exception.h"
#include "archive/archivearray.h"
#include "archive/database.h"
#include "archive/databaseinfo.h"
#include "archive/databases.h"
#include "archive/edittransaction.h"
#include "files/loadparameters.h"
#include "platform/utf8locale.h"
#include "streams/productconstants.h"
#include "streams/version_exception.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <memory>

namespace {

constexpr Archive::ObjectId RoundTripSlotLimit = 2048;
constexpr qint64 RoundTripByteLimit = 64 * 1024;

// Never destroyed: at exit Qt's own globals may be gone before it.
QCoreApplication *application = nullptr;
std::unique_ptr<QTemporaryDir> root;

void dropMessage(QtMsgType, const QMessageLogContext &, const QString &)
{
}

} // namespace

namespace FuzzSupport {

void initialise(int *argc, char ***argv, ApplicationMaker make)
{
    // Every program sets its locale first: file names from the input are then converted as the
    // program converts them, whatever locale the fuzzer was started in.
    Platform::ensureUtf8Locale();
    // A target that reads in another locale converts names as no program does: stop at once.
    const char *codeset = nl_langinfo(CODESET);
    if (!codeset || (std::strcmp(codeset, "UTF-8") != 0 && std::strcmp(codeset, "utf8") != 0)) {
        std::fprintf(stderr, "FuzzSupport: the locale's character set is %s, not UTF-8, after setting the locale\n",
                     codeset ? codeset : "unknown");
        std::abort();
    }
    qInstallMessageHandler(dropMessage);
    application = make ? make(*argc, *argv) : new QCoreApplication(*argc, *argv);
    root = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/strell-fuzz-XXXXXX"));
    if (!root->isValid())
        std::abort();
    // Whatever reads or writes settings finds an empty store of its own, never the user's.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, root->path() + QStringLiteral("/settings"));
}

QString temporaryRoot()
{
    return root->path();
}

void writeFile(const QString &path, const uint8_t *data, size_t size)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    if (file.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
        std::abort();
}

void registerImportedClasses()
{
    // The project store registers them on its first use.
    DraftelProjectStore::instance();
}

int makeImportedDatabase()
{
    registerImportedClasses();
    return Archive::createDatabase(DatabaseInfo::forAuthoringProject(DatabaseInfo::Never, DatabaseInfo::Never),
                                   draftelDatabaseLayout, -1);
}

int makeShowDatabase()
{
    registerImportedClasses();
    return Vesk::ShowDatabase::create();
}

int openShowDatabase(const QString &path)
{
    const int database = Vesk::ShowDatabase::create();
    Archive::LoadParameters start;
    start.path = path;
    start.openExisting = false;
    Archive::loadDatabase(start, database);
    Archive::EditTransaction transaction(database);
    Vesk::ShowDatabase::createRootObjects(database);
    transaction.commit();
    Archive::setDefaultDatabase(database);
    return database;
}

void loadDatabase(const QString &path, DatabaseMaker make, const QString &scratch)
{
    const int id = make();
    Archive::LoadParameters parameters;
    parameters.path = path;
    try {
        Archive::loadDatabase(parameters, id);
    } catch (const Archive::archive_exception &) {
        Archive::deleteDatabase(id);
        return;
    } catch (const version_exception &) {
        Archive::deleteDatabase(id);
        return;
    }

    // Whatever loaded must save, in both forms, and read back with the same objects. Saving
    // writes a record for every slot up to the highest id, and a few bytes can name id 60000:
    // bigger databases are left out to keep a run within its time, and big ones are saved in the
    // binary form only.
    for (const Archive::ArrayId array : Archive::database(id)->arrayOrder()) {
        if (Archive::findArray(array, id)->slotCount() > RoundTripSlotLimit) {
            Archive::deleteDatabase(id);
            return;
        }
    }
    for (const bool binary : {true, false}) {
        const QString saved = scratch + QStringLiteral("/saved.")
            + (binary ? Product::binaryStreamSuffix() : Product::textStreamSuffix());
        Archive::saveDatabaseAs(saved, Archive::currentFormatVersion, binary ? 1 : 2, 1, QUuid(), id);
        const int copy = make();
        Archive::LoadParameters again;
        again.path = saved;
        Archive::loadDatabase(again, copy);
        for (const Archive::ArrayId array : Archive::database(id)->arrayOrder()) {
            if (Archive::objectCount(array, id) != Archive::objectCount(array, copy))
                std::abort();
        }
        Archive::deleteDatabase(copy);
        // The text form takes several times the bytes, and as long again to read: a record that
        // a few bytes make big (a pixture container saves every slot of a used block) would make
        // the run too slow.
        if (binary && QFileInfo(saved).size() > RoundTripByteLimit)
            break;
    }
    Archive::deleteDatabase(id);
}

void loadStreamFile(const uint8_t *data, size_t size, bool binary)
{
    QTemporaryDir run(temporaryRoot() + QStringLiteral("/run-XXXXXX"));
    const QString suffix = binary ? Product::binaryStreamSuffix() : Product::textStreamSuffix();
    const QString path = run.filePath(QStringLiteral("project.") + suffix);
    writeFile(path, data, size);
    for (const DatabaseMaker make : {&makeImportedDatabase, &makeShowDatabase})
        loadDatabase(path, make, run.path());
}

} // namespace FuzzSupport
