// The zsync control-file writer beside Debian's `zsyncmake -Z` and `sha1sum` on the same file of
// random bytes (200 MB by default), each run five times in turn; prints the medians and the
// writer's time as a ratio of each. The file stays in the page cache between runs.
//
//   bench_zsync [--megabytes N] [--runs R]

#include "network/sync/zsynccontrolfile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

bool writeRandomFile(const QString &path, qint64 size)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QRandomGenerator generator(2026);
    QByteArray piece(1 << 20, Qt::Uninitialized);
    for (qint64 written = 0; written < size; written += piece.size()) {
        generator.fillRange(reinterpret_cast<quint32 *>(piece.data()), piece.size() / 4);
        const qint64 n = std::min<qint64>(piece.size(), size - written);
        if (file.write(piece.constData(), n) != n)
            return false;
    }
    return true;
}

// Milliseconds, or a negative number when the program failed.
double timeProgram(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return -1;
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    qint64 megabytes = 200;
    int runs = 5;
    const QStringList arguments = app.arguments();
    for (int i = 1; i + 1 < arguments.size(); i += 2) {
        if (arguments.at(i) == QLatin1String("--megabytes"))
            megabytes = arguments.at(i + 1).toLongLong();
        else if (arguments.at(i) == QLatin1String("--runs"))
            runs = std::max(1, arguments.at(i + 1).toInt());
    }
    if (QStandardPaths::findExecutable(QStringLiteral("zsyncmake")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("sha1sum")).isEmpty()) {
        fprintf(stderr, "bench_zsync: zsyncmake (package zsync) and sha1sum are needed\n");
        return 1;
    }

    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("input.tolm"));
    if (!dir.isValid() || !writeRandomFile(input, megabytes * 1000 * 1000)) {
        fprintf(stderr, "bench_zsync: cannot write the input\n");
        return 1;
    }

    std::vector<double> ours;
    std::vector<double> zsyncmake;
    std::vector<double> sha1sum;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        if (!makeZsyncFile(input, QStringLiteral("archive.tolm/input.tolm"), {"common/input.tolm"})) {
            fprintf(stderr, "bench_zsync: the writer failed\n");
            return 1;
        }
        ours.push_back(double(timer.nsecsElapsed()) / 1e6);
        zsyncmake.push_back(timeProgram(QStringLiteral("zsyncmake"),
                                        {QStringLiteral("-Z"), QStringLiteral("-u"), QStringLiteral("common/input.tolm"),
                                         QStringLiteral("-o"), dir.filePath(QStringLiteral("reference.zsync")), input}));
        sha1sum.push_back(timeProgram(QStringLiteral("sha1sum"), {input}));
        if (zsyncmake.back() < 0 || sha1sum.back() < 0) {
            fprintf(stderr, "bench_zsync: zsyncmake or sha1sum failed\n");
            return 1;
        }
    }

    const double ourMedian = median(ours);
    const double zsyncmakeMedian = median(zsyncmake);
    const double sha1Median = median(sha1sum);
    printf("control file of %lld MB of random bytes, median of %d runs\n", megabytes, runs);
    printf("  writeZsyncControlFile %8.1f ms  %7.1f MB/s\n", ourMedian, double(megabytes) * 1000.0 / ourMedian);
    printf("  zsyncmake -Z          %8.1f ms  %7.1f MB/s\n", zsyncmakeMedian, double(megabytes) * 1000.0 / zsyncmakeMedian);
    printf("  sha1sum               %8.1f ms  %7.1f MB/s\n", sha1Median, double(megabytes) * 1000.0 / sha1Median);
    printf("  writer / zsyncmake %.2fx (goal at most 1.0x), writer / sha1sum %.2fx (goal at most 1.2x)\n",
           ourMedian / zsyncmakeMedian, ourMedian / sha1Median);
    return 0;
}
