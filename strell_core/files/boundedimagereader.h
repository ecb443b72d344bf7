#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QSize>
#include <QString>

#include <memory>

class QImage;
class QImageReader;

// Reads an image that comes from outside within fixed bounds, taken from its header before
// anything is decoded: Qt 5.15's QImageReader has no allocation limit of its own. An image is
// refused when the header gives no size or an empty one, more than MaximumPixels, or more than
// MaximumBytes at the depth it decodes to (at least 4 bytes a pixel). Qt 5 reports the first
// frame of a GIF but decodes into its logical screen, so that size is read from the GIF header
// too. A decoded image larger than the checked size is refused as well. MaximumImageSide is the
// largest side the program takes for a plan or panorama background or a playlist button: those
// callers refuse a size() that fails fitsImageSide before reading; the reader itself bounds
// pixels and bytes only.
class BoundedImageReader
{
public:
    static constexpr int MaximumImageSide = 32768;
    static constexpr qint64 MaximumPixels = 64'000'000;
    static constexpr qint64 MaximumBytes = 256'000'000;

    // Whether size is a size at all and no side of it exceeds MaximumImageSide.
    static bool fitsImageSide(const QSize &size)
    {
        return size.isValid() && size.width() <= MaximumImageSide && size.height() <= MaximumImageSide;
    }

    explicit BoundedImageReader(const QString &path);
    explicit BoundedImageReader(const QByteArray &encoded);
    ~BoundedImageReader();
    BoundedImageReader(const BoundedImageReader &) = delete;
    BoundedImageReader &operator=(const BoundedImageReader &) = delete;

    // The largest size the image decodes to; invalid when the image is refused.
    QSize size() const { return m_size; }
    QByteArray format() const { return m_format; }
    // The image, decoded at scaledSize when that is valid and not empty; null when the image is
    // refused or cannot be read.
    QImage read(const QSize &scaledSize = QSize());

private:
    void check(const QByteArray &start);

    QByteArray m_encoded;
    QBuffer m_buffer;
    // Held apart so that this header needs no Qt GUI header.
    std::unique_ptr<QImageReader> m_reader;
    QSize m_size;
    QByteArray m_format;
};
