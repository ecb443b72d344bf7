// Hostile image files through every reader of outside images the program has: the panorama
// background's size, the plan scene, the override page's background, the playlist button image
// and the clip thumbnail. Each file runs in a forked child whose address space is capped a little
// above the bounded reader's byte bound, so a decoder that allocates past it kills the child and
// fails the row; an inotify watch shows that no reader opens the file an image names.

#include "commands/panoramaoperations.h"
#include "files/boundedimagereader.h"
#include "gui_kit/planscene.h"
#include "media/mediacliplibrarymodel.h"
#include "playlists/overridebackgroundimageprovider.h"
#include "playlists/playlistimageprovider.h"

#include "filetesthelpers.h"
#include "forkedchild.h"
#include "hostileimages.h"
#include "peakmemory.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

using namespace HostileImages;

class tst_HostileImages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void watchSeesAnOpen();
    void everyReader_data();
    void everyReader();
    void scaledReadsStayWithinTheBound_data();
    void scaledReadsStayWithinTheBound();
    void widePicturesScaleWithinTheBound_data();
    void widePicturesScaleWithinTheBound();

private:
    QString namedPath() const { return m_dir->filePath(QStringLiteral("named.png")); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

namespace {

// Room above the byte bound for the readers' own small copies and the libraries they load.
constexpr qint64 Headroom = 64'000'000;

const QStringList Readers{QStringLiteral("background"), QStringLiteral("plan"), QStringLiteral("override background"),
                          QStringLiteral("button image"), QStringLiteral("thumbnail")};

QByteArray encoded(const QSize &size, const char *format, bool progressive = false)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(qRgb(30, 160, 90));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setProgressiveScanWrite(progressive);
    writer.write(image);
    return bytes;
}

qint64 addressSpace()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmSize:"))
            return line.mid(7).trimmed().split(' ').first().toLongLong() * 1024;
    return -1;
}

// A size line of /proc/self/status, in bytes; -1 without it.
qint64 statusBytes(const char *name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(name))
            return line.mid(int(qstrlen(name))).trimmed().split(' ').first().toLongLong() * 1024;
    return -1;
}

QString sizeText(const QSize &size)
{
    return size.isValid() && !size.isEmpty() ? QStringLiteral("%1x%2").arg(size.width()).arg(size.height())
                                             : QStringLiteral("none");
}

// One line per reader, then the bounded reader's refusal; run inside the capped child.
QByteArray readEverywhere(const QString &path)
{
    QStringList lines;
    lines << sizeText(PanoramaOperations::backgroundImageSize(path));
    {
        PlanScene scene;
        scene.setSceneRect(0, 0, 100, 100);
        scene.setBackgroundImage(path);
        lines << sizeText(scene.backgroundPixmap().size());
    }
    {
        OverrideBackgroundImageProvider provider;
        QSize size;
        const QString id = QString::fromLatin1(QUrl::toPercentEncoding(path));
        lines << sizeText(provider.requestImage(id, &size, QSize()).size());
    }
    {
        PlaylistImageProvider provider;
        QSize size;
        lines << sizeText(provider.requestPixmap(QStringLiteral("not_checked") + path, &size, QSize()).size());
    }
    lines << sizeText(MediaClipLibraryModel::readThumbnail(path).size());
    lines << BoundedImageReader(path, BoundedImageReader::Pictures).errorString();
    return lines.join(QLatin1Char('\n')).toUtf8();
}

} // namespace

void tst_HostileImages::initTestCase()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // What an image names: a picture any reader that follows the name would open.
    QVERIFY(QImage(8, 8, QImage::Format_RGB32).save(namedPath(), "PNG"));
}

