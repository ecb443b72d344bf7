#pragma once

// Image files made by hand that claim a size their few bytes do not hold: the headers that made
// the image readers allocate gigabytes, and files that make a decoder read another file or
// inflate a little into a lot. Tests and fuzz seeds share them (link ZLIB::ZLIB and Qt Gui).

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <QSize>
#include <QString>
#include <QVector>
#include <QtEndian>

#include <iterator>

#include <zlib.h>

namespace HostileImages {

inline QByteArray big32(quint32 value)
{
    uchar word[4];
    qToBigEndian<quint32>(value, word);
    return QByteArray(reinterpret_cast<const char *>(word), 4);
}

inline QByteArray little16(quint16 value)
{
    uchar word[2];
    qToLittleEndian<quint16>(value, word);
    return QByteArray(reinterpret_cast<const char *>(word), 2);
}

inline QByteArray pngChunk(const QByteArray &type, const QByteArray &data)
{
    const QByteArray body = type + data;
    return big32(quint32(data.size())) + body
        + big32(quint32(crc32(0, reinterpret_cast<const Bytef *>(body.constData()), uInt(body.size()))));
}

// A PNG of the size with an empty compressed stream: a header and no pixels. Colour type 6 is
// RGBA, 2 RGB, 0 grey.
inline QByteArray pngHeader(const QSize &size, int bitDepth = 8, int colourType = 6)
{
    const QByteArray ihdr = big32(quint32(size.width())) + big32(quint32(size.height())) + char(bitDepth)
        + char(colourType) + QByteArray(3, '\0');
    return QByteArray::fromHex("89504e470d0a1a0a") + pngChunk("IHDR", ihdr)
        + pngChunk("IDAT", QByteArray::fromHex("789c030000000001")) + pngChunk("IEND", QByteArray());
}

// A PNG of the size in one colour, its rows really coded: pixel holds one pixel's bytes as the
// colour type and depth lay them out, palette a PLTE's colours for colour type 3. Adam7 passes
// when interlaced. A few hundred kilobytes decode to the byte bound.
inline QByteArray solidPng(const QSize &size, int bitDepth, int colourType, const QByteArray &pixel, bool interlaced,
                           const QByteArray &palette = QByteArray())
{
    const QByteArray ihdr = big32(quint32(size.width())) + big32(quint32(size.height())) + char(bitDepth)
        + char(colourType) + QByteArray(2, '\0') + char(interlaced ? 1 : 0);
    z_stream stream{};
    if (deflateInit(&stream, 6) != Z_OK)
        return QByteArray();
    QByteArray compressed;
    const auto put = [&](const QByteArray &bytes, int flush) {
        char out[65536];
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData()));
        stream.avail_in = uInt(bytes.size());
        do {
            stream.next_out = reinterpret_cast<Bytef *>(out);
            stream.avail_out = sizeof out;
            deflate(&stream, flush);
            compressed.append(out, int(sizeof out - stream.avail_out));
        } while (stream.avail_out == 0);
    };
    struct Pass { int x, y, dx, dy; };
    const Pass whole[] = {{0, 0, 1, 1}};
    const Pass adam7[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4}, {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    for (const Pass &pass : interlaced ? QVector<Pass>(std::begin(adam7), std::end(adam7))
                                       : QVector<Pass>(std::begin(whole), std::end(whole))) {
        const int width = size.width() > pass.x ? (size.width() - pass.x + pass.dx - 1) / pass.dx : 0;
        const int height = size.height() > pass.y ? (size.height() - pass.y + pass.dy - 1) / pass.dy : 0;
        const QByteArray row = '\0' + pixel.repeated(width);
        for (int y = 0; width > 0 && y < height; ++y)
            put(row, Z_NO_FLUSH);
    }
    put(QByteArray(), Z_FINISH);
    deflateEnd(&stream);
    return QByteArray::fromHex("89504e470d0a1a0a") + pngChunk("IHDR", ihdr)
        + (palette.isEmpty() ? QByteArray() : pngChunk("PLTE", palette)) + pngChunk("IDAT", compressed)
        + pngChunk("IEND", QByteArray());
}

// A GIF of one frame at 0,0 whose one pixel is coded, with a black-and-white table: Qt 5 decodes
// it into the whole logical screen.
inline QByteArray gif(const QSize &screen, const QSize &frame)
{
    return QByteArray("GIF89a") + little16(quint16(screen.width())) + little16(quint16(screen.height()))
        + QByteArray::fromHex("800000" "000000" "ffffff") + ',' + little16(0) + little16(0)
        + little16(quint16(frame.width())) + little16(quint16(frame.height())) + QByteArray::fromHex("00" "02024401" "00")
        + ';';
}

