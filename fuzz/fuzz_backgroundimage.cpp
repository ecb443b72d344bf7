// The input is a panorama's background image in the location's resource store: its size is read
// as the panorama commands read it (the header where the format gives one, then a small probe
// decode; else the whole picture), within the largest side a panorama takes.
#include "fuzzsupport.h"

#include "commands/panoramaoperations.h"
#include "model/resourcemanager.h"
#include "model/showdatabase.h"
#include "model/showdatabaselayout.h"

#include "archive/archive.h"
#include "files/boundedimagereader.h"
#include "files/loadparameters.h"

#include <QApplication>
#include <QDir>
#include <QUuid>

#include <cstdlib>

namespace {

const QUuid image(QStringLiteral("{6a0d7c1e-2b3f-4a5d-8c9e-0f1a2b3c4d5e}"));
QString imagePath;

// An open location whose resource store holds the image file under its uuid, as the default
// database: the file's contents change from run to run, the store stays.
void openLocation()
{
    const QString working = FuzzSupport::temporaryRoot() + QStringLiteral("/location");
    const QString resources = working + QStringLiteral("/resources");
    if (!QDir().mkpath(resources))
        std::abort();
    imagePath = resources + QLatin1Char('/') + image.toString(QUuid::WithBraces);
    FuzzSupport::writeFile(imagePath, nullptr, 0);

    const int database = FuzzSupport::openShowDatabase(working + QStringLiteral("/database"));
    Archive::EditTransaction transaction(database);
    const Archive::ObjectPtr<Vesk::ResourceManager> store =
        Archive::editObject(Vesk::ShowArray::UsageTracker, Vesk::FixedObject::ResourceManager, database);
    if (!store)
        std::abort();
    store->initialise(working, database);
    transaction.commit();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // The application object the program has: without it Qt's font and platform code that a
    // decoder reaches is missing, and the run would stop where the program goes on.
    FuzzSupport::initialise(argc, argv, [](int &count, char **values) -> QCoreApplication * {
        return new QApplication(count, values);
    });
    openLocation();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::writeFile(imagePath, data, size);
    const QSize read = PanoramaOperations::backgroundImageSize(image);
    if (read.isValid() && (read.isEmpty() || read.width() > BoundedImageReader::MaximumImageSide
                           || read.height() > BoundedImageReader::MaximumImageSide))
        std::abort();
    return 0;
}
