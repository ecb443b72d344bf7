#include "files/boundedimagereader.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QImageIOHandler>
#include <QImageReader>
#include <QRgba64>
#include <QStringList>
#include <QVector>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <optional>
#include <cstring>

namespace {

// Enough of the start to tell every format below apart, an SVG's opening tag included.
constexpr int SniffSize = 512;

struct Signature
{
    const char *name;
    QByteArray magic;
    int offset;
};

// Formats that are never read, by their content, so that a refusal can name what the file is.
const std::array<Signature, 13> OtherFormats{{
    {"GIF", QByteArrayLiteral("GIF8"), 0},
    {"ICO", QByteArray("\0\0\1\0", 4), 0},
    {"CUR", QByteArray("\0\0\2\0", 4), 0},
    {"TIFF", QByteArrayLiteral("II*\0"), 0},
    {"TIFF", QByteArray("MM\0*", 4), 0},
    {"WebP", QByteArrayLiteral("WEBP"), 8},
    {"gzip (SVGZ)", QByteArrayLiteral("\x1f\x8b"), 0},
    {"XBM", QByteArrayLiteral("#define"), 0},
    {"XPM", QByteArrayLiteral("/* XPM */"), 0},
    {"ICNS", QByteArrayLiteral("icns"), 0},
    {"JPEG 2000", QByteArray("\0\0\0\x0cjP  ", 8), 0},
    {"DDS", QByteArrayLiteral("DDS "), 0},
    {"PSD", QByteArrayLiteral("8BPS"), 0},
}};

QString otherFormat(const QByteArray &start)
{
    for (const Signature &signature : OtherFormats) {
        if (start.mid(signature.offset, signature.magic.size()) == signature.magic)
            return QString::fromLatin1(signature.name);
    }
    const QByteArray text = start.trimmed().toLower();
    if (text.startsWith('<'))
        return text.contains("<svg") ? QStringLiteral("SVG") : QStringLiteral("XML");
    if (text.size() > 2 && text.at(0) == 'p' && text.at(1) >= '1' && text.at(1) <= '6')
        return QStringLiteral("PBM/PGM/PPM");
    return QString();
}

struct Known
{
    BoundedImageReader::Format format;
    const char *name; // Qt's
    const char *shown;
    QByteArray magic;
};

const std::array<Known, 3> ReadFormats{{
    {BoundedImageReader::Format::Png, "png", "PNG", QByteArrayLiteral("\x89PNG\r\n\x1a\n")},
    {BoundedImageReader::Format::Jpeg, "jpeg", "JPEG", QByteArrayLiteral("\xff\xd8\xff")},
    {BoundedImageReader::Format::Bmp, "bmp", "BMP", QByteArrayLiteral("BM")},
}};

QString formatList(BoundedImageReader::Formats formats)
{
    QStringList names;
    for (const Known &known : ReadFormats)
        if (formats.testFlag(known.format))
            names << QString::fromLatin1(known.shown);
    return names.join(QStringLiteral(", "));
}

quint32 big32(const QByteArray &bytes, int at)
{
    return qFromBigEndian<quint32>(reinterpret_cast<const uchar *>(bytes.constData()) + at);
}

// Passes a PNG through with only the chunks libpng needs for the pixels: text (tEXt, zTXt,
// iTXt), suggested palettes, Exif and unknown chunks are skipped unread. CRCs stay whole, as
// each chunk goes whole or not at all.
class PngChunkFilter final : public QIODevice
{
public:
    explicit PngChunkFilter(QIODevice *source) : m_source(source) { open(QIODevice::ReadOnly); }

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 maximum) override
    {
        qint64 done = 0;
        while (done < maximum) {
            if (m_pending.isEmpty() && m_left == 0 && !nextChunk())
                break;
            if (!m_pending.isEmpty()) {
                const qint64 n = std::min<qint64>(maximum - done, m_pending.size());
                std::copy_n(m_pending.constData(), n, data + done);
                m_pending.remove(0, int(n));
                done += n;
                continue;
            }
            const qint64 n = m_source->read(data + done, std::min(maximum - done, m_left));
            if (n <= 0) {
                m_left = 0;
                m_ended = true;
                break;
            }
            m_left -= n;
            done += n;
        }
        return done == 0 && m_ended ? -1 : done;
    }

    qint64 writeData(const char *, qint64) override { return -1; }

private:
    static bool kept(const QByteArray &type)
    {
        static const QByteArrayList Kept{"IHDR", "PLTE", "IDAT", "IEND", "tRNS", "gAMA",
                                         "cHRM", "sRGB", "iCCP", "sBIT", "pHYs", "bKGD"};
        return Kept.contains(type);
    }

