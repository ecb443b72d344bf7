/*
 * Builds an image either over zeroed memory of its own or over planes the caller keeps alive. Each
 * constructor starts from the null state and records format, width and height only after its
 * checks pass, so a refused request leaves a null image, not an exception. Copies point at the
 * same internals, so pixels written through one show in the others.
 */
#include "values/image.h"

#include <new>

Image::Image()
    : d(std::make_shared<Internals>())
{
}

int Image::bitsPerPixel(int format)
{
    switch (format) {
    case FormatRGB32:
    case FormatARGB32:
        return 32;
    case FormatGrayscale8:
        return 8;
    default:
        return 0;
    }
}

qint64 Image::alignedStride(int width, int format)
{
    const qint64 bits = bitsPerPixel(format);
    if (width < 1 || bits == 0 || qint64(width) * bits > MaxBytes)
        return 0;
    // Rounds the bits up to whole 32-bit words: 5 pixels of 8 bits give 40 + 31 = 71, then 8
    // bytes, 2 words, stride 8.
    return (qint64(width) * bits + 31) / 8 / 4 * 4;
}

Image::Image(int width, int height, int format)
    : Image()
{
    const qint64 stride = alignedStride(width, format);
    // The stride is at most 2^28 and the height is below that, so the 64-bit product cannot
    // overflow.
    if (height < 1 || height > MaxHeight || stride == 0 || stride * height > MaxBytes)
        return;
    try {
        Plane plane;
        plane.owned.assign(size_t(stride * height), 0);
        plane.stride = qint32(stride);
        d->planes.push_back(std::move(plane));
    } catch (const std::bad_alloc &) {
        d->planes.clear();
        return;
    }
    d->format = format;
    d->width = width;
    d->height = height;
}

Image::Image(quint8 *data, int width, int height, int stride, int format)
    : Image()
{
    const qint64 bits = bitsPerPixel(format);
    if (bits == 0 || width < 1 || height < 1 || !data || height > MaxHeight || qint64(width) * bits > MaxBytes)
        return;
    const qint64 lineBytes = (qint64(width) * bits + 7) / 8;
    // A computed stride assumes the caller's lines are padded to 4 bytes; tightly packed lines
    // need theirs passed in.
    const qint64 lineStride = stride < 1 ? alignedStride(width, format) : stride;
    if (lineStride < lineBytes || lineStride * height > MaxBytes)
        return;
    Plane plane;
    plane.external = data;
    plane.stride = qint32(lineStride);
    d->planes.push_back(std::move(plane));
    d->format = format;
    d->width = width;
    d->height = height;
}

Image::Image(quint8 *data, int width, int height, int format)
    : Image(data, width, height, 0, format)
{
}

Image::Image(const std::vector<quint8 *> &planes, int width, int height, const std::vector<qint32> &strides,
             int format)
    : Image()
{
    if (format != FormatPlanes || planes.empty() || planes.size() != strides.size() || width < 1 || height < 1)
        return;
    // All planes are checked before the first is added, so a bad one cannot leave a partly filled
    // list.
    for (size_t i = 0; i < planes.size(); ++i) {
        if (!planes[i] || strides[i] < 1)
            return;
    }
    for (size_t i = 0; i < planes.size(); ++i) {
        Plane plane;
        plane.external = planes[i];
        plane.stride = strides[i];
        d->planes.push_back(std::move(plane));
    }
    d->format = format;
    d->width = width;
    d->height = height;
}

quint8 *Image::data(quint32 plane) const
{
    if (plane >= d->planes.size())
        return nullptr;
    Plane &p = d->planes[plane];
    if (p.external)
        return p.external;
    return p.owned.empty() ? nullptr : p.owned.data();
}

int Image::stride(quint32 plane) const
{
    return plane < d->planes.size() ? d->planes[plane].stride : 0;
}

int Image::byteCount(quint32 plane) const
{
    if (bitsPerPixel(d->format) == 0 || d->width == 0 || d->height == 0 || plane >= d->planes.size())
        return 0;
    // The single-plane constructors cap this product at MaxBytes, so it fits an int.
    return int(qint64(d->height) * d->planes[plane].stride);
}

bool Image::isNull() const
{
    return d->planes.empty() || d->width == 0 || d->height == 0 || d->format == FormatNone;
}