// The inotify watch the table relies on reports a plain open of the file.
void tst_HostileImages::watchSeesAnOpen()
{
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    QVERIFY(watch >= 0);
    QVERIFY(::inotify_add_watch(watch, QFile::encodeName(namedPath()).constData(), IN_OPEN | IN_ACCESS) >= 0);
    QFile file(namedPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    char event[4096];
    QVERIFY(::read(watch, event, sizeof event) > 0);
    ::close(watch);
}

void tst_HostileImages::everyReader_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("refusal"); // a part of the refusal; empty when every reader decodes it
    QTest::addColumn<QSize>("decoded");
    QTest::addColumn<bool>("png"); // the thumbnail reader takes only PNG
    const QSize none;

    QTest::newRow("PNG") << encoded(QSize(40, 30), "PNG") << QString() << QSize(40, 30) << true;
    QTest::newRow("JPEG") << encoded(QSize(40, 30), "JPEG") << QString() << QSize(40, 30) << false;
    QTest::newRow("progressive JPEG") << encoded(QSize(600, 400), "JPEG", true) << QString() << QSize(600, 400)
                                      << false;
    QTest::newRow("BMP") << encoded(QSize(40, 30), "BMP") << QString() << QSize(40, 30) << false;
    QTest::newRow("ICO holding a PNG of 30000 x 30000") << icoWithPng(QSize(30000, 30000)) << "ICO" << none << false;
    QTest::newRow("ICO entry claiming 0xFFFFFFFF bytes") << icoClaiming(0xffffffffu) << "ICO" << none << false;
    QTest::newRow("SVG drawing another file") << svgNaming(namedPath()) << "SVG" << none << false;
    QTest::newRow("SVG drawing another file by URL")
        << svgNaming(QUrl::fromLocalFile(namedPath()).toString()) << "SVG" << none << false;
    QTest::newRow("SVGZ of 200000 rectangles") << svgzBomb(200'000) << "gzip" << none << false;
    QTest::newRow("GIF of a 0 x 0 screen and an 8000 x 8000 frame") << gif(QSize(0, 0), QSize(8000, 8000)) << "GIF"
                                                                    << none << false;
    QTest::newRow("XBM of 8000 x 8000") << xbm(QSize(8000, 8000)) << "XBM" << none << false;
    QTest::newRow("progressive JPEG of 8000 x 8000") << progressiveJpeg(QSize(8000, 8000)) << "8000 x 8000" << none
                                                     << false;
    QTest::newRow("progressive JPEG of 1000 scans") << manyScanJpeg(QSize(6400, 6400), 1000) << "more than 100 scans"
                                                    << none << false;
    QTest::newRow("progressive JPEG of 11800 scans") << manyScanJpeg(QSize(6400, 6400), 11'800) << "more than 100 scans"
                                                     << none << false;
    QTest::newRow("progressive JPEG of 1000 scans after 100,001 empty segments")
        << behindEmptySegments(manyScanJpeg(QSize(6400, 6400), 1000), 100'001) << "more than 100000 segments" << none
        << false;
    QTest::newRow("progressive JPEG of 60 scans at 6400 x 6400") << manyScanJpeg(QSize(6400, 6400), 60)
                                                                 << "60 scans, too many to decode at 6400 x 6400"
                                                                 << none << false;
    QTest::newRow("progressive JPEG of 60 scans at 64 x 64") << manyScanJpeg(QSize(64, 64), 60) << QString()
                                                             << QSize(64, 64) << false;
    QTest::newRow("PNG of 40000 x 2") << pngHeader(QSize(40000, 2)) << "40000 x 2" << none << false;
    QTest::newRow("PNG with 999 zTXt chunks of 7.9 MB inflated") << pngWithText(999, 7'900'000) << QString()
                                                                 << QSize(16, 16) << true;
    QTest::newRow("PNG with an iCCP of 7.9 MB inflated") << pngWithProfile(7'900'000) << QString() << QSize(16, 16)
                                                         << true;
    QTest::newRow("TIFF of 30000 x 30000") << tiff(QSize(30000, 30000)) << "TIFF" << none << false;
    QTest::newRow("WebP of 16000 x 16000") << webp(QSize(16000, 16000)) << "WebP" << none << false;
}

void tst_HostileImages::everyReader()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, refusal);
    QFETCH(QSize, decoded);
    QFETCH(bool, png);
    QVERIFY(!bytes.isEmpty());
    // Named as a picture the user would choose: the format must come from the content.
    const QString path = m_dir->filePath(QStringLiteral("picture.png"));
    FileTest::writeFile(path, bytes);

    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    QVERIFY(watch >= 0);
    QVERIFY(::inotify_add_watch(watch, QFile::encodeName(namedPath()).constData(), IN_OPEN | IN_ACCESS) >= 0);
    int pipe[2];
    QCOMPARE(::pipe(pipe), 0);
    const int status = ForkedChild::status([&] {
        ::close(pipe[0]);
        const qint64 now = addressSpace();
        const rlimit cap{rlim_t(now + BoundedImageReader::MaximumBytes + Headroom),
                         rlim_t(now + BoundedImageReader::MaximumBytes + Headroom)};
        if (now < 0 || ::setrlimit(RLIMIT_AS, &cap) != 0)
            ::_exit(3);
        // A decoder that never ends fails the row instead of the whole run.
        ::alarm(60);
        const QByteArray result = readEverywhere(path);
        if (::write(pipe[1], result.constData(), size_t(result.size())) != result.size())
            ::_exit(4);
        ::_exit(0);
    });
    ::close(pipe[1]);
    QByteArray output;
    char chunk[4096];
    for (ssize_t n; (n = ::read(pipe[0], chunk, sizeof chunk)) > 0;)
        output.append(chunk, int(n));
    ::close(pipe[0]);
    char event[4096];
    const bool namedWasRead = ::read(watch, event, sizeof event) > 0;
    ::close(watch);

    QVERIFY2(WIFEXITED(status) && WEXITSTATUS(status) == 0,
             qPrintable(QStringLiteral("the capped reader died (status %1)").arg(status)));
    QVERIFY(!namedWasRead);
    const QStringList lines = QString::fromUtf8(output).split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), Readers.size() + 1);
    for (int i = 0; i < Readers.size(); ++i) {
        const bool reads = refusal.isEmpty() && (png || Readers.at(i) != QStringLiteral("thumbnail"));
        QVERIFY2(lines.at(i) == sizeText(reads ? decoded : QSize()),
                 qPrintable(QStringLiteral("%1: %2").arg(Readers.at(i), lines.at(i))));
    }
    const QString error = lines.last();
    if (refusal.isEmpty()) {
        QCOMPARE(error, QString());
    } else {
        QVERIFY2(error.contains(refusal) && error.contains(QStringLiteral("picture.png")), qPrintable(error));
    }
}

