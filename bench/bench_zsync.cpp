// The zsync control-file writer beside Debian's `zsyncmake -Z` and `sha1sum` on the same file of
// random bytes (200 MB by default). The three run in turn, the order reversed every round, all
// pinned to the same cores; each round gives the writer's wall time as a ratio of sha1sum's and
// its CPU time (user + system, all threads) as a ratio of zsyncmake's. Prints the median and the
// range of every figure over the rounds, and the load average before and after. The file stays
// in the page cache between runs.
//
//   bench_zsync [--megabytes N] [--runs R] [--cores FIRST-LAST]
//
// Without --cores, the last four cores the process may run on.

#include "benchsupport.h"

#include "sync/zsynccontrolfile.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

// Parses the options, pins the process, writes one input file to a temporary directory, then
// measures the writer in-process through runWriter and the two command-line tools as child
// processes through runProgram. Both return a Cost, so the three can be compared field by field.
// Pinning has to come before the first run, because threads and children inherit it only when they
// start. The costs are kept in three parallel vectors indexed by round, from which main derives
// the per-round ratios and the final verdict.
extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

// One run's times. The negative defaults mark failure: a run that fails returns an untouched Cost,
// and main tests wallMs < 0.
struct Cost
{
    double wallMs = -1;
    double cpuMs = -1;
};

// Adds user and system time, seconds and microseconds apart. With 1 s 250000 us user and 0 s 50000
// us system this gives 1000 + 300 = 1300 ms.
double cpuMs(const rusage &usage)
{
    return (double(usage.ru_utime.tv_sec) + double(usage.ru_stime.tv_sec)) * 1e3
        + (double(usage.ru_utime.tv_usec) + double(usage.ru_stime.tv_usec)) / 1e3;
}

bool writeRandomFile(const QString &path, qint64 size)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The fixed seed gives the same bytes on every start, so separate invocations with the same
    // size measure the same input.
    QRandomGenerator generator(2026);
    QByteArray piece(1 << 20, Qt::Uninitialized);
    // The size need not be a multiple of the 1 MiB piece: for 200,000,000 bytes, 190 full pieces
    // are written and the last pass writes only the remaining 770,560.
    for (qint64 written = 0; written < size; written += piece.size()) {
        generator.fillRange(reinterpret_cast<quint32 *>(piece.data()), piece.size() / 4);
        const qint64 n = std::min<qint64>(piece.size(), size - written);
        if (file.write(piece.constData(), n) != n)
            return false;
    }
    return true;
}

