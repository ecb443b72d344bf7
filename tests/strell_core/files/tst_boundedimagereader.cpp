#include "files/boundedimagereader.h"

#include "filetesthelpers.h"
#include "hostileimages.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

using namespace HostileImages;

class tst_BoundedImageReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void bounds_data();
    void bounds();
    void scaledReadKeepsTheAskedSize();
    void decodedLargerThanItsHeaderIsRefused_data();
    void decodedLargerThanItsHeaderIsRefused();
};

namespace {

QByteArray encoded(const QSize &size, const char *format)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(qRgba(10, 200, 30, 128));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// The JPEG with stray bytes (which libjpeg skips with a warning) before the index-th marker
// starting with the two bytes.
QByteArray withStrayBytesBefore(QByteArray bytes, const char *marker, int index = 0)
{
    int at = -2;
    for (int n = 0; n <= index && (at = bytes.indexOf(QByteArray(marker, 2), at + 2)) >= 0; ++n) {
    }
    return at < 0 ? QByteArray() : bytes.insert(at, QByteArray::fromHex("00ff0012"));
}

// The JPEG with an empty segment of length 0, which libjpeg reads on after, before the index-th
// marker starting with the two bytes.
QByteArray withAShortSegmentBefore(QByteArray bytes, const char *marker, int index)
{
    int at = -2;
    for (int n = 0; n <= index && (at = bytes.indexOf(QByteArray(marker, 2), at + 2)) >= 0; ++n) {
    }
    return at < 0 ? QByteArray() : bytes.insert(at, QByteArray::fromHex("ffe50000"));
}

// A small JPEG with count empty segments of the marker's code before its frame header.
QByteArray jpegWithSegments(const char *marker, int count)
{
    QByteArray bytes = encoded(QSize(24, 16), "JPEG");
    const int sof = bytes.indexOf("\xff\xc0");
    return sof < 0 ? QByteArray() : bytes.insert(sof, (QByteArray(marker, 2) + QByteArray("\0\2", 2)).repeated(count));
}

// A small JPEG whose frame header follows more empty segments than the walk goes through:
// libjpeg reads its size, but the frame the bounds are checked on is not found.
QByteArray jpegWithItsFrameBeyondTheWalk()
{
    QByteArray bytes = encoded(QSize(24, 16), "JPEG");
    const int sof = bytes.indexOf("\xff\xc0");
    return sof < 0 ? QByteArray() : bytes.insert(sof, QByteArray::fromHex("ffe50002").repeated(100'000));
}

// A progressive JPEG claiming size, and after its first scan a second frame header claiming
// 16 x 16: the reader's size is the first header's.
QByteArray jpegWithASecondFrame(const QSize &size)
{
    QByteArray bytes = progressiveJpeg(size);
    const int sof = bytes.indexOf("\xff\xc2");
    const int secondScan = bytes.indexOf("\xff\xda", bytes.indexOf("\xff\xda") + 2);
    if (sof < 0 || secondScan < 0)
        return QByteArray();
    const int length = qFromBigEndian<quint16>(reinterpret_cast<const uchar *>(bytes.constData()) + sof + 2);
    QByteArray second = bytes.mid(sof, 2 + length);
    qToBigEndian<quint16>(16, reinterpret_cast<uchar *>(second.data()) + 5);
    qToBigEndian<quint16>(16, reinterpret_cast<uchar *>(second.data()) + 7);
    return bytes.insert(secondScan, second);
}

} // namespace

void tst_BoundedImageReader::bounds_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("size"); // invalid: refused
    QTest::addColumn<QSize>("decoded"); // invalid: not decoded here (too large) or not readable
    // A part of the refusal that the clip decoders give as well; empty when they may decode it.
    QTest::addColumn<QString>("work");
    const QSize none;

    QTest::newRow("small PNG") << encoded(QSize(24, 16), "PNG") << QSize(24, 16) << QSize(24, 16) << QString();
    QTest::newRow("small BMP") << encoded(QSize(3, 5), "BMP") << QSize(3, 5) << QSize(3, 5) << QString();
    QTest::newRow("small JPEG") << encoded(QSize(24, 16), "JPEG") << QSize(24, 16) << QSize(24, 16) << QString();
    QTest::newRow("small GIF: not a format read") << gif(QSize(3, 2), QSize(1, 1)) << none << none << QString();
    // 64,000,000 pixels; 4 bytes each at most is 256,000,000.
    QTest::newRow("PNG at the pixel limit")
        << pngHeader(QSize(8000, 8000), 8, 0) << QSize(8000, 8000) << none << QString();
    QTest::newRow("PNG one row over the pixel limit")
        << pngHeader(QSize(8000, 8001), 8, 0) << none << none << QString();
    QTest::newRow("PNG of 20000 x 20000") << pngHeader(QSize(20000, 20000)) << none << none << QString();
    QTest::newRow("PNG one pixel wide over the pixel limit")
        << pngHeader(QSize(1, 64000001), 8, 0) << none << none << QString();
    // 8 bytes a pixel: 200,000,000 and 288,000,000 bytes.
    QTest::newRow("16-bit PNG under the byte limit")
        << pngHeader(QSize(5000, 5000), 16) << QSize(5000, 5000) << none << QString();
    QTest::newRow("16-bit PNG over the byte limit") << pngHeader(QSize(6000, 6000), 16) << none << none << QString();
    QTest::newRow("PNG of no width") << pngHeader(QSize(0, 16)) << none << none << QString();
    QTest::newRow("GIF screen of 32768 x 8000 in 29 bytes")
        << bareGif(QSize(32768, 8000), QSize(1, 1)) << none << none << QString();
    QTest::newRow("GIF screen of 65535 x 65535") << gif(QSize(65535, 65535), QSize(1, 1)) << none << none << QString();
    QTest::newRow("GIF of 328 x 0") << gif(QSize(328, 0), QSize(328, 0)) << none << none << QString();
    QTest::newRow("GIF frame larger than its screen")
        << gif(QSize(1, 1), QSize(9000, 9000)) << none << none << QString();
    // 4 bytes a pixel of image; 3 more of coefficients when libjpeg cannot decode in one pass.
    QTest::newRow("baseline JPEG at the pixel limit") << baselineJpeg(QSize(8000, 8000), true) << QSize(8000, 8000)
                                                      << none << QString();
    QTest::newRow("JPEG at the pixel limit whose first scan is one component")
        << baselineJpeg(QSize(8000, 8000), false) << none << none << QString();
    QTest::newRow("JPEG of one scan a component, within the bytes")
        << baselineJpeg(QSize(6000, 6000), false) << QSize(6000, 6000) << none << QString();
    QTest::newRow("progressive JPEG at the pixel limit")
        << progressiveJpeg(QSize(8000, 8000)) << none << none << QString();
    QTest::newRow("progressive JPEG within the bytes") << progressiveJpeg(QSize(6000, 6000)) << QSize(6000, 6000)
                                                       << none << QString();
    // A grey picture decodes to 8 bits a pixel and is counted at 4 all the same: 256,000,000
    // bytes and 128,000,000 of coefficients; 169,000,000 and 84,604,032 within the bound.
    QTest::newRow("grey progressive JPEG at the pixel limit")
        << manyScanJpeg(QSize(8000, 8000), 10) << none << none << QString();
    QTest::newRow("grey progressive JPEG within the bytes") << manyScanJpeg(QSize(6500, 6500), 10)
                                                            << QSize(6500, 6500) << none << QString();
    // The scans behind the walk are not counted, nor is the frame's size known.
    QTest::newRow("JPEG whose frame header is beyond the walk")
        << jpegWithItsFrameBeyondTheWalk() << none << none << QStringLiteral("more than 100000 segments");
    QTest::newRow("progressive JPEG of 1000 scans after 100,001 empty segments")
        << behindEmptySegments(manyScanJpeg(QSize(6400, 6400), 1000), 100'001) << none << none
        << QStringLiteral("more than 100000 segments");
    // Qt's handler keeps each comment, Exif and ICC segment, in a time that grows with the square
    // of their count: 100,000 empty comments held it for seconds.
    QTest::newRow("JPEG of 1000 comments")
        << jpegWithSegments("\xff\xfe", 1000) << QSize(24, 16) << QSize(24, 16) << QString();
    QTest::newRow("JPEG of 1001 comments")
        << jpegWithSegments("\xff\xfe", 1001) << none << none
        << QStringLiteral("more than 1000 comment and metadata segments");
    QTest::newRow("JPEG of 1001 Exif segments")
        << jpegWithSegments("\xff\xe1", 1001) << none << none
        << QStringLiteral("more than 1000 comment and metadata segments");
    QTest::newRow("JPEG of 1001 ICC segments")
        << jpegWithSegments("\xff\xe2", 1001) << none << none
        << QStringLiteral("more than 1000 comment and metadata segments");
    QTest::newRow("JPEG of 100000 comments")
        << jpegWithSegments("\xff\xfe", 100'000) << none << none
        << QStringLiteral("more than 1000 comment and metadata segments");
    QTest::newRow("JPEG of 2000 other segments")
        << jpegWithSegments("\xff\xe5", 2000) << QSize(24, 16) << QSize(24, 16) << QString();
    // Bytes before a marker are skipped as libjpeg skips them, the scans after them counted.
    QTest::newRow("JPEG with stray bytes before its frame header")
        << withStrayBytesBefore(encoded(QSize(24, 16), "JPEG"), "\xff\xc0") << QSize(24, 16) << QSize(24, 16)
        << QString();
    QTest::newRow("progressive JPEG of 101 scans, stray bytes before the second")
        << withStrayBytesBefore(manyScanJpeg(QSize(64, 64), 101), "\xff\xda", 1) << none << none
        << QStringLiteral("more than 100 scans");
    QTest::newRow("progressive JPEG of 101 scans, a segment of length 0 before the second")
        << withAShortSegmentBefore(manyScanJpeg(QSize(64, 64), 101), "\xff\xda", 1) << none << none
        << QStringLiteral("more than 100 scans");
    QTest::newRow("progressive JPEG of 100 scans, a segment of length 0 before the second")
        << withAShortSegmentBefore(manyScanJpeg(QSize(64, 64), 100), "\xff\xda", 1) << QSize(64, 64)
        << QSize(64, 64) << QString();
    QTest::newRow("progressive JPEG of 100 scans, stray bytes before the second")
        << withStrayBytesBefore(manyScanJpeg(QSize(64, 64), 100), "\xff\xda", 1) << QSize(64, 64) << QSize(64, 64)
        << QString();
    // libjpeg refuses a second frame header, and the walk counts no scan after it.
    QTest::newRow("progressive JPEG with a second, small frame header")
        << jpegWithASecondFrame(QSize(7000, 7000)) << none << none << QStringLiteral("damaged JPEG");
    QTest::newRow("progressive JPEG of 100 scans at 64 x 64") << manyScanJpeg(QSize(64, 64), 100) << QSize(64, 64)
                                                              << QSize(64, 64) << QString();
    QTest::newRow("progressive JPEG of 101 scans at 64 x 64")
        << manyScanJpeg(QSize(64, 64), 101) << none << none << QStringLiteral("more than 100 scans");
    // 16 times the pixel bound in samples: 40 scans over 5120 x 5000 blocks of 8 x 8.
    QTest::newRow("progressive JPEG of 40 scans at 5120 x 5000") << manyScanJpeg(QSize(5120, 5000), 40)
                                                                 << QSize(5120, 5000) << none << QString();
    QTest::newRow("progressive JPEG of 41 scans at 5120 x 5000")
        << manyScanJpeg(QSize(5120, 5000), 41) << none << none
        << QStringLiteral("41 scans, too many to decode at 5120 x 5000");
    QTest::newRow("progressive JPEG of 11800 scans")
        << manyScanJpeg(QSize(6400, 6400), 11'800) << none << none << QStringLiteral("more than 100 scans");
    QTest::newRow("PNG of 40000 x 2: a side beyond any picture")
        << pngHeader(QSize(40000, 2)) << none << none << QString();
    QTest::newRow("not an image") << QByteArray(100, 'x') << none << none << QString();
    QTest::newRow("empty") << QByteArray() << none << none << QString();
}

// The same bounds from a file and from bytes in memory.
void tst_BoundedImageReader::bounds()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, size);
    QFETCH(QSize, decoded);
    QFETCH(QString, work);
    // A fixture that could not be made would be refused like any damaged file.
    QVERIFY(!bytes.isEmpty() || qstrcmp(QTest::currentDataTag(), "empty") == 0);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("image"));
    FileTest::writeFile(path, bytes);
    BoundedImageReader fromFile(path, BoundedImageReader::Pictures);
    BoundedImageReader fromBytes(bytes, BoundedImageReader::Pictures);
    QCOMPARE(fromFile.size(), size);
    QCOMPARE(fromBytes.size(), size);
    QCOMPARE(fromFile.errorString().isEmpty(), size.isValid());
    QCOMPARE(fromBytes.errorString().isEmpty(), size.isValid());
    // What takes too long to decode is refused by FFmpeg's way in too, for the same reason.
    const QString workRefusal = BoundedImageReader::decodingWorkRefusal(path);
    QCOMPARE(workRefusal.isEmpty(), work.isEmpty());
    if (!work.isEmpty()) {
        QVERIFY2(workRefusal.contains(work), qPrintable(workRefusal));
        QCOMPARE(fromFile.errorString(), workRefusal);
    }
    if (!size.isValid()) {
        QVERIFY2(fromFile.errorString().contains(QStringLiteral("image")), qPrintable(fromFile.errorString()));
        QVERIFY(fromFile.read().isNull());
        QVERIFY(fromBytes.read().isNull());
    } else if (decoded.isValid()) {
        QCOMPARE(fromFile.read().size(), decoded);
        QCOMPARE(fromBytes.read().size(), decoded);
    }
}

void tst_BoundedImageReader::scaledReadKeepsTheAskedSize()
{
    BoundedImageReader reader(encoded(QSize(40, 20), "PNG"), BoundedImageReader::Pictures);
    QCOMPARE(reader.format(), QByteArray("png"));
    QCOMPARE(reader.read(QSize(10, 5)).size(), QSize(10, 5));
}

void tst_BoundedImageReader::decodedLargerThanItsHeaderIsRefused_data()
{
    QTest::addColumn<QSize>("scaled");
    QTest::newRow("at its size") << QSize();
    QTest::newRow("scaled") << QSize(2, 2);
}

// A decoder that decodes more than its header gave (here one that lies, 64 x 64 for 4 x 4) has
// its picture dropped: the bounds were checked on the header's size.
void tst_BoundedImageReader::decodedLargerThanItsHeaderIsRefused()
{
    QFETCH(QSize, scaled);
    QCoreApplication::addLibraryPath(QStringLiteral(LIAR_PLUGINS));
    BoundedImageReader reader(QByteArrayLiteral("BMLIAR") + QByteArray(64, '\0'), BoundedImageReader::Pictures);
    QCOMPARE(reader.size(), QSize(4, 4));
    QVERIFY(reader.read(scaled).isNull());
}

QTEST_MAIN(tst_BoundedImageReader)
#include "tst_boundedimagereader.moc"
