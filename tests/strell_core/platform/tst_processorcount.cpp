// The processors the program may use: the affinity mask of the calling thread, set for real, and
// the CPU limits of control groups, read from a tree of the kernel's files made by the test.

#include "platform/processorcount.h"

#include "filetesthelpers.h"

#include <QDir>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <sched.h>

#include <vector>

// The parsing of one text, the walk over a folder tree and the real mask of the thread are tested
// apart. In the first two a result of 0 means "no usable limit" and is not a count of processors.
class tst_ProcessorCount : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cpuMaxTexts_data();
    void cpuMaxTexts();
    void tightestLimitOfTheGroupAndItsParents_data();
    void tightestLimitOfTheGroupAndItsParents();
    void affinityMaskIsFollowed_data();
    void affinityMaskIsFollowed();
    void neverMoreThanTheMachineNorFewerThanOne();
};

void tst_ProcessorCount::cpuMaxTexts_data()
{
    // The result is quota divided by period, rounded up: 150000 / 100000 is 1.5 and gives 2. Text
    // that cannot be read as two usable numbers gives 0, just as "max" does.
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("processors");
    QTest::newRow("no limit") << QByteArray("max 100000\n") << 0;
    QTest::newRow("one processor") << QByteArray("100000 100000\n") << 1;
    QTest::newRow("half a processor rounds up") << QByteArray("50000 100000\n") << 1;
    QTest::newRow("one and a half round up") << QByteArray("150000 100000\n") << 2;
    // Only the ratio counts, 40000 / 10000 = 4, and the text may end without a newline.
    QTest::newRow("four, another period") << QByteArray("40000 10000") << 4;
    QTest::newRow("empty") << QByteArray() << 0;
    QTest::newRow("quota alone") << QByteArray("100000") << 0;
    QTest::newRow("not a number") << QByteArray("lots 100000") << 0;
    // A period of zero must be caught before the division.
    QTest::newRow("no period") << QByteArray("100000 0") << 0;
    QTest::newRow("negative quota") << QByteArray("-1 100000") << 0;
}

void tst_ProcessorCount::cpuMaxTexts()
{
    QFETCH(QByteArray, text);
    QFETCH(int, processors);
    QCOMPARE(Platform::processorsOfCpuMax(text), processors);
}

void tst_ProcessorCount::tightestLimitOfTheGroupAndItsParents_data()
{
    // Files below the root as "group/file" => content; the group asked for is "a/b".
    using Files = QList<QPair<QString, QByteArray>>;
    QTest::addColumn<Files>("files");
    QTest::addColumn<int>("processors");
    QTest::newRow("no limit anywhere")
        << Files{{"cpu.max", "max 100000"}, {"a/cpu.max", "max 100000"}, {"a/b/cpu.max", "max 100000"}} << 0;
    QTest::newRow("the group's own") << Files{{"a/b/cpu.max", "300000 100000"}} << 3;
    // The smallest limit on the way up wins: 2 from the parent against 6 from the group itself.
    // The next row swaps the two, so neither "nearest" nor "topmost" would pass both.
    QTest::newRow("a parent's, tighter") << Files{{"a/cpu.max", "200000 100000"}, {"a/b/cpu.max", "600000 100000"}}
                                         << 2;
    QTest::newRow("the group's, tighter") << Files{{"a/cpu.max", "600000 100000"}, {"a/b/cpu.max", "200000 100000"}}
                                          << 2;
    QTest::newRow("the root's") << Files{{"cpu.max", "100000 100000"}} << 1;
    // This file lands beside the root folder, so a walk that climbs one step too far would return
    // 1.
    QTest::newRow("above the root is not read") << Files{{"../cpu.max", "100000 100000"}} << 0;
    // Version 1 keeps quota and period in two files: 250000 / 100000 is 2.5 and gives 3.
    QTest::newRow("version 1 quota") << Files{{"a/cpu.cfs_quota_us", "250000\n"}, {"a/cpu.cfs_period_us", "100000\n"}}
                                     << 3;
    QTest::newRow("version 1 without quota")
        << Files{{"a/b/cpu.cfs_quota_us", "-1\n"}, {"a/b/cpu.cfs_period_us", "100000\n"}} << 0;
    QTest::newRow("version 1 quota without period") << Files{{"a/cpu.cfs_quota_us", "250000\n"}} << 0;
}

