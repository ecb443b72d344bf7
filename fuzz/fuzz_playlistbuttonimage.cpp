// The input is an override button's image file. Its size is read before it is decoded: an image
// that reads is never larger than the page allows.
#include "fuzzsupport.h"

#include "playlists/playlistimageprovider.h"

#include "files/boundedimagereader.h"

#include <QApplication>
#include <QDir>

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // The application object the program has: without it Qt's font and platform code that a
    // decoder reaches is missing, and the run would stop where the program goes on.
    FuzzSupport::initialise(argc, argv, [](int &count, char **values) -> QCoreApplication * {
        return new QApplication(count, values);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = QDir(FuzzSupport::temporaryRoot()).filePath(QStringLiteral("button.png"));
    FuzzSupport::writeFile(path, data, size);
    const QImage image = PlaylistImageProvider::readImage(path);
    if (!image.isNull()
        && (image.width() > BoundedImageReader::MaximumImageSide
            || image.height() > BoundedImageReader::MaximumImageSide))
        abort();
    return 0;
}
