#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QFlags>
#include <QSize>
#include <QString>

#include <memory>

class QImage;
class QImageReader;
class QIODevice;

// Reads an image that comes from outside within fixed bounds, checked before anything is decoded:
// Qt 5.15's QImageReader has no allocation limit of its own, and its plugins read far more than the
// program needs. The rules, in the order they are checked:
// - Only the formats the caller allows are read, told by the content, never by the file name. Every
//   other format is refused before any of Qt's handlers sees the file, so no SVG, ICO, GIF or XBM
//   decoder runs, and no image can name another file to be read.
// - The header must give a size, no side beyond MaximumImageSide, at most MaximumPixels, and at
//   most MaximumBytes for all the decoder holds at once: the image at the depth it decodes to (at
//   least 4 bytes a pixel) and, for a progressive or multi-scan JPEG, the coefficients libjpeg keeps
//   for the whole image.
// - Decoding work is bounded as well as memory: a JPEG of more than MaximumJpegScans scans, or
//   whose scans take the decoder over more than MaximumScanSamples samples in all, is refused.
//   libjpeg reworks every block a scan names once per scan; an ordinary progressive JPEG has
//   about ten. The other formats read have no such repeats: a BMP is one picture, a PNG at most
//   seven interlace passes, and only its first frame is read. Nor may a JPEG hold more than
//   MaximumJpegKeptSegments of the segments Qt's handler keeps, checked before it reads any. A
//   JPEG whose scans cannot all be counted is refused too: one of more than MaximumJpegSegments
//   segments, one without a frame header, and one with a segment libjpeg cannot read.
// - A PNG reaches libpng without its text chunks and the other chunks that change no pixel: a few
//   kilobytes of zTXt inflate to megabytes, a thousand times over in one file.
// - A decoded image larger than the checked size is refused as well.
// A refused image has an invalid size(), a null read() and an errorString() that names the file
// and why. Decoding is straight into the image of the checked size, so one read peaks at about
// MaximumBytes (bench/bench_imagedecode measures it); a scaled read that the format's decoder
// cannot scale as it decodes (a BMP; a PNG of 16 bits a channel, a palette, grey or interlaced)
// scales the decoded picture without a full-size copy beside it: 16-bit pixels are packed to 8
// bits a channel in the picture's own memory first.
class BoundedImageReader
{
public:
    enum class Format { Png = 0x1, Jpeg = 0x2, Bmp = 0x4 };
    Q_DECLARE_FLAGS(Formats, Format)

    // What the user chooses as a panorama, plan or override page background or a button image.
    static constexpr Formats Pictures = Formats(int(Format::Png) | int(Format::Jpeg) | int(Format::Bmp));

    static constexpr int MaximumImageSide = 32768;
    static constexpr qint64 MaximumPixels = 64'000'000;
    static constexpr qint64 MaximumBytes = 256'000'000;
    static constexpr int MaximumJpegScans = 100;
    // Comment, Exif and ICC segments of a JPEG: a picture has a few.
    static constexpr int MaximumJpegKeptSegments = 1000;
    // All segments of a JPEG, empty ones and each scan included.
    static constexpr int MaximumJpegSegments = 100'000;
    // Every standard progression of a picture of MaximumPixels fits.
    static constexpr qint64 MaximumScanSamples = 16 * MaximumPixels;

    // Why the file at path, when it is a JPEG, would take too long to decode by any decoder
    // (FFmpeg's as well); empty when it would not, or when it is no JPEG.
    static QString decodingWorkRefusal(const QString &path);

    // Whether size is a size at all and no side of it exceeds MaximumImageSide.
    static bool fitsImageSide(const QSize &size)
    {
        return size.isValid() && size.width() <= MaximumImageSide && size.height() <= MaximumImageSide;
    }

    BoundedImageReader(const QString &path, Formats allowed);
    BoundedImageReader(const QByteArray &encoded, Formats allowed);
    ~BoundedImageReader();
    BoundedImageReader(const BoundedImageReader &) = delete;
    BoundedImageReader &operator=(const BoundedImageReader &) = delete;

    // The size the image decodes to; invalid when the image is refused.
    QSize size() const { return m_size; }
    // Qt's name of the format read ("png", "jpeg", "bmp"); empty when refused.
    QByteArray format() const { return m_format; }
    // Why the image is refused, naming the file and its format; empty when it is taken.
    QString errorString() const { return m_error; }
    // The image, decoded at scaledSize when that is valid and not empty; null when the image is
    // refused or cannot be read.
    QImage read(const QSize &scaledSize = QSize());

private:
    void check(Formats allowed);
    bool checkFormat(const QByteArray &start, Formats allowed);
    // The image at its decoded depth, and what the decoder keeps beside it.
    qint64 decoderBytes(const QSize &size, qint64 beside);
    void refuse(const QString &reason);

    QString m_name;
    QByteArray m_encoded;
    QBuffer m_buffer;
    QFile m_file;
    QIODevice *m_source = nullptr;
    // Between the source and the reader for a PNG.
    std::unique_ptr<QIODevice> m_filter;
    // Held apart so that this header needs no Qt GUI header.
    std::unique_ptr<QImageReader> m_reader;
    Format m_kind = Format::Png;
    bool m_interlaced = false;
    QSize m_size;
    QByteArray m_format;
    QString m_error;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(BoundedImageReader::Formats)
