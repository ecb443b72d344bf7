// The input is an imported controller project file: it is opened as the project store opens a
// project a location refers to (header, extraction into a working folder, load, default objects
// and the upgrade from the saved version), then closed again. A refused file must leave neither
// a database nor a working folder.
#include "fuzzsupport.h"

#include "model/draftelprojectstore.h"
#include "model/lastmessagehandler.h"

#include "archive/databases.h"

#include <QDir>
#include <QTemporaryDir>

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::initialise(argc, argv);
    // Registers the record, interface and metatype classes as the program's first use does.
    DraftelProjectStore::instance();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QTemporaryDir run(FuzzSupport::temporaryRoot() + QStringLiteral("/run-XXXXXX"));
    const QString path = run.filePath(QStringLiteral("input.wq2"));
    FuzzSupport::writeFile(path, data, size);
    const QString root = run.filePath(QStringLiteral("sync"));
    DraftelProjectStore store(root);
    LastMessageHandler messages;
    const qint32 database = store.loadProject(path, nullptr, messages);
    if (database == -1) {
        const QDir working(root + QStringLiteral("/draftel_projects"));
        if (messages.isEmpty() || !working.entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty())
            std::abort();
        return 0;
    }
    if (!store.unloadProject(database) || Archive::databaseExists(database))
        std::abort();
    return 0;
}
