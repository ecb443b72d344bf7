#include "playlists/playlistimageprovider.h"

#include "files/boundedimagereader.h"
#include "gui_kit/checkerboardbrush.h"

#include <QPainter>

#include <algorithm>

namespace {

const QString Checked = QStringLiteral("checked");
const QString NotChecked = QStringLiteral("not_checked");

} // namespace

QImage PlaylistImageProvider::readImage(const QString &path)
{
    BoundedImageReader reader(path, BoundedImageReader::Pictures);
    const QSize size = reader.size();
    if (!BoundedImageReader::fitsImageSide(size))
        return QImage();
    return reader.read();
}

PlaylistImageProvider::PlaylistImageProvider() : QQuickImageProvider(QQuickImageProvider::Pixmap) {}

PlaylistImageProvider::~PlaylistImageProvider() = default;

QPixmap PlaylistImageProvider::requestPixmap(const QString &id, QSize *size, const QSize &requestedSize)
{
    const bool checked = id.startsWith(Checked);
    const QString path = id.mid(checked ? Checked.size() : NotChecked.size());
    const QPixmap source = path.isEmpty() ? QPixmap(20, 20) : QPixmap::fromImage(readImage(path));
    if (source.isNull()) {
        if (size)
            *size = QSize();
        return QPixmap();
    }
    if (size)
        *size = source.size();
    QPixmap result(source.size());
    result.fill(Qt::transparent);
    {
        QPainter painter(&result);
        if (checked) {
            painter.setOpacity(0.5);
            const int cell = std::max(source.width(), source.height()) / 10;
            painter.fillRect(result.rect(),
                             CheckerboardBrush(QColor(128, 128, 128), QColor(192, 192, 192), std::max(cell, 1)));
        }
        if (!path.isEmpty()) {
            painter.setOpacity(1.0);
            painter.setCompositionMode(QPainter::CompositionMode_DestinationAtop);
            painter.drawPixmap(0, 0, source);
        }
    }
    if (requestedSize.width() > 0 && requestedSize.height() > 0)
        return result.scaled(requestedSize, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    return result;
}