void tst_ProcessorCount::tightestLimitOfTheGroupAndItsParents()
{
    using Files = QList<QPair<QString, QByteArray>>;
    // QFETCH compares types, so this alias must stay the same as the one in the data function.
    QFETCH(Files, files);
    QFETCH(int, processors);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // One level below the temporary folder, so that a row's "../cpu.max" still lies inside it and
    // is removed with it.
    const QString root = dir.filePath(QStringLiteral("hierarchy"));
    QVERIFY(QDir().mkpath(root + QStringLiteral("/a/b")));
    for (const auto &[name, content] : files)
        FileTest::writeFile(root + QLatin1Char('/') + name, content);
    QCOMPARE(Platform::cgroupProcessorLimit(root, root + QStringLiteral("/a/b")), processors);
    // A folder outside the root is no group of it.
    QCOMPARE(Platform::cgroupProcessorLimit(root + QStringLiteral("/a/b"), dir.path()), 0);
}

namespace {

// Numbers of the processors in the calling thread's mask, in ascending order. The list is empty if
// the mask cannot be read, and affinityMaskIsFollowed() then skips its rows.
std::vector<int> allowedProcessors()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    std::vector<int> allowed;
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
            if (CPU_ISSET(cpu, &set))
                allowed.push_back(cpu);
        }
    }
    return allowed;
}

} // namespace

void tst_ProcessorCount::affinityMaskIsFollowed_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("one") << 1;
    QTest::newRow("two") << 2;
    QTest::newRow("three") << 3;
}

// As taskset pins a program: the count is the mask's, whatever the machine has.
void tst_ProcessorCount::affinityMaskIsFollowed()
{
    QFETCH(int, count);
    const std::vector<int> allowed = allowedProcessors();
    if (int(allowed.size()) < count)
        QSKIP("the test may run on fewer processors");
    cpu_set_t before;
    CPU_ZERO(&before);
    QCOMPARE(sched_getaffinity(0, sizeof before, &before), 0);
    cpu_set_t pinned;
    CPU_ZERO(&pinned);
    // Takes processors from the end of the list: with 0 to 3 allowed and a count of 2, these are 3
    // and 2. A mask that does not start at processor 0 is thereby covered where more are allowed
    // than asked for.
    for (int i = 0; i < count; ++i)
        CPU_SET(allowed.at(size_t(allowed.size() - 1 - size_t(i))), &pinned);
    QCOMPARE(sched_setaffinity(0, sizeof pinned, &pinned), 0);
    // Both values are taken first and compared only after the old mask is back. A failing QCOMPARE
    // leaves the function at once, and the tests after it would run pinned.
    const int affinity = Platform::affinityProcessors();
    const int usable = Platform::usableProcessors();
    QCOMPARE(sched_setaffinity(0, sizeof before, &before), 0);
    QCOMPARE(affinity, count);
    // Only a range can be checked, as a control group of the machine running the test may allow
    // less than the mask.
    QVERIFY2(usable >= 1 && usable <= count, qPrintable(QString::number(usable)));
}

void tst_ProcessorCount::neverMoreThanTheMachineNorFewerThanOne()
{
    const int usable = Platform::usableProcessors();
    QVERIFY(usable >= 1);
    QVERIFY2(usable <= QThread::idealThreadCount(), qPrintable(QString::number(usable)));
    QCOMPARE(Platform::affinityProcessors(), int(allowedProcessors().size()));
}

QTEST_GUILESS_MAIN(tst_ProcessorCount)
#include "tst_processorcount.moc"
