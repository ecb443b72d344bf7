// The input is a database stream file in the text form: it is loaded whole, through the class
// registry, into an imported-project database.
#include "fuzzsupport.h"

#include "archive/databaseinfo.h"

#include "streams/productconstants.h"

#include <QTemporaryDir>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::initialise(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QTemporaryDir run(FuzzSupport::temporaryRoot() + QStringLiteral("/run-XXXXXX"));
    const QString path = run.filePath(QStringLiteral("project.") + Product::textStreamSuffix());
    FuzzSupport::writeFile(path, data, size);
    FuzzSupport::loadDatabase(path, DatabaseInfo::forAuthoringProject(DatabaseInfo::Never, DatabaseInfo::Never),
                              run.path());
    return 0;
}
