// Decodes the largest file of each format the bounded image reader takes, and the JPEGs of the
// most decoding work its scan bounds take, each in a child of its own, and prints the time of the
// check and decode and the child's peak resident memory above what it held before the decode,
// beside the time and peak of `ffmpeg -i FILE -f null -` on the same file. Goals: one decode
// peaks at no more than the reader's byte bound plus 16 MB, and takes at most half a second (the
// readers run on the GUI thread). Build without sanitizers for meaningful figures.

#include "files/boundedimagereader.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr qint64 Margin = 16'000'000;
constexpr qint64 TimeGoalMs = 500;

struct Case
{
    const char *name;
    QSize size;
    const char *format;
    bool progressive;
    // A grey progressive JPEG whose last scan is repeated until it has this many; 0: as written.
    int scans = 0;
};

// At the pixel bound, a progressive JPEG as large as its coefficients leave room for (4:2:0: 4
// bytes a pixel of image and 3 of coefficients), and the most scans the scan bounds take: 40 over
// 5120 x 5000 (16 times the pixel bound in samples) and 100 of a small picture.
const Case Cases[] = {
    {"PNG, 8000 x 8000 RGBA", QSize(8000, 8000), "png", false},
    {"JPEG, 8000 x 8000 baseline", QSize(8000, 8000), "jpeg", false},
    {"JPEG, 6000 x 6000 progressive", QSize(6000, 6000), "jpeg", true},
    {"BMP, 8000 x 8000", QSize(8000, 8000), "bmp", false},
    {"JPEG, 5120 x 5000 grey, 40 scans", QSize(5120, 5000), "jpeg", true, 40},
    {"JPEG, 64 x 64 grey, 100 scans", QSize(64, 64), "jpeg", true, 100},
};

bool write(const QString &path, const Case &c)
{
    QImage image(c.size, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = qRgba(x & 255, y & 255, (x ^ y) & 255, 200 + (x & 31));
    }
    if (c.scans > 0) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, c.format);
        writer.setProgressiveScanWrite(true);
        writer.setQuality(80);
        if (!writer.write(image.convertToFormat(QImage::Format_Grayscale8)))
            return false;
        const int last = bytes.lastIndexOf("\xff\xda");
        const int end = bytes.lastIndexOf("\xff\xd9");
        const int written = bytes.count("\xff\xda");
        if (last < 0 || end < last || written > c.scans)
            return false;
        QFile file(path);
        return file.open(QIODevice::WriteOnly)
               && file.write(bytes.left(end) + bytes.mid(last, end - last).repeated(c.scans - written) + bytes.mid(end))
                      > 0;
    }
    QImageWriter writer(path, c.format);
    writer.setProgressiveScanWrite(c.progressive);
    writer.setQuality(80);
    return writer.write(qstrcmp(c.format, "png") == 0 ? image : image.convertToFormat(QImage::Format_RGB32));
}

qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    return statm.readAll().split(' ').value(1).toLongLong() * sysconf(_SC_PAGESIZE);
}

struct Decode
{
    // Above the resident memory before it, in bytes; -1 when refused or failed.
    qint64 peak = -1;
    // The check of the bounds and the decode.
    double milliseconds = -1;
};

Decode decode(const QString &path, const QString &warmUp)
{
    int pipe[2];
    if (::pipe(pipe) != 0)
        return Decode();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipe[0]);
        // The format's plugin and the reader's own first allocations are not the decode's.
        BoundedImageReader(warmUp, BoundedImageReader::Pictures).read();
        const qint64 before = residentBytes();
        rusage usage{};
        QElapsedTimer timer;
        timer.start();
        BoundedImageReader reader(path, BoundedImageReader::Pictures);
        const QImage image = reader.read();
        const double milliseconds = double(timer.nsecsElapsed()) / 1e6;
        ::getrusage(RUSAGE_SELF, &usage);
        const qint64 peak = std::max<qint64>(0, qint64(usage.ru_maxrss) * 1024 - before);
        const Decode done{image.isNull() ? -1 : peak, milliseconds};
        if (::write(pipe[1], &done, sizeof done) != sizeof done)
            ::_exit(1);
        ::_exit(0);
    }
    ::close(pipe[1]);
    Decode done;
    if (pid < 0 || ::read(pipe[0], &done, sizeof done) != sizeof done)
        done = Decode();
    ::close(pipe[0]);
    if (pid > 0)
        ::waitpid(pid, nullptr, 0);
    return done;
}

// ffmpeg's peak resident memory and wall time (its start included) decoding the file; -1 when it
// did not run.
Decode ffmpegDecode(const QString &path)
{
    const QByteArray file = QFile::encodeName(path);
    QElapsedTimer timer;
    timer.start();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execlp("ffmpeg", "ffmpeg", "-v", "fatal", "-nostdin", "-i", file.constData(), "-f", "null", "-",
                 static_cast<char *>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return Decode();
    return Decode{qint64(usage.ru_maxrss) * 1024, double(timer.nsecsElapsed()) / 1e6};
}

double megabytes(qint64 bytes)
{
    return double(bytes) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    const qint64 goal = BoundedImageReader::MaximumBytes + Margin;
    std::printf("goals: a decode peaks at most at %.0f MB (byte bound %.0f MB + %.0f MB) and takes at most %lld ms\n",
                megabytes(goal), megabytes(BoundedImageReader::MaximumBytes), megabytes(Margin),
                static_cast<long long>(TimeGoalMs));
    bool met = true;
    for (const Case &c : Cases) {
        const QString path = dir.filePath(QStringLiteral("worst.") + QLatin1String(c.format));
        const QString small = dir.filePath(QStringLiteral("small.") + QLatin1String(c.format));
        if (!write(path, c) || !write(small, Case{c.name, QSize(16, 16), c.format, c.progressive, c.scans})) {
            std::printf("%s: cannot be written\n", c.name);
            return 1;
        }
        if (!BoundedImageReader(path, BoundedImageReader::Pictures).size().isValid()) {
            std::printf("%s: refused by the reader, so not the largest it takes\n", c.name);
            return 1;
        }
        const Decode ours = decode(path, small);
        const Decode ffmpeg = ffmpegDecode(path);
        const bool peakMet = ours.peak >= 0 && ours.peak <= goal;
        const bool timeMet = ours.milliseconds >= 0 && ours.milliseconds <= TimeGoalMs;
        met = met && peakMet && timeMet;
        std::printf("%-34s file %7.1f MB  decode %6.0f ms, peak %6.1f MB  ffmpeg %6.0f ms, peak %6.1f MB%s%s\n", c.name,
                    megabytes(QFileInfo(path).size()), ours.milliseconds, megabytes(ours.peak), ffmpeg.milliseconds,
                    megabytes(ffmpeg.peak), timeMet ? "" : "  (time missed)", peakMet ? "" : "  (peak missed)");
        QFile::remove(path);
    }
    std::printf("%s\n", met ? "Met." : "Not met.");
    return met ? 0 : 2;
}
