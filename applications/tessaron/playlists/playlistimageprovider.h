#pragma once

#include <QImage>
#include <QQuickImageProvider>

// The button images of the override page, "image://playlist_button/checked<path>" or
// ".../not_checked<path>": the image file, with a half-transparent checkerboard over its opaque
// parts while the button is selected. An image larger than BoundedImageReader::MaximumImageSide
// on a side, one the bounded reader refuses, or one that cannot be read, gives the empty pixmap;
// its size is read before anything is decoded.
class PlaylistImageProvider : public QQuickImageProvider
{
public:
    PlaylistImageProvider();
    ~PlaylistImageProvider() override;

    QPixmap requestPixmap(const QString &id, QSize *size, const QSize &requestedSize) override;

    // The image file at path; a null image when it is larger than allowed (read from its header,
    // before anything is decoded: BoundedImageReader) or cannot be read.
    static QImage readImage(const QString &path);
};
