/*
 * Turns an image id into the pixmap of a button in its selected or unselected look. The id's
 * prefix picks the look and the rest is the file path, which readImage checks for size before it
 * decodes. An unselected picture already at the wanted size is returned as it is; any other is
 * composed on a transparent canvas.
 */
#include "playlists/playlistimageprovider.h"

#include "files/boundedimagereader.h"
#include "gui_kit/checkerboardbrush.h"

#include <QPainter>

#include <algorithm>

namespace {

const QString Checked = QStringLiteral("checked");
const QString NotChecked = QStringLiteral("not_checked");

} // namespace

QImage PlaylistImageProvider::readImage(const QString &path, const QSize &scaledSize, QSize *original)
{
    BoundedImageReader reader(path, BoundedImageReader::Pictures);
    const QSize size = reader.size();
    if (original)
        *original = size;
    if (!BoundedImageReader::fitsImageSide(size))
        return QImage();
    return reader.read(scaledSize);
}

PlaylistImageProvider::PlaylistImageProvider() : QQuickImageProvider(QQuickImageProvider::Pixmap) {}

PlaylistImageProvider::~PlaylistImageProvider() = default;

QPixmap PlaylistImageProvider::requestPixmap(const QString &id, QSize *size, const QSize &requestedSize)
{
    const bool checked = id.startsWith(Checked);
    // "not_checked" doesn't begin with "checked", so the prefix test is unambiguous. An empty path
    // skips reading and leaves a 20x20 blank canvas unless a size was requested.
    const QString path = id.mid(checked ? Checked.size() : NotChecked.size());
    const bool scaled = requestedSize.width() > 0 && requestedSize.height() > 0;
    QSize original(20, 20);
    QImage image;
    if (!path.isEmpty()) {
        image = readImage(path, scaled ? requestedSize : QSize(), &original);
        if (image.isNull()) {
            if (size)
                *size = QSize();
            return QPixmap();
        }
    }
    if (size)
        *size = original;
    const QSize shown = scaled ? requestedSize : original;
    if (!checked && image.size() == shown)
        return QPixmap::fromImage(std::move(image));
    QImage result(shown, QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    {
        QPainter painter(&result);
        if (checked) {
            painter.setOpacity(0.5);
            // Cells scale with the longer side: 200x100 gives 20 pixels. Below 10 pixels the
            // division yields 0, hence the minimum of 1.
            const int cell = std::max(shown.width(), shown.height()) / 10;
            painter.fillRect(result.rect(),
                             CheckerboardBrush(QColor(128, 128, 128), QColor(192, 192, 192), std::max(cell, 1)));
        }
        if (!image.isNull()) {
            painter.setOpacity(1.0);
            // Keeps the checkerboard on top, but only where the image is opaque; on an empty
            // canvas the image simply appears.
            painter.setCompositionMode(QPainter::CompositionMode_DestinationAtop);
            painter.drawImage(result.rect(), image);
        }
    }
    return QPixmap::fromImage(std::move(result));
}