    // Queues the signature or the next kept chunk's header; false at the end.
    bool nextChunk()
    {
        if (m_ended)
            return false;
        if (!m_signed) {
            m_signed = true;
            m_pending = m_source->read(8);
            m_ended = m_pending.isEmpty();
            return !m_ended;
        }
        for (;;) {
            const QByteArray header = m_source->read(8);
            if (header.size() < 8) {
                m_ended = true;
                m_pending = header;
                return !header.isEmpty();
            }
            // The length and the CRC after the data.
            const qint64 rest = qint64(big32(header, 0)) + 4;
            if (kept(header.mid(4))) {
                m_pending = header;
                m_left = rest;
                return true;
            }
            if (m_source->skip(rest) < rest || m_source->atEnd()) {
                m_ended = true;
                return false;
            }
        }
    }

    QIODevice *m_source;
    QByteArray m_pending;
    qint64 m_left = 0;
    bool m_signed = false;
    bool m_ended = false;
};

struct JpegFrame
{
    bool found = false;
    bool progressive = false;
    int firstScanComponents = 0;
    QSize size;
    // Per component: its id, and its horizontal and vertical sampling factors.
    QVector<int> ids;
    QVector<QPair<int, int>> sampling;
    // Every scan, and the blocks they take the decoder over in all; counted up to one scan past
    // the bound.
    int scans = 0;
    qint64 scanBlocks = 0;
    // The comments and the Exif and ICC segments, which Qt's handler keeps, each appended to
    // what it kept before; counted up to one past the bound.
    int keptSegments = 0;
    // The walk stopped before the end of the picture, so the scans after are not counted: on
    // the segment bound, or at a segment libjpeg refuses, which FFmpeg's decoder reads on past.
    bool tooManySegments = false;
    bool unreadable = false;
};

// The blocks of one component, rows and columns rounded up to its sampling factors.
qint64 componentBlocks(const JpegFrame &frame, int component)
{
    int maxH = 1;
    int maxV = 1;
    for (const auto &[h, v] : frame.sampling) {
        maxH = std::max(maxH, h);
        maxV = std::max(maxV, v);
    }
    const auto blocks = [](qint64 side, int factor, int maximum) {
        const int f = std::max(factor, 1);
        const qint64 samples = (side * f + maximum - 1) / maximum;
        const qint64 count = (samples + 7) / 8;
        return (count + f - 1) / f * f;
    };
    const auto &[h, v] = frame.sampling.at(component);
    return blocks(frame.size.width(), h, maxH) * blocks(frame.size.height(), v, maxV);
}

// Skips a scan's entropy-coded data up to the next marker that is not a restart, leaving the
// device on that marker's 0xff; false at the end of the data.
bool skipEntropyData(QIODevice &device)
{
    char chunk[65536];
    bool afterFf = false;
    for (;;) {
        const qint64 start = device.pos();
        const qint64 n = device.read(chunk, sizeof chunk);
        if (n <= 0)
            return false;
        for (qint64 i = 0; i < n; ++i) {
            if (!afterFf) {
                const void *ff = std::memchr(chunk + i, 0xff, size_t(n - i));
                if (!ff)
                    break;
                i = static_cast<const char *>(ff) - chunk;
                afterFf = true;
                continue;
            }
            const uchar code = uchar(chunk[i]);
            if (code == 0xff)
                continue;
            afterFf = false;
            if (code == 0x00 || (code >= 0xd0 && code <= 0xd7))
                continue;
            return device.seek(start + i - 1);
        }
    }
}