void tst_HostileImages::scaledReadsStayWithinTheBound_data()
{
    QTest::addColumn<bool>("checked");
    QTest::newRow("selected") << true;
    QTest::newRow("not selected") << false;
}

// A palette picture of 8000 x 8000 in 64 bytes, within the byte bound as decoded, read as the
// override page's buttons read it, at the size shown: no full-size 32-bit copy is made beside the
// decoded picture, so the reader's peak stays within the bound.
void tst_HostileImages::scaledReadsStayWithinTheBound()
{
    QFETCH(bool, checked);
    const QString path = m_dir->filePath(QStringLiteral("palette.bmp"));
    FileTest::writeFile(path, runLengthBmp(QSize(8000, 8000)));
    const int status = ForkedChild::status([&] {
        // The peak of memory in use from here on, as the kernel counts it.
        QFile reset(QStringLiteral("/proc/self/clear_refs"));
        if (!reset.open(QIODevice::WriteOnly) || reset.write("5") != 1)
            ::_exit(3);
        reset.close();
        const qint64 before = statusBytes("VmRSS:");
        ::alarm(60);
        PlaylistImageProvider provider;
        QSize size;
        const QPixmap button = provider.requestPixmap((checked ? QStringLiteral("checked") : QStringLiteral("not_checked")) + path,
                                                      &size, QSize(120, 80));
        const bool read = button.size() == QSize(120, 80) && size == QSize(8000, 8000);
        const qint64 peak = statusBytes("VmHWM:") - before;
        ::_exit(!read ? 5 : before < 0 || peak > BoundedImageReader::MaximumBytes + Headroom ? 6 : 0);
    });
    QVERIFY2(WIFEXITED(status) && WEXITSTATUS(status) == 0,
             qPrintable(QStringLiteral("the reader died, read wrong or peaked past the bound (status %1)").arg(status)));
}

void tst_HostileImages::widePicturesScaleWithinTheBound_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reader");
    QTest::addColumn<QSize>("shown");
    QTest::addColumn<QRgb>("colour");
    // Each as large as the byte bound lets it decode: 8 bytes a pixel at 16 bits a channel.
    const QSize wide(5600, 5600);
    const QSize palette(7900, 7900);
    const QByteArray rgba16 = QByteArray::fromHex("8000" "4000" "c000" "8000");
    const QString plan = QStringLiteral("plan");
    QTest::newRow("plan: 16-bit RGBA") << solidPng(wide, 16, 6, rgba16, false) << plan << QSize(2800, 2800)
                                       << qRgba(128, 64, 192, 128);
    QTest::newRow("plan: 16-bit RGB") << solidPng(wide, 16, 2, QByteArray::fromHex("8000" "4000" "c000"), false) << plan
                                      << QSize(2800, 2800) << qRgb(128, 64, 192);
    QTest::newRow("plan: 16-bit grey and alpha") << solidPng(wide, 16, 4, QByteArray::fromHex("8000" "c000"), false)
                                                 << plan << QSize(2800, 2800) << qRgba(128, 128, 128, 192);
    QTest::newRow("plan: 16-bit RGBA, interlaced") << solidPng(wide, 16, 6, rgba16, true) << plan << QSize(2800, 2800)
                                                   << qRgba(128, 64, 192, 128);
    QTest::newRow("plan: 8-bit RGBA, interlaced") << solidPng(palette, 8, 6, QByteArray::fromHex("8040c080"), true) << plan
                                                  << QSize(3950, 3950) << qRgba(128, 64, 192, 128);
    QTest::newRow("plan: palette") << solidPng(palette, 8, 3, QByteArray::fromHex("01"), false,
                                               QByteArray::fromHex("000000" "8040c0"))
                                   << plan << QSize(3950, 3950) << qRgb(128, 64, 192);
    QTest::newRow("plan: grey") << solidPng(palette, 8, 0, QByteArray::fromHex("80"), false) << plan
                                << QSize(3950, 3950) << qRgb(128, 128, 128);
    QTest::newRow("override background: 16-bit RGBA") << solidPng(wide, 16, 6, rgba16, false)
                                                       << QStringLiteral("override background") << QSize(1280, 720)
                                                       << qRgba(128, 64, 192, 128);
    QTest::newRow("button image: 16-bit RGBA") << solidPng(wide, 16, 6, rgba16, false) << QStringLiteral("button image")
                                               << QSize(120, 80) << qRgba(128, 64, 192, 128);
}

