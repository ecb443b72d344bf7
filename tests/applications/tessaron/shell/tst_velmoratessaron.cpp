// The built program's command line: help and wrong options end it before anything runs; the
// user guide that its Help opens, beside it; its monitor replaced and an unreported dump offered.
// The dump its crash leaves, as gdb reads it, is tst_velmoratessarondump's.
#include "coredumpbytes.h"
#include "crashprograms.h"
#include "programhome.h"
#include "stoppedprocess.h"
#include "testbudget.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <QThread>
#include <QUuid>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>


// Drives the built program from outside, as a child process in a prepared home, and judges it by
// its exit code, what it prints and the processes that belong to it. Runs that end by themselves
// go through run(), while the two tests that need a living program start their own QProcess and
// kill it through a scope guard. Their waits are bounded by what TestBudget::leftMs() returns. The
// guide test starts no process and only compares shipped files with their sources.
class tst_VelmoraTessaron : public QObject
{
    Q_OBJECT

private:
    // One home for the whole class: a dump left in its runtime directory would still lie there for
    // the next program started, so the dump test empties its folder at the end.
    ProgramHome m_home;

    struct Run
    {
        // Stays -1 when the program did not end in time or could not be started, and becomes -2
        // when a signal ended it. Real exit codes are never negative, so neither can match a row's
        // 0 or 1.
        int exitCode = -1;
        QString output;
        QString errors;
    };

    // Blocks until the program ends; QProcess buffers both channels meanwhile, so they can be read
    // in one go afterwards. After a timeout the output is dropped and only the warning tells which
    // arguments hung.
    Run run(const QStringList &arguments)
    {
        QProcess process;
        process.setProcessEnvironment(m_home.environment());
        process.start(QStringLiteral(TESSARON_PROGRAM), arguments);
        Run result;
        if (!process.waitForFinished(TestBudget::leftMs(120000))) {
            qWarning("the program with %s has not ended", qPrintable(arguments.join(QLatin1Char(' '))));
            process.kill();
            // Reaps the killed child, so that the QProcess is not destroyed while its process
            // still runs.
            process.waitForFinished();
            return result;
        }
        // After a crash exitCode() holds the signal's number on Unix: a program ended by SIGHUP,
        // signal 1, would otherwise pass for one that refused its options with exit code 1.
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
        result.output = QString::fromLocal8Bit(process.readAllStandardOutput());
        result.errors = QString::fromLocal8Bit(process.readAllStandardError());
        return result;
    }

private Q_SLOTS:
    void initTestCase()
    {
        TestBudget::deadline();
        // A failure here makes Qt Test skip the test functions, so no program is started without
        // its home.
        QVERIFY(m_home.prepare());
    }

    // An empty outputLines demands an empty standard output, and an empty error leaves the error
    // channel's text unchecked but for the monitor's messages.
    void commandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("outputLines");
        QTest::addColumn<QString>("error");