// Walks a JPEG's segments from the start, seeking past each segment's body and each scan's data:
// its frame header, its first scan's components and what all its scans add up to.
JpegFrame readJpegFrame(QIODevice &device)
{
    JpegFrame frame;
    if (!device.seek(2))
        return frame;
    // A file of nothing but empty segments ends the walk after this many.
    for (int segments = 0; segments < BoundedImageReader::MaximumJpegSegments; ++segments) {
        // As libjpeg finds the next marker: bytes before it are skipped (libjpeg only warns), and
        // so are fill bytes and stuffed zeros. Stopping there instead would leave out the scans
        // that follow, which libjpeg still decodes.
        char byte = 0;
        do {
            do {
                if (!device.getChar(&byte))
                    return frame;
            } while (uchar(byte) != 0xff);
            do {
                if (!device.getChar(&byte))
                    return frame;
            } while (uchar(byte) == 0xff);
        } while (byte == 0);
        const uchar code = uchar(byte);
        if (code == 0xd9)
            return frame;
        if (code == 0x01 || (code >= 0xd0 && code <= 0xd8))
            continue;
        if ((code == 0xfe || code == 0xe1 || code == 0xe2)
            && ++frame.keptSegments > BoundedImageReader::MaximumJpegKeptSegments)
            return frame;
        const QByteArray lengthBytes = device.read(2);
        if (lengthBytes.size() < 2)
            return frame;
        const int length = qFromBigEndian<quint16>(reinterpret_cast<const uchar *>(lengthBytes.constData()));
        const bool sof = code >= 0xc0 && code <= 0xcf && code != 0xc4 && code != 0xc8 && code != 0xcc;
        // libjpeg reads on right after the length of another segment too short for one.
        if (length < 2 && (sof || code == 0xda)) {
            frame.unreadable = true;
            return frame;
        }
        if (sof || code == 0xda) {
            const QByteArray body = device.read(length - 2);
            if (body.size() < length - 2)
                return frame;
            const auto *bytes = reinterpret_cast<const uchar *>(body.constData());
            if (code == 0xda) {
                const int components = body.isEmpty() ? 0 : bytes[0];
                if (++frame.scans == 1)
                    frame.firstScanComponents = components;
                for (int c = 0; c < components && 1 + 2 * c < body.size(); ++c) {
                    const int index = frame.ids.indexOf(bytes[1 + 2 * c]);
                    if (index >= 0)
                        frame.scanBlocks += componentBlocks(frame, index);
                }
                if (frame.scans > BoundedImageReader::MaximumJpegScans || !skipEntropyData(device))
                    return frame;
                continue;
            }
            if (frame.found || body.size() < 6) {
                frame.unreadable = true;
                return frame;
            }
            frame.found = true;
            frame.progressive = code == 0xc2 || code == 0xc6 || code == 0xca || code == 0xce;
            frame.size = QSize(qFromBigEndian<quint16>(bytes + 3), qFromBigEndian<quint16>(bytes + 1));
            const int components = bytes[5];
            for (int c = 0; c < components && 6 + 3 * c + 1 < body.size(); ++c) {
                frame.ids.append(bytes[6 + 3 * c]);
                frame.sampling.append({bytes[6 + 3 * c + 1] >> 4, bytes[6 + 3 * c + 1] & 15});
            }
        } else if (!device.seek(device.pos() + std::max(length - 2, 0))) {
            return frame;
        }
    }
    frame.tooManySegments = true;
    return frame;
}

// What libjpeg keeps of the whole image when it cannot decode in one pass: 64 coefficients of
// 2 bytes for every block of every component.
qint64 jpegCoefficientBytes(const JpegFrame &frame)
{
    if (!frame.progressive && frame.firstScanComponents >= frame.sampling.size())
        return 0;
    qint64 bytes = 0;
    for (int c = 0; c < frame.sampling.size(); ++c)
        bytes += componentBlocks(frame, c) * 64 * 2;
    return bytes;
}

// Why the walk's picture is refused whatever its size; empty when its scans are counted and fit.
// libjpeg goes over every block a scan names once per scan, so a few kilobytes of scans that
// each refine one bit rework a large picture thousands of times; and scans the walk did not reach
// are not counted, so a picture it did not go through whole is refused too.
QString jpegWalkRefusal(const QString &name, const JpegFrame &frame)
{
    if (frame.keptSegments > BoundedImageReader::MaximumJpegKeptSegments)
        return QCoreApplication::translate("BoundedImageReader",
                                           "The image %1 is a JPEG of more than %2 comment and metadata segments, too many to read.")
            .arg(name)
            .arg(BoundedImageReader::MaximumJpegKeptSegments);
    if (frame.tooManySegments)
        return QCoreApplication::translate("BoundedImageReader",
                                           "The image %1 is a JPEG of more than %2 segments, too many to read.")
            .arg(name)
            .arg(BoundedImageReader::MaximumJpegSegments);
    // libjpeg refuses what has no frame header before its first scan.
    if (!frame.found || frame.unreadable)
        return QCoreApplication::translate("BoundedImageReader",
                                           "The image %1 is a damaged JPEG: its frame header is missing or a segment cannot be read.")
            .arg(name);
    if (frame.scans <= BoundedImageReader::MaximumJpegScans
        && frame.scanBlocks * 64 <= BoundedImageReader::MaximumScanSamples)
        return QString();
    return QCoreApplication::translate("BoundedImageReader",
                                       "The image %1 is a JPEG of %2 scans, too many to decode at %3 x %4 pixels.")
        .arg(name, frame.scans > BoundedImageReader::MaximumJpegScans
                       ? QCoreApplication::translate("BoundedImageReader", "more than %1").arg(BoundedImageReader::MaximumJpegScans)
                       : QString::number(frame.scans))
        .arg(frame.size.width())
        .arg(frame.size.height());
}

