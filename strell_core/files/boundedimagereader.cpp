#include "files/boundedimagereader.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QtEndian>

#include <algorithm>

namespace {

// "GIF87a" or "GIF89a", then the logical screen's width and height, little-endian.
constexpr int GifHeaderSize = 10;

QSize gifScreen(const QByteArray &start)
{
    if (start.size() < GifHeaderSize || !(start.startsWith("GIF87a") || start.startsWith("GIF89a")))
        return QSize();
    const auto *bytes = reinterpret_cast<const uchar *>(start.constData());
    return QSize(qFromLittleEndian<quint16>(bytes + 6), qFromLittleEndian<quint16>(bytes + 8));
}

} // namespace

BoundedImageReader::BoundedImageReader(const QString &path) : m_reader(std::make_unique<QImageReader>(path))
{
    QFile file(path);
    check(file.open(QIODevice::ReadOnly) ? file.read(GifHeaderSize) : QByteArray());
}

BoundedImageReader::BoundedImageReader(const QByteArray &encoded)
    : m_encoded(encoded), m_reader(std::make_unique<QImageReader>())
{
    m_buffer.setBuffer(&m_encoded);
    m_buffer.open(QIODevice::ReadOnly);
    m_reader->setDevice(&m_buffer);
    check(m_encoded.left(GifHeaderSize));
}

BoundedImageReader::~BoundedImageReader() = default;

void BoundedImageReader::check(const QByteArray &start)
{
    if (!m_reader->canRead() || !m_reader->supportsOption(QImageIOHandler::Size))
        return;
    QSize size = m_reader->size();
    const QSize screen = gifScreen(start);
    if (screen.isValid())
        size = size.expandedTo(screen);
    if (size.isEmpty())
        return;
    const qint64 pixels = qint64(size.width()) * size.height();
    const QImage::Format format = m_reader->imageFormat();
    const int depth = format == QImage::Format_Invalid ? 32 : QImage::toPixelFormat(format).bitsPerPixel();
    if (pixels > MaximumPixels || pixels * std::max(depth / 8, 4) > MaximumBytes)
        return;
    m_size = size;
    m_format = m_reader->format();
}

QImage BoundedImageReader::read(const QSize &scaledSize)
{
    if (!m_size.isValid())
        return QImage();
    const bool scaled = scaledSize.isValid() && !scaledSize.isEmpty();
    if (scaled)
        m_reader->setScaledSize(scaledSize);
    const QImage image = m_reader->read();
    const QSize limit = scaled ? scaledSize : m_size;
    if (image.width() > limit.width() || image.height() > limit.height())
        return QImage();
    return image;
}