// The 29-byte form: no colour table.
inline QByteArray bareGif(const QSize &screen, const QSize &frame)
{
    return QByteArray("GIF89a") + little16(quint16(screen.width())) + little16(quint16(screen.height()))
        + QByteArray::fromHex("000000") + ',' + little16(0) + little16(0) + little16(quint16(frame.width()))
        + little16(quint16(frame.height())) + QByteArray::fromHex("00" "02024401" "00") + ';';
}

inline QByteArray little32(quint32 value)
{
    uchar word[4];
    qToLittleEndian<quint32>(value, word);
    return QByteArray(reinterpret_cast<const char *>(word), 4);
}

// A 16 x 16 RGBA PNG with extra chunks between its header and its pixels.
inline QByteArray pngWith(const QByteArray &chunks)
{
    const QByteArray ihdr = big32(16) + big32(16) + char(8) + char(6) + QByteArray(3, '\0');
    const QByteArray rows(16 * (1 + 16 * 4), '\0');
    const QByteArray idat = qCompress(rows).mid(4); // a zlib stream after Qt's 4-byte length
    return QByteArray::fromHex("89504e470d0a1a0a") + pngChunk("IHDR", ihdr) + chunks + pngChunk("IDAT", idat)
        + pngChunk("IEND", QByteArray());
}

// count zTXt chunks that each inflate to inflated bytes: 999 of 7,900,000 fit in 8 MB and made
// libpng and Qt hold 12 GB.
inline QByteArray pngWithText(int count, int inflated)
{
    const QByteArray text = qCompress(QByteArray(inflated, 'a'), 9).mid(4);
    QByteArray chunks;
    for (int i = 0; i < count; ++i)
        chunks += pngChunk("zTXt", "Comment" + QByteArray::number(i) + QByteArray(2, '\0') + text);
    return pngWith(chunks);
}

// An ICC profile that inflates to inflated bytes.
inline QByteArray pngWithProfile(int inflated)
{
    return pngWith(pngChunk("iCCP", QByteArray("icc\0\0", 5) + qCompress(QByteArray(inflated, 'a'), 9).mid(4)));
}

// An ICO whose one 16 x 16 entry holds a PNG of inner's size.
inline QByteArray icoWithPng(const QSize &inner)
{
    const QByteArray png = pngHeader(inner);
    return QByteArray("\0\0\1\0\1\0", 6) + QByteArray::fromHex("10100000" "0100" "2000") + little32(quint32(png.size()))
        + little32(22) + png;
}

// An ICO whose entry claims bytes it does not hold.
inline QByteArray icoClaiming(quint32 bytes)
{
    return QByteArray("\0\0\1\0\1\0", 6) + QByteArray::fromHex("10100000" "0100" "2000") + little32(bytes)
        + little32(22) + QByteArray(8, '\0');
}

// A 64 x 64 SVG that draws the file at path.
inline QByteArray svgNaming(const QString &path)
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"64\" "
           "height=\"64\"><image xlink:href=\""
        + path.toUtf8() + "\" width=\"64\" height=\"64\"/></svg>";
}