// A PNG's interlace method, from its header; a PNG whose header is not whole counts as interlaced.
bool pngInterlaced(const QByteArray &start)
{
    constexpr int At = 8 + 8 + 12;
    return start.size() <= At || start.at(At) != 0;
}

// A picture of 16 bits a channel as 8 bits a channel (premultiplied where it has alpha), in the
// picture's own memory: each row's 32-bit pixels are written over the first half of its 64-bit
// ones, so no second full-size picture is made. The result keeps that memory.
QImage packedTo32Bits(QImage wide)
{
    const bool alpha = wide.hasAlphaChannel();
    const bool premultiplied = wide.format() == QImage::Format_RGBA64_Premultiplied;
    const int width = wide.width();
    const int height = wide.height();
    const qsizetype stride = wide.bytesPerLine();
    uchar *bits = wide.bits();
    for (int y = 0; y < height; ++y) {
        uchar *row = bits + y * stride;
        // Pixel x is read from bytes 8x.. before 4x.. is written, and 4x + 4 <= 8x from x = 1 on.
        for (int x = 0; x < width; ++x) {
            QRgba64 pixel;
            std::memcpy(&pixel, row + 8 * qsizetype(x), sizeof pixel);
            const QRgb packed = !alpha ? (pixel.toArgb32() | 0xff000000u)
                                       : premultiplied ? pixel.toArgb32() : pixel.premultiplied().toArgb32();
            std::memcpy(row + 4 * qsizetype(x), &packed, sizeof packed);
        }
    }
    auto *kept = new QImage(std::move(wide));
    return QImage(bits, width, height, stride, alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32,
                  [](void *image) { delete static_cast<QImage *>(image); }, kept);
}

// The picture scaled without a full-size copy beside it: Qt's smooth scaling converts every
// format but 32-bit RGB, premultiplied ARGB and their 64-bit kin to one of them first.
QImage scaledInPlace(QImage image, const QSize &scaledSize)
{
    if (image.depth() > 32)
        image = packedTo32Bits(std::move(image));
    else if (image.format() == QImage::Format_ARGB32)
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
    // Smoothing converts a palette picture to 32 bits; a large one is scaled as it is.
    const bool large = image.depth() <= 8 && qint64(image.width()) * image.height() > BoundedImageReader::MaximumPixels / 16;
    return image.scaled(scaledSize, Qt::IgnoreAspectRatio, large ? Qt::FastTransformation : Qt::SmoothTransformation);
}

} // namespace

QString BoundedImageReader::decodingWorkRefusal(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.peek(3).startsWith(QByteArrayLiteral("\xff\xd8\xff")))
        return QString();
    return jpegWalkRefusal(QFileInfo(path).fileName(), readJpegFrame(file));
}

BoundedImageReader::BoundedImageReader(const QString &path, Formats allowed)
    : m_name(QFileInfo(path).fileName()), m_file(path)
{
    m_source = &m_file;
    if (!m_file.open(QIODevice::ReadOnly)) {
        refuse(QCoreApplication::translate("BoundedImageReader", "The image file %1 cannot be opened: %2.")
                   .arg(m_name, m_file.errorString()));
        return;
    }
    check(allowed);
}

BoundedImageReader::BoundedImageReader(const QByteArray &encoded, Formats allowed)
    : m_name(QCoreApplication::translate("BoundedImageReader", "(in memory)")), m_encoded(encoded)
{
    m_buffer.setBuffer(&m_encoded);
    m_buffer.open(QIODevice::ReadOnly);
    m_source = &m_buffer;
    check(allowed);
}

BoundedImageReader::~BoundedImageReader() = default;

void BoundedImageReader::refuse(const QString &reason)
{
    m_size = QSize();
    m_format.clear();
    m_error = reason;
}

