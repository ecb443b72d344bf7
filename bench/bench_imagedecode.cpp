// Decodes the largest file of each format the bounded image reader takes, each in a child of its
// own, and prints the child's peak resident memory above what it held before the decode, beside
// the peak of `ffmpeg -i FILE -f null -` on the same file. Goal: one decode peaks at no more than
// the reader's byte bound plus 16 MB. Build without sanitizers for meaningful figures.

#include "files/boundedimagereader.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>

#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr qint64 Margin = 16'000'000;

struct Case
{
    const char *name;
    QSize size;
    const char *format;
    bool progressive;
};

// At the pixel bound, and a progressive JPEG as large as its coefficients leave room for
// (4:2:0: 4 bytes a pixel of image and 3 of coefficients).
const Case Cases[] = {
    {"PNG, 8000 x 8000 RGBA", QSize(8000, 8000), "png", false},
    {"JPEG, 8000 x 8000 baseline", QSize(8000, 8000), "jpeg", false},
    {"JPEG, 6000 x 6000 progressive", QSize(6000, 6000), "jpeg", true},
    {"BMP, 8000 x 8000", QSize(8000, 8000), "bmp", false},
};

bool write(const QString &path, const Case &c)
{
    QImage image(c.size, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = qRgba(x & 255, y & 255, (x ^ y) & 255, 200 + (x & 31));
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

// The decode's peak above the resident memory before it, in bytes; -1 when refused or failed.
qint64 decodePeak(const QString &path, const QString &warmUp)
{
    int pipe[2];
    if (::pipe(pipe) != 0)
        return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipe[0]);
        // The format's plugin and the reader's own first allocations are not the decode's.
        BoundedImageReader(warmUp, BoundedImageReader::Pictures).read();
        const qint64 before = residentBytes();
        rusage usage{};
        BoundedImageReader reader(path, BoundedImageReader::Pictures);
        const QImage image = reader.read();
        ::getrusage(RUSAGE_SELF, &usage);
        const qint64 peak = image.isNull() ? -1 : qint64(usage.ru_maxrss) * 1024 - before;
        if (::write(pipe[1], &peak, sizeof peak) != sizeof peak)
            ::_exit(1);
        ::_exit(0);
    }
    ::close(pipe[1]);
    qint64 peak = -1;
    if (pid < 0 || ::read(pipe[0], &peak, sizeof peak) != sizeof peak)
        peak = -1;
    ::close(pipe[0]);
    if (pid > 0)
        ::waitpid(pid, nullptr, 0);
    return peak;
}

// ffmpeg's peak resident memory decoding the file, in bytes; -1 when it did not run.
qint64 ffmpegPeak(const QString &path)
{
    const QByteArray file = QFile::encodeName(path);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execlp("ffmpeg", "ffmpeg", "-v", "error", "-nostdin", "-i", file.constData(), "-f", "null", "-",
                 static_cast<char *>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return qint64(usage.ru_maxrss) * 1024;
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
    std::printf("goal: a decode peaks at most at %.0f MB (byte bound %.0f MB + %.0f MB)\n", megabytes(goal),
                megabytes(BoundedImageReader::MaximumBytes), megabytes(Margin));
    bool met = true;
    for (const Case &c : Cases) {
        const QString path = dir.filePath(QStringLiteral("worst.") + QLatin1String(c.format));
        const QString small = dir.filePath(QStringLiteral("small.") + QLatin1String(c.format));
        if (!write(path, c) || !write(small, Case{c.name, QSize(16, 16), c.format, c.progressive})) {
            std::printf("%s: cannot be written\n", c.name);
            return 1;
        }
        if (!BoundedImageReader(path, BoundedImageReader::Pictures).size().isValid()) {
            std::printf("%s: refused by the reader, so not the largest it takes\n", c.name);
            return 1;
        }
        const qint64 peak = decodePeak(path, small);
        const qint64 ffmpeg = ffmpegPeak(path);
        met = met && peak >= 0 && peak <= goal;
        std::printf("%-32s file %7.1f MB  decode peak %6.1f MB  ffmpeg peak %6.1f MB\n", c.name,
                    megabytes(QFileInfo(path).size()), megabytes(peak), megabytes(ffmpeg));
        QFile::remove(path);
    }
    std::printf("%s\n", met ? "Met." : "Not met.");
    return met ? 0 : 2;
}
