/*
 * Serves image files to QML under a URL that carries the file path: source() builds the URL and
 * requestImage() turns its id back into a path and reads the file.
 */
#include "playlists/overridebackgroundimageprovider.h"

#include "files/boundedimagereader.h"

#include <QUrl>

OverrideBackgroundImageProvider::OverrideBackgroundImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

OverrideBackgroundImageProvider::~OverrideBackgroundImageProvider() = default;

QImage OverrideBackgroundImageProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    // The engine may have decoded some of the escapes already; a '%' of the path stays "%25".
    const QString path = QUrl::fromPercentEncoding(id.toUtf8());
    const QImage image = path.isEmpty() ? QImage() : BoundedImageReader(path, BoundedImageReader::Pictures).read(requestedSize);
    if (size)
        *size = image.size();
    return image;
}

QString OverrideBackgroundImageProvider::source(const QString &path)
{
    if (path.isEmpty())
        return QString();
    // Encoding the whole path keeps its separators and special characters out of the URL's syntax:
    // "/a b%.png" becomes "%2Fa%20b%25.png".
    return QStringLiteral("image://override_background/") + QString::fromLatin1(QUrl::toPercentEncoding(path));
}