namespace {

// The child's side of the table below, in a fresh process of this program: a forked child of a
// process with threads gets no allocation hooks under ThreadSanitizer. Prints the size read, the
// middle pixel as ARGB and the peak; the exit code says what failed.
int readCountingPeak(const QString &reader, const QString &path, const QSize &shown)
{
    if (!PeakMemory::start())
        return 3;
    QImage image;
    if (reader == QStringLiteral("plan")) {
        PlanScene scene;
        scene.setSceneRect(0, 0, 100, 100);
        scene.setBackgroundImage(path);
        image = scene.backgroundPixmap().toImage();
    } else if (reader == QStringLiteral("override background")) {
        OverrideBackgroundImageProvider provider;
        QSize size;
        image = provider.requestImage(QString::fromLatin1(QUrl::toPercentEncoding(path)), &size, shown);
    } else {
        PlaylistImageProvider provider;
        QSize size;
        image = provider.requestPixmap(QStringLiteral("not_checked") + path, &size, shown).toImage();
    }
    const qint64 peak = PeakMemory::peak();
    const QImage plain = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb middle = plain.isNull() ? 0 : plain.pixel(plain.width() / 2, plain.height() / 2);
    std::printf("%s %08x %lld\n", qPrintable(sizeText(image.size())), middle, static_cast<long long>(peak));
    std::fflush(stdout);
    // Ends before Qt's threads do, whose teardown would run the hooks after the sanitizer's end.
    ::_exit(0);
}

} // namespace

// PNGs that Qt's PNG reader decodes whole even when asked for a smaller picture (16 bits a
// channel, interlaced, palette, grey), each decoding to about the byte bound, read as the plan,
// the override page and its buttons read them: the picture is scaled with no full-size copy
// beside it, in the colour it has.
void tst_HostileImages::widePicturesScaleWithinTheBound()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reader);
    QFETCH(QSize, shown);
    QFETCH(QRgb, colour);
    QVERIFY(!bytes.isEmpty());
    const QString path = m_dir->filePath(QStringLiteral("wide.png"));
    FileTest::writeFile(path, bytes);
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--read-counting-peak"), reader, path, QString::number(shown.width()),
                 QString::number(shown.height())});
    QVERIFY2(child.waitForFinished(60'000), "the reading child did not end within 60 s");
    const QByteArray output = child.readAllStandardOutput().trimmed();
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
             qPrintable(QStringLiteral("the reader died or could not count (exit %1): %2")
                            .arg(child.exitCode())
                            .arg(QString::fromLocal8Bit(child.readAllStandardError().right(2000)))));
    const QList<QByteArray> parts = output.split(' ');
    QCOMPARE(parts.size(), 3);
    QCOMPARE(QString::fromLatin1(parts[0]), sizeText(shown));
    const QRgb read = parts[1].toUInt(nullptr, 16);
    const auto near = [](int a, int b) { return std::abs(a - b) <= 2; };
    QVERIFY2(near(qRed(read), qRed(colour)) && near(qGreen(read), qGreen(colour)) && near(qBlue(read), qBlue(colour))
                 && near(qAlpha(read), qAlpha(colour)),
             parts[1].constData());
    const qint64 peak = parts[2].toLongLong();
    QVERIFY2(peak > 0 && peak <= BoundedImageReader::MaximumBytes + Headroom,
             qPrintable(QStringLiteral("peaked at %1 MB").arg(double(peak) / 1e6, 0, 'f', 1)));
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc == 6 && qstrcmp(argv[1], "--read-counting-peak") == 0)
        return readCountingPeak(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                                QSize(QByteArray(argv[4]).toInt(), QByteArray(argv[5]).toInt()));
    app.setAttribute(Qt::AA_Use96Dpi, true);
    tst_HostileImages test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_hostileimages.moc"
