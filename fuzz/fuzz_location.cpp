// The input is a location file: the show header and the archive are opened into a working
// folder below a fresh temporary root, and the database folder found there is loaded.
#include "fuzzsupport.h"
#include "scratchlocation.h"

#include <QFileInfo>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::initialise(argc, argv);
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
    if (QFileInfo(database).isDir())
        FuzzSupport::loadDatabase(database, &FuzzSupport::makeShowDatabase, run.path());
    return 0;
}