// Runs a program with its output thrown away; its wall and CPU time, negative when it failed.
Cost runProgram(const std::vector<std::string> &arguments)
{
    // These pointers refer into the strings of `arguments`, which must stay alive and unchanged
    // until the spawn. The list must end with a null pointer.
    std::vector<char *> argv;
    for (const std::string &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    // The clock starts before the spawn, so the wall time includes creating the process and
    // loading the program, which the in-process writer doesn't pay.
    const auto start = Clock::now();
    pid_t pid = 0;
    // Looks the program up in PATH and hands on this process's environment. Failure comes back as
    // a nonzero return value.
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return {};
    int status = 0;
    rusage usage{};
    // wait4 both reaps the child and reports the usage of that child alone, where RUSAGE_CHILDREN
    // would add up all earlier ones. A signal or a nonzero exit status counts as failure.
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    return {std::chrono::duration<double, std::milli>(Clock::now() - start).count(), cpuMs(usage)};
}

// Measures the writer inside this process. RUSAGE_SELF covers all its threads but counts from
// process start, so the CPU time is the difference of two readings.
Cost runWriter(const QString &input)
{
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    const auto start = Clock::now();
    if (!makeZsyncFile(input, QStringLiteral("archive.tolm/input.tolm"), {"common/input.tolm"}))
        return {};
    const double wall = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    return {wall, cpuMs(after) - cpuMs(before)};
}

// The throughput comes from the median wall time, in decimal megabytes: 200 MB in 100 ms prints as
// 2000.0 MB/s.
void printCosts(const char *name, const std::vector<Cost> &costs, double megabytes)
{
    std::vector<double> wall;
    std::vector<double> cpu;
    for (const Cost &cost : costs) {
        wall.push_back(cost.wallMs);
        cpu.push_back(cost.cpuMs);
    }
    const BenchSupport::Range w = BenchSupport::range(wall);
    const BenchSupport::Range c = BenchSupport::range(cpu);
    printf("  %-22s wall %7.1f ms (%.1f-%.1f) %7.1f MB/s   CPU %7.1f ms (%.1f-%.1f)\n", name, w.median, w.low, w.high,
           megabytes * 1000.0 / w.median, c.median, c.low, c.high);
}

// `goal` is appended straight after the range, so it brings its own leading spaces, or is empty
// for a ratio without a goal.
void printRatio(const char *name, const std::vector<double> &ratios, const char *goal)
{
    const BenchSupport::Range r = BenchSupport::range(ratios);
    printf("  %-40s %.2fx (%.2f-%.2f)%s\n", name, r.median, r.low, r.high, goal);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    qint64 megabytes = 200;
    int runs = 7;
    QString cores;
    const QStringList arguments = app.arguments();
    // Options are read as name and value pairs. An unknown name is skipped along with its value,
    // and a last argument without a partner is ignored.
    for (int i = 1; i + 1 < arguments.size(); i += 2) {
        if (arguments.at(i) == QLatin1String("--megabytes"))
            megabytes = arguments.at(i + 1).toLongLong();
        else if (arguments.at(i) == QLatin1String("--runs"))
            runs = std::max(1, arguments.at(i + 1).toInt());
        else if (arguments.at(i) == QLatin1String("--cores"))
            cores = arguments.at(i + 1);
    }
    if (QStandardPaths::findExecutable(QStringLiteral("zsyncmake")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("sha1sum")).isEmpty()) {
        fprintf(stderr, "bench_zsync: zsyncmake (package zsync) and sha1sum are needed\n");
        return 1;
    }
    // Replaces nothing in `cores`: the returned text names the cores actually obtained, and that
    // is what the report prints.
    const QString pinned = BenchSupport::pinToCores(cores, 4);
    if (pinned.isEmpty()) {
        fprintf(stderr, "bench_zsync: cannot run on cores %s\n", qPrintable(cores));
        return 1;
    }

    // Removes the input and the reference output when main returns, on the error paths too.
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("input.tolm"));
    if (!dir.isValid() || !writeRandomFile(input, megabytes * 1000 * 1000)) {
        fprintf(stderr, "bench_zsync: cannot write the input\n");
        return 1;
    }
    const std::string inputPath = input.toStdString();
    const std::string referencePath = dir.filePath(QStringLiteral("reference.zsync")).toStdString();
    const std::vector<std::string> zsyncmakeCommand = {"zsyncmake", "-Z", "-u", "common/input.tolm", "-o",
                                                       referencePath, inputPath};
    const std::vector<std::string> sha1sumCommand = {"sha1sum", inputPath};

    const QByteArray loadBefore = BenchSupport::loadAverage();
    // One untimed round fills the page cache and the programs' own caches.
    runWriter(input);
    runProgram(zsyncmakeCommand);
    runProgram(sha1sumCommand);

    std::vector<Cost> ours;
    std::vector<Cost> zsyncmake;
    std::vector<Cost> sha1sum;
    for (int run = 0; run < runs; ++run) {
        Cost writer;
        Cost reference;
        Cost sha1;
        // Even rounds start with the writer, odd ones with sha1sum, so neither always gets the
        // earlier slot; zsyncmake stays in the middle. The default 7 rounds give four in one order
        // and three in the other.
        if (run % 2 == 0) {
            writer = runWriter(input);
            reference = runProgram(zsyncmakeCommand);
            sha1 = runProgram(sha1sumCommand);
        } else {
            sha1 = runProgram(sha1sumCommand);
            reference = runProgram(zsyncmakeCommand);
            writer = runWriter(input);
        }
        // One failed run ends the benchmark, which keeps the three vectors equally long and free
        // of negative times.
        if (writer.wallMs < 0 || reference.wallMs < 0 || sha1.wallMs < 0) {
            fprintf(stderr, "bench_zsync: the writer, zsyncmake or sha1sum failed\n");
            return 1;
        }
        ours.push_back(writer);
        zsyncmake.push_back(reference);
        sha1sum.push_back(sha1);
    }
    const QByteArray loadAfter = BenchSupport::loadAverage();

    std::vector<double> wallToSha1;
    std::vector<double> cpuToZsyncmake;
    std::vector<double> wallToZsyncmake;
    // Each ratio pairs runs of the same round, so a slowdown that lasts a whole round largely
    // cancels out. The median of these ratios can differ from the ratio of the medians: writer
    // times 100, 300, 90 against 100, 200, 180 give ratios 1.0, 1.5, 0.5 and a median of 1.0,
    // while the medians alone give 100 / 180 = 0.56.
    for (int run = 0; run < runs; ++run) {
        wallToSha1.push_back(ours[size_t(run)].wallMs / sha1sum[size_t(run)].wallMs);
        cpuToZsyncmake.push_back(ours[size_t(run)].cpuMs / zsyncmake[size_t(run)].cpuMs);
        wallToZsyncmake.push_back(ours[size_t(run)].wallMs / zsyncmake[size_t(run)].wallMs);
    }

    printf("control file of %lld MB of random bytes on cores %s, %d rounds in alternating order\n", megabytes,
           qPrintable(pinned), runs);
    printf("load average before %s, after %s\n", loadBefore.constData(), loadAfter.constData());
    printf("median (range):\n");
    printCosts("writeZsyncControlFile", ours, double(megabytes));
    printCosts("zsyncmake -Z", zsyncmake, double(megabytes));
    printCosts("sha1sum", sha1sum, double(megabytes));
    printf("ratios per round, median (range):\n");
    printRatio("writer wall / sha1sum wall", wallToSha1, "  goal at most 1.0x");
    printRatio("writer CPU / zsyncmake -Z CPU", cpuToZsyncmake, "  goal at most 1.0x");
    printRatio("writer wall / zsyncmake -Z wall", wallToZsyncmake, "");
    // Both goals must hold, and the wall ratio to zsyncmake doesn't count. The comparison uses
    // unrounded values, so a median of 1.004 prints as 1.00x and still misses. The verdict is only
    // printed: the exit status is 0 either way.
    const bool met = BenchSupport::range(wallToSha1).median <= 1.0 && BenchSupport::range(cpuToZsyncmake).median <= 1.0;
    printf("%s\n", met ? "Met." : "Missed.");
    return 0;
}
