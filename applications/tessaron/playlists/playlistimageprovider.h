#pragma once

#include <QImage>
#include <QQuickImageProvider>

// The button images of the override page, "image://playlist_button/checked<path>" or
// ".../not_checked<path>": the image file, with a half-transparent checkerboard over its opaque
// parts while the button is selected. An image larger than BoundedImageReader::MaximumImageSide
// on a side, one the bounded reader refuses, or one that cannot be read, gives the empty pixmap;
// its size is read before anything is decoded. Asked for a size, the picture is decoded at that
// size, so that no copy of it at its full size is made.
class PlaylistImageProvider : public QQuickImageProvider
{
public:
    PlaylistImageProvider();
    ~PlaylistImageProvider() override;

    QPixmap requestPixmap(const QString &id, QSize *size, const QSize &requestedSize) override;

    // The image file at path, decoded at scaledSize when that is valid; a null image when it is
    // larger than allowed (read from its header, before anything is decoded: BoundedImageReader)
    // or cannot be read. original gets the size the file gives.
    static QImage readImage(const QString &path, const QSize &scaledSize = QSize(), QSize *original = nullptr);
};
