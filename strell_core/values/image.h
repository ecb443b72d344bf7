#pragma once

#include <QtGlobal>

#include <memory>
#include <vector>

// A frame buffer that owns its pixels or wraps planes that belong to someone else (a
// decoder's frame, a texture being built). Copies share one buffer; nothing is copied on
// write. An image whose size or format is refused stays null instead of allocating.
class Image
{
public:
    // Single-plane formats are numbered as Qt's image formats.
    enum Format : qint32 {
        FormatNone = 0,
        FormatRGB32 = 4,
        FormatARGB32 = 5,
        FormatGrayscale8 = 24,
        FormatPlanes = 25, // several external planes
    };

    static constexpr qint32 MaxHeight = 0x0FFFFFFF;
    static constexpr qint64 MaxBytes = 0x7FFFFFFF;

    struct Plane
    {
        std::vector<quint8> owned;
        quint8 *external = nullptr; // not owned; takes precedence when set
        qint32 stride = 0;
    };

    struct Internals
    {
        qint32 format = FormatNone;
        qint32 width = 0;
        qint32 height = 0;
        std::vector<Plane> planes;
    };

    // The null image.
    Image();
    // One owned, zero-filled plane of 32-bit-aligned lines.
    Image(int width, int height, int format);
    // Wraps one external plane; a stride below 1 is computed.
    Image(quint8 *data, int width, int height, int stride, int format);
    Image(quint8 *data, int width, int height, int format);
    // Wraps several external planes, one stride each; the format must be FormatPlanes.
    Image(const std::vector<quint8 *> &planes, int width, int height, const std::vector<qint32> &strides,
          int format);

    // The plane's pixels; null beyond the last plane.
    quint8 *data(quint32 plane = 0) const;
    // height x stride for the single-plane formats; 0 otherwise.
    int byteCount(quint32 plane = 0) const;
    bool isNull() const;

    int width() const { return d->width; }
    int height() const { return d->height; }
    int format() const { return d->format; }
    int stride(quint32 plane = 0) const;
    int planeCount() const { return int(d->planes.size()); }

    // Bits per pixel of a single-plane format; 0 for any other.
    static int bitsPerPixel(int format);
    // The aligned stride of a line (whole 32-bit words); 0 when the line is too long.
    static qint64 alignedStride(int width, int format);

    bool sharesWith(const Image &other) const { return d == other.d; }

private:
    std::shared_ptr<Internals> d;
};
