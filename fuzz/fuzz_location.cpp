// The input is a location file: the show header and the archive are opened into a working
// folder below a fresh temporary root, and the database folder found there is loaded, saved and
// read back. Then the location is opened as the application opens it: root objects, the resource
// store, the imported projects it refers to (into an empty project store), the invalid content
// offered for removal and answered OK, the playlist-order upgrade, and once open the project
// store made current and the usage tables rebuilt. Everything is closed again at the end.
#include "fuzzsupport.h"
#include "scratchlocation.h"

#include "model/concatenatingmessagehandler.h"
#include "model/draftelprojectstore.h"
#include "model/draftelprojectstoreholder.h"
#include "model/locationcontent.h"
#include "model/resourcemanager.h"
#include "model/showdatabase.h"
#include "model/showdatabaselayout.h"
#include "model/usagetracking.h"

#include "archive/archive.h"
#include "archive/archive_exception.h"
#include "archive/databases.h"
#include "files/loadparameters.h"
#include "streams/version_exception.h"
#include "utils/messageprompt.h"

#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// Answers the question of the invalid content with OK, and everything else (locating a moved
// project among them) with Cancel.
class OkToCleaning final : public MessagePrompt
{
public:
    void showMessage(QObject *, const QString &, const QString &, const QString &) override {}
    int askQuestion(QObject *, const QString &, const QString &, const QString &, int buttons, int) override
    {
        return (buttons & Ok) ? Ok : Cancel;
    }
};

OkToCleaning prompt;

// The steps of the application's open after the database has loaded; false when it gives up.
bool validate(int database, const QString &filePath, const QString &workingFolder, quint16 versionRead,
              MessageHandler &messages)
{
    Archive::EditTransaction transaction(database);
    Vesk::ShowDatabase::createRootObjects(database);
    // A location with users asks for a login first; the rest of the open is the same.
    const Archive::ObjectPtr<Vesk::ResourceManager> store =
        Archive::editObject(Vesk::ShowArray::UsageTracker, Vesk::FixedObject::ResourceManager, database);
    if (!store)
        return false;
    store->initialise(workingFolder, database);
    if (!DraftelProjectStore::instance()->loadProjectsOfLocation(database, filePath, workingFolder, nullptr,
                                                                  messages))
        return false;
    if (!Vesk::LocationContent::cleanInvalidContent(database, nullptr))
        return false;
    Vesk::LocationContent::upgradePlaylistOrder(database, versionRead);
    transaction.commit();
    return true;
}

void openAsProgram(const QString &filePath, const QString &workingFolder, const QString &databaseFolder)
{
    const int database = Vesk::ShowDatabase::create();
    Archive::LoadParameters header;
    header.path = databaseFolder;
    try {
        Archive::loadDatabase(header, database);
    } catch (const Archive::archive_exception &) {
        Archive::deleteDatabase(database);
        return;
    } catch (const version_exception &) {
        Archive::deleteDatabase(database);
        return;
    }

    ConcatenatingMessageHandler messages;
    bool valid = false;
    try {
        valid = validate(database, filePath, workingFolder, header.versionRead, messages);
    } catch (const Archive::archive_exception &) {
    }
    DraftelProjectStoreHolder &holder = *DraftelProjectStore::instance();
    if (valid) {
        const int previous = Archive::defaultDatabase();
        Archive::setDefaultDatabase(database);
        holder.replaceEntry(nullptr, messages);
        VeskOperations::rebuildUsageTables(messages);
        holder.deleteEntry();
        Archive::setDefaultDatabase(previous);
    }
    holder.setPending(nullptr);
    Archive::deleteDatabase(database);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::initialise(argc, argv);
    MessagePrompt::setInstance(&prompt);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QTemporaryDir run(FuzzSupport::temporaryRoot() + QStringLiteral("/run-XXXXXX"));
    const QString path = run.filePath(QStringLiteral("input.tsn"));
    FuzzSupport::writeFile(path, data, size);
    ScratchLocation location(run.filePath(QStringLiteral("locations")));
    if (location.open(path) != WorkingFolder::OpenResult::Opened)
        return 0;
    const QString database = location.folderPath() + QLatin1Char('/') + TessaronProject::databaseFolderName();
    if (!QFileInfo(database).isDir())
        return 0;
    FuzzSupport::loadDatabase(database, &FuzzSupport::makeShowDatabase, run.path());
    openAsProgram(path, location.folderPath(), database);
    return 0;
}