        // Compared as whole lines, with leading spaces and column padding, so a change to the
        // options that shifts the columns fails the help rows.
        const QStringList help{QStringLiteral("  -d, --developer  Enable developer mode"),
                               QStringLiteral("  location         Location file (.tsn) to open")};
        QTest::newRow("long help") << QStringList{QStringLiteral("--help")} << 0 << help << QString();
        QTest::newRow("short help") << QStringList{QStringLiteral("-h")} << 0 << help << QString();
        // Help wins over the other arguments: the location is not opened and the exit code is
        // still 0.
        QTest::newRow("help with a location")
            << QStringList{QStringLiteral("-d"), QStringLiteral("--help"), QStringLiteral("show.tsn")} << 0 << help
            << QString();
        QTest::newRow("unknown option") << QStringList{QStringLiteral("--bogus")} << 1 << QStringList()
                                        << QStringLiteral("Unknown option 'bogus'.");
    }

    void commandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QStringList, outputLines);
        QFETCH(QString, error);

        const Run result = run(arguments);
        QVERIFY2(result.exitCode == exitCode,
                 qPrintable(QStringLiteral("exit code %1\n%2").arg(result.exitCode).arg(result.errors)));
        const QStringList lines = result.output.split(QLatin1Char('\n'));
        for (const QString &line : outputLines)
            QVERIFY2(lines.contains(line), qPrintable(result.output));
        if (outputLines.isEmpty())
            QVERIFY2(result.output.isEmpty(), qPrintable(result.output));
        if (!error.isEmpty())
            QVERIFY2(result.errors.contains(error), qPrintable(result.errors));
        // Help is all a help run prints: no crash monitor is started for it.
        if (!outputLines.isEmpty()) {
            // The second text is part of the message monitorThatDiesIsReplaced() waits for, so a
            // normal start does print it and its absence here means something.
            for (const char *diagnostic : {"Got processId", "crash dump server"})
                QVERIFY2(!result.errors.contains(QLatin1String(diagnostic)), qPrintable(result.errors));
        }
    }

    // A monitor that ends while the real program runs is replaced by a new one.
    void monitorThatDiesIsReplaced()
    {
        QProcess program;
        program.setProcessEnvironment(m_home.environment());
        // waitForReadyRead() wakes only for the current read channel, which would otherwise be
        // standard output.
        program.setReadChannel(QProcess::StandardError);
        program.start(QStringLiteral(TESSARON_PROGRAM), QStringList());
        QVERIFY(program.waitForStarted());
        const qint64 pid = program.processId();
        // A failing QVERIFY returns from the function at once; the guard ends the program on that
        // path too.
        auto end = qScopeGuard([&program] {
            program.kill();
            program.waitForFinished();
        });
        QByteArray errors;
        qint64 first = 0;
        QElapsedTimer waited;
        waited.start();
        int bound = TestBudget::leftMs(120000);
        // The output is gathered across reads, so a message split between two of them is still
        // found. The monitor is looked up only once the message is there, so a positive first
        // means that both conditions held.
        while (waited.elapsed() < bound && !(errors.contains("Registered with crash dump server") && (first = monitorOf(pid)) > 0)) {
            program.waitForReadyRead(100);
            errors += program.readAllStandardError();
        }
        QVERIFY2(first > 0, qPrintable(QStringLiteral("no monitor registered; the program wrote: ") + QString::fromLocal8Bit(errors)));
        // Watched from the event loop, which runs once the launch dialog is up.
        QVERIFY2(waitForEventLoop(pid, 60000), qPrintable(QStringLiteral("the main thread never waited in its event loop: ") + mainThreadCall(pid)));
        // SIGKILL cannot be caught, so the monitor gets no chance to sign off. A result of 0 also
        // shows that its process still existed.
        QCOMPARE(::kill(pid_t(first), SIGKILL), 0);
        qint64 second = 0;
        waited.restart();
        bound = TestBudget::leftMs(60000);
        // Both answers mean "not yet": 0 while there is no monitor, and the old id while the
        // killed one is still listed. With first at 4100, the answers 4100 and 0 keep the loop
        // going and 4107 ends it.
        while (waited.elapsed() < bound && ((second = monitorOf(pid)) == 0 || second == first))
            program.waitForReadyRead(50);
        QVERIFY2(second > 0 && second != first, "no new monitor after the first was killed");
        auto reap = qScopeGuard([second] { ::kill(pid_t(second), SIGKILL); });
    }

    // A dump whose report never reached the user (its reporter never came, or crashed) is offered
    // at the next start of the real program, in the real reporter.
    void unreportedDumpIsOfferedAtTheNextStart()
    {
        QProcessEnvironment environment = m_home.environment();
        const QString folder = environment.value(QStringLiteral("XDG_RUNTIME_DIR")) + QStringLiteral("/velmora");
        // mkdir() makes one level at a time, so the parent comes first. An existing folder is
        // fine, as a program run earlier in the same home may have made it.
        for (const QString &path : {folder, folder + QStringLiteral("/crash-dumps")})
            QVERIFY(::mkdir(QFile::encodeName(path).constData(), 0700) == 0 || errno == EEXIST);
        const QString dump = folder + QStringLiteral("/crash-dumps/") + QUuid::createUuid().toString(QUuid::WithoutBraces)
            + QStringLiteral(".dmp");
        QFile file(dump);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(CoreDumpBytes::bytes());
        // Closed before the times are set: a buffered write flushed later would bring the
        // modification time back to now.
        file.close();
        // Access and modification time both lie two minutes back, so the dump looks like one from
        // an earlier run.
        const timespec aged[2] = {{std::time(nullptr) - 120, 0}, {std::time(nullptr) - 120, 0}};
        QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(dump).constData(), aged, 0) == 0);

        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(TESSARON_PROGRAM), QStringList());
        QVERIFY(program.waitForStarted());
        const qint64 pid = program.processId();
        auto end = qScopeGuard([&program] {
            program.kill();
            program.waitForFinished();
        });
        qint64 reporter = 0;
        QElapsedTimer waited;
        waited.start();
        const int bound = TestBudget::leftMs(120000);
        // The reporter is looked for before the clock is checked, so at least once even with no
        // time left. Waiting on the program, not just sleeping, also keeps its output pipes
        // drained.
        while ((reporter = crashProgramOf("velmora_reporter", pid)) == 0 && waited.elapsed() < bound)
            program.waitForFinished(50);
        QVERIFY2(reporter > 0, "no reporter was started for the unreported dump");
        ::kill(pid_t(reporter), SIGKILL);
        // What the killed reporter leaves is no other check's.
        for (const QString &name : QDir(folder + QStringLiteral("/crash-dumps")).entryList(QDir::Files))
            QFile::remove(folder + QStringLiteral("/crash-dumps/") + name);
    }

    void guideBesideTheProgram()
    {
        QFile shipped(QFileInfo(QStringLiteral(TESSARON_PROGRAM)).absolutePath() + QStringLiteral("/help/Default.htm"));
        QVERIFY2(shipped.open(QIODevice::ReadOnly), qPrintable(shipped.fileName()));
        // Without STRELL_SOURCE_DIR the path would start at /applications, and the open below
        // fails the test unless such a file exists.
        QFile guide(qEnvironmentVariable("STRELL_SOURCE_DIR") + QStringLiteral("/applications/tessaron/help/Default.htm"));
        QVERIFY(guide.open(QIODevice::ReadOnly));
        QCOMPARE(shipped.readAll(), guide.readAll());
        // And its pictures with it.
        const QDir pictures(QFileInfo(guide).absolutePath());
        const QStringList names = pictures.entryList({QStringLiteral("*.png")}, QDir::Files);
        // With no pictures found the loop would not run and the test would pass without comparing
        // anything.
        QVERIFY(!names.isEmpty());
        // Goes by the source folder's names: a missing or differing copy fails, an extra picture
        // beside the program goes unnoticed.
        for (const QString &name : names) {
            QFile copy(QFileInfo(shipped).absolutePath() + QLatin1Char('/') + name);
            QFile picture(pictures.filePath(name));
            QVERIFY2(copy.open(QIODevice::ReadOnly), qPrintable(copy.fileName()));
            QVERIFY(picture.open(QIODevice::ReadOnly));
            QVERIFY2(copy.readAll() == picture.readAll(), qPrintable(name));
        }
    }
};

// The test itself needs no GUI application object, as the windows belong to the child process.
QTEST_GUILESS_MAIN(tst_VelmoraTessaron)
#include "tst_velmoratessaron.moc"