bool BoundedImageReader::checkFormat(const QByteArray &start, Formats allowed)
{
    for (const Known &known : ReadFormats) {
        if (!start.startsWith(known.magic))
            continue;
        if (!allowed.testFlag(known.format))
            break;
        m_kind = known.format;
        m_format = known.name;
        return true;
    }
    const QString other = otherFormat(start);
    const Known *read = std::find_if(ReadFormats.begin(), ReadFormats.end(),
                                     [&](const Known &known) { return start.startsWith(known.magic); });
    const QString name = read != ReadFormats.end() ? QString::fromLatin1(read->shown) : other;
    if (name.isEmpty())
        refuse(QCoreApplication::translate("BoundedImageReader",
                                           "The file %1 is not an image in a format that is read here (%2).")
                   .arg(m_name, formatList(allowed)));
    else
        refuse(QCoreApplication::translate("BoundedImageReader",
                                           "The image %1 is in the %2 format, which is not read here (%3 only).")
                   .arg(m_name, name, formatList(allowed)));
    return false;
}

qint64 BoundedImageReader::decoderBytes(const QSize &size, qint64 beside)
{
    const QImage::Format format = m_reader->imageFormat();
    const int depth = format == QImage::Format_Invalid ? 32 : QImage::toPixelFormat(format).bitsPerPixel();
    return qint64(size.width()) * size.height() * std::max(depth / 8, 4) + beside;
}

void BoundedImageReader::check(Formats allowed)
{
    const QByteArray start = m_source->peek(SniffSize);
    if (!checkFormat(start, allowed))
        return;
    m_size = QSize();
    if (m_kind == Format::Png) {
        m_interlaced = pngInterlaced(start);
        m_filter = std::make_unique<PngChunkFilter>(m_source);
    }
    // The JPEG walk first: Qt's handler reads the header's segments in a time that grows with the
    // square of their count, so too many are refused before it sees them.
    std::optional<JpegFrame> frame;
    if (m_kind == Format::Jpeg) {
        const qint64 position = m_source->pos();
        frame = readJpegFrame(*m_source);
        if (!m_source->seek(position)) {
            refuse(QCoreApplication::translate("BoundedImageReader", "The image file %1 cannot be read.").arg(m_name));
            return;
        }
        const QString refusal = jpegWalkRefusal(m_name, *frame);
        if (!refusal.isEmpty()) {
            refuse(refusal);
            return;
        }
    }
    m_reader = std::make_unique<QImageReader>(m_filter ? m_filter.get() : m_source, m_format);
    m_reader->setAutoDetectImageFormat(false);
    m_reader->setAutoTransform(false);
    const QSize size = m_reader->canRead() ? m_reader->size() : QSize();
    if (!size.isValid() || size.isEmpty()) {
        refuse(QCoreApplication::translate("BoundedImageReader",
                                           "The image %1 is damaged: its %2 header gives no size.")
                   .arg(m_name, QString::fromLatin1(m_format.toUpper())));
        return;
    }
    const qint64 pixels = qint64(size.width()) * size.height();
    const qint64 bytes = decoderBytes(size, frame ? jpegCoefficientBytes(*frame) : 0);
    if (!fitsImageSide(size) || pixels > MaximumPixels || bytes > MaximumBytes) {
        refuse(QCoreApplication::translate("BoundedImageReader",
                                           "The image %1 (%2 x %3 pixels) is larger than the images that are read here.")
                   .arg(m_name)
                   .arg(size.width())
                   .arg(size.height()));
        return;
    }
    m_size = size;
}

QImage BoundedImageReader::read(const QSize &scaledSize)
{
    if (!m_size.isValid())
        return QImage();
    const bool scaled = scaledSize.isValid() && !scaledSize.isEmpty();
    // Qt scales what a handler cannot scale while it decodes by converting the whole picture to
    // 32 bits first: a palette picture four times over, a 16-bit one once more beside it. Qt's
    // PNG handler scales as it decodes only a non-interlaced picture of 8 bits a channel made
    // smaller; every other PNG it decodes whole and scales the same way.
    const QImage::Format decoded = m_reader->imageFormat();
    const bool shrunk = scaled && scaledSize.width() <= m_size.width() && scaledSize.height() <= m_size.height();
    const bool pngScales = m_kind == Format::Png && shrunk && !m_interlaced
                           && (decoded == QImage::Format_ARGB32 || decoded == QImage::Format_RGB32);
    const bool own = scaled && (m_kind == Format::Png ? !pngScales : !m_reader->supportsOption(QImageIOHandler::ScaledSize));
    if (scaled && !own)
        m_reader->setScaledSize(scaledSize);
    QImage image = m_reader->read();
    if (own && !image.isNull())
        image = scaledInPlace(std::move(image), scaledSize);
    const QSize limit = scaled ? scaledSize : m_size;
    if (image.width() > limit.width() || image.height() > limit.height())
        return QImage();
    return image;
}
