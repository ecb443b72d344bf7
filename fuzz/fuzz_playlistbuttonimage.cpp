// The input is an override button's image file, asked for as the override page asks: through the
// image provider, unselected and selected, at its own size and at a button's size, which it is
// decoded at. Its size is read before it is decoded: an image that reads is never larger than the
// page allows, and one asked for at a size comes at that size.
#include "fuzzsupport.h"

#include "playlists/playlistimageprovider.h"

#include "files/boundedimagereader.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>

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
    PlaylistImageProvider provider;
    for (const QString &state : {QStringLiteral("not_checked"), QStringLiteral("checked")}) {
        for (const QSize &requested : {QSize(), QSize(150, 90)}) {
            QSize original;
            const QPixmap shown = provider.requestPixmap(state + path, &original, requested);
            if (shown.isNull())
                continue;
            if (original.width() > BoundedImageReader::MaximumImageSide
                || original.height() > BoundedImageReader::MaximumImageSide
                || (requested.isValid() && shown.size() != requested))
                abort();
        }
    }
    return 0;
}