// A gzip file of a 64 x 64 SVG of count rectangles.
inline QByteArray svgzBomb(int count)
{
    QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\">";
    for (int i = 0; i < count; ++i)
        svg += "<rect x=\"1\" y=\"1\" width=\"60\" height=\"60\" fill=\"red\"/>";
    svg += "</svg>";
    QByteArray gzip(int(compressBound(uLong(svg.size()))) + 32, '\0');
    z_stream stream{};
    deflateInit2(&stream, 9, Z_DEFLATED, 16 + MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    stream.next_in = reinterpret_cast<Bytef *>(svg.data());
    stream.avail_in = uInt(svg.size());
    stream.next_out = reinterpret_cast<Bytef *>(gzip.data());
    stream.avail_out = uInt(gzip.size());
    deflate(&stream, Z_FINISH);
    gzip.resize(int(stream.total_out));
    deflateEnd(&stream);
    return gzip;
}

// 74 bytes that Qt's XBM reader takes for a bitmap of the size.
inline QByteArray xbm(const QSize &size)
{
    return "#define x_width " + QByteArray::number(size.width()) + "\n#define x_height "
        + QByteArray::number(size.height()) + "\nstatic char x_bits[] = {0x00};\n";
}

// A small progressive JPEG whose frame header is made to claim size: libjpeg keeps the
// coefficients of every block of a progressive image.
inline QByteArray progressiveJpeg(const QSize &size)
{
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(qRgb(200, 40, 90));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(true);
    writer.write(image);
    const int sof = bytes.indexOf("\xff\xc2");
    if (sof < 0)
        return QByteArray();
    qToBigEndian<quint16>(quint16(size.height()), reinterpret_cast<uchar *>(bytes.data()) + sof + 5);
    qToBigEndian<quint16>(quint16(size.width()), reinterpret_cast<uchar *>(bytes.data()) + sof + 7);
    return bytes;
}

// A progressive grey JPEG whose frame header claims size and whose last scan is repeated until it
// has scans in all: a few bytes a scan, and libjpeg goes over every block of the picture in each.
inline QByteArray manyScanJpeg(const QSize &size, int scans)
{
    QImage image(16, 16, QImage::Format_Grayscale8);
    image.fill(120);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(true);
    writer.write(image);
    const int sof = bytes.indexOf("\xff\xc2");
    const int last = bytes.lastIndexOf("\xff\xda");
    const int end = bytes.lastIndexOf("\xff\xd9");
    const int written = bytes.count("\xff\xda");
    if (sof < 0 || last < 0 || end < last || written > scans)
        return QByteArray();
    qToBigEndian<quint16>(quint16(size.height()), reinterpret_cast<uchar *>(bytes.data()) + sof + 5);
    qToBigEndian<quint16>(quint16(size.width()), reinterpret_cast<uchar *>(bytes.data()) + sof + 7);
    const QByteArray scan = bytes.mid(last, end - last);
    return bytes.left(end) + scan.repeated(scans - written) + bytes.mid(end);
}

// The JPEG with count empty APP0 segments after its start: libjpeg and FFmpeg skip them all, and
// a walk that stops short of the frame header counts none of the scans.
inline QByteArray behindEmptySegments(const QByteArray &jpeg, int count)
{
    return jpeg.size() < 2 ? QByteArray() : jpeg.left(2) + QByteArray::fromHex("ffe00002").repeated(count) + jpeg.mid(2);
}

// 64 bytes of BMP, 8 bits a pixel compressed in runs, whose runs end at once: a palette picture
// of size, which Qt decodes whole.
inline QByteArray runLengthBmp(const QSize &size)
{
    QByteArray bytes(64, '\0');
    auto *at = reinterpret_cast<uchar *>(bytes.data());
    at[0] = 'B';
    at[1] = 'M';
    qToLittleEndian<quint32>(64, at + 2);
    qToLittleEndian<quint32>(62, at + 10);
    qToLittleEndian<quint32>(40, at + 14);
    qToLittleEndian<qint32>(size.width(), at + 18);
    qToLittleEndian<qint32>(size.height(), at + 22);
    qToLittleEndian<quint16>(1, at + 26);
    qToLittleEndian<quint16>(8, at + 28);
    qToLittleEndian<quint32>(1, at + 30); // runs of 8 bits
    qToLittleEndian<quint32>(2, at + 34);
    qToLittleEndian<quint32>(2, at + 46); // colours
    at[58] = 0xff; // the second colour: blue
    at[63] = 0x01; // the end of the picture
    return bytes;
}

// A small baseline JPEG whose frame header is made to claim size. Not interleaved, its first scan
// codes only the first component: libjpeg then keeps the coefficients of the whole image, as for
// a progressive one.
inline QByteArray baselineJpeg(const QSize &size, bool interleaved)
{
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(qRgb(40, 200, 90));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "jpeg").write(image);
    const int sof = bytes.indexOf("\xff\xc0");
    const int sos = bytes.indexOf("\xff\xda", sof);
    if (sof < 0 || sos < 0)
        return QByteArray();
    qToBigEndian<quint16>(quint16(size.height()), reinterpret_cast<uchar *>(bytes.data()) + sof + 5);
    qToBigEndian<quint16>(quint16(size.width()), reinterpret_cast<uchar *>(bytes.data()) + sof + 7);
    if (!interleaved) {
        const int length = qFromBigEndian<quint16>(reinterpret_cast<const uchar *>(bytes.constData()) + sos + 2);
        const QByteArray first = bytes.mid(sos + 5, 2); // the first component's selector and tables
        bytes.replace(sos, 2 + length, QByteArray::fromHex("ffda000801") + first + QByteArray::fromHex("003f00"));
    }
    return bytes;
}

// A little-endian TIFF header whose one IFD gives the size.
inline QByteArray tiff(const QSize &size)
{
    const auto entry = [](quint16 tag, quint32 value) {
        uchar bytes[12];
        qToLittleEndian<quint16>(tag, bytes);
        qToLittleEndian<quint16>(4, bytes + 2); // LONG
        qToLittleEndian<quint32>(1, bytes + 4);
        qToLittleEndian<quint32>(value, bytes + 8);
        return QByteArray(reinterpret_cast<const char *>(bytes), 12);
    };
    return QByteArray("II*\0", 4) + little32(8) + little16(2) + entry(256, quint32(size.width()))
        + entry(257, quint32(size.height())) + little32(0);
}

// A WebP of the extended form whose canvas is the size.
inline QByteArray webp(const QSize &size)
{
    const auto side = [](int value) { return little32(quint32(value - 1)).left(3); };
    const QByteArray vp8x = QByteArray("VP8X") + little32(10) + QByteArray(4, '\0') + side(size.width())
        + side(size.height());
    return QByteArray("RIFF") + little32(quint32(4 + vp8x.size())) + "WEBP" + vp8x;
}

} // namespace HostileImages
