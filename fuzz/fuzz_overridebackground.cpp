// The input is the override page's background image file, asked of the page's image provider
// at its own size and at a requested one: neither is ever larger than the bounds allow.
#include "fuzzsupport.h"

#include "playlists/overridebackgroundimageprovider.h"

#include "files/boundedimagereader.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QUrl>

#include <cstdlib>

namespace {

QString imageId;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // The application object the program has: without it Qt's font and platform code that a
    // decoder reaches is missing, and the run would stop where the program goes on.
    FuzzSupport::initialise(argc, argv, [](int &count, char **values) -> QCoreApplication * {
        return new QApplication(count, values);
    });
    const QString path = QDir(FuzzSupport::temporaryRoot()).filePath(QStringLiteral("back ground%.png"));
    // As the QML engine takes the id from the page's source.
    imageId = QUrl(OverrideBackgroundImageProvider::source(path)).toString(QUrl::RemoveScheme | QUrl::RemoveAuthority).mid(1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::writeFile(QDir(FuzzSupport::temporaryRoot()).filePath(QStringLiteral("back ground%.png")), data, size);
    OverrideBackgroundImageProvider provider;
    QSize read;
    const QImage image = provider.requestImage(imageId, &read, QSize());
    if (read != image.size() || qint64(image.width()) * image.height() > BoundedImageReader::MaximumPixels)
        std::abort();
    const QSize requested(64, 36);
    const QImage scaled = provider.requestImage(imageId, &read, requested);
    if (scaled.width() > requested.width() || scaled.height() > requested.height())
        std::abort();
    return 0;
}
