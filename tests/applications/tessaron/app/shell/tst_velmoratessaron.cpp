// The built program's command line: help and wrong options end it before anything runs; the
// user guide that its Help opens, beside it; and the dump its crash leaves, as gdb reads it.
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


class tst_VelmoraTessaron : public QObject
{
    Q_OBJECT

private:
    ProgramHome m_home;

    struct Run
    {
        int exitCode = -1;
        QString output;
        QString errors;
    };

    Run run(const QStringList &arguments)
    {
        QProcess process;
        process.setProcessEnvironment(m_home.environment());
        process.start(QStringLiteral(TESSARON_PROGRAM), arguments);
        Run result;
        if (!process.waitForFinished(TestBudget::leftMs(120000))) {
            qWarning("the program with %s has not ended", qPrintable(arguments.join(QLatin1Char(' '))));
            process.kill();
            process.waitForFinished();
            return result;
        }
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
        result.output = QString::fromLocal8Bit(process.readAllStandardOutput());
        result.errors = QString::fromLocal8Bit(process.readAllStandardError());
        return result;
    }

    // The system call the main thread of pid is in, as /proc gives it: its number, then its
    // arguments.
    static QString mainThreadCall(qint64 pid)
    {
        QFile file(QStringLiteral("/proc/%1/task/%1/syscall").arg(pid));
        if (!file.open(QIODevice::ReadOnly))
            return file.errorString();
        return QString::fromLatin1(file.readAll()).trimmed();
    }

    // Whether the main thread of pid comes to wait in poll or ppoll, where an idle Qt event loop
    // sleeps, within ms milliseconds.
    static bool waitForEventLoop(qint64 pid, int ms)
    {
        QElapsedTimer waited;
        waited.start();
        ms = TestBudget::leftMs(ms);
        do {
            const QString call = mainThreadCall(pid).section(QLatin1Char(' '), 0, 0);
            if (call == QString::number(SYS_poll) || call == QString::number(SYS_ppoll))
                return true;
            QThread::msleep(20);
        } while (waited.elapsed() < ms);
        return false;
    }

private Q_SLOTS:
    void initTestCase()
    {
        TestBudget::deadline();
        QVERIFY(m_home.prepare());
    }

    void commandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("outputLines");
        QTest::addColumn<QString>("error");

        const QStringList help{QStringLiteral("  -d, --developer  Enable developer mode"),
                               QStringLiteral("  location         Location file (.tsn) to open")};
        QTest::newRow("long help") << QStringList{QStringLiteral("--help")} << 0 << help << QString();
        QTest::newRow("short help") << QStringList{QStringLiteral("-h")} << 0 << help << QString();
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
            for (const char *diagnostic : {"Got processId", "crash dump server"})
                QVERIFY2(!result.errors.contains(QLatin1String(diagnostic)), qPrintable(result.errors));
        }
    }

    // A monitor that ends while the real program runs is replaced by a new one.
    void monitorThatDiesIsReplaced()
    {
        QProcess program;
        program.setProcessEnvironment(m_home.environment());
        program.setReadChannel(QProcess::StandardError);
        program.start(QStringLiteral(TESSARON_PROGRAM), QStringList());
        QVERIFY(program.waitForStarted());
        const qint64 pid = program.processId();
        auto end = qScopeGuard([&program] {
            program.kill();
            program.waitForFinished();
        });
        QByteArray errors;
        qint64 first = 0;
        QElapsedTimer waited;
        waited.start();
        int bound = TestBudget::leftMs(120000);
        while (waited.elapsed() < bound && !(errors.contains("Registered with crash dump server") && (first = monitorOf(pid)) > 0)) {
            program.waitForReadyRead(100);
            errors += program.readAllStandardError();
        }
        QVERIFY2(first > 0, qPrintable(QStringLiteral("no monitor registered; the program wrote: ") + QString::fromLocal8Bit(errors)));
        // Watched from the event loop, which runs once the launch dialog is up.
        QVERIFY2(waitForEventLoop(pid, 60000), qPrintable(QStringLiteral("the main thread never waited in its event loop: ") + mainThreadCall(pid)));
        QCOMPARE(::kill(pid_t(first), SIGKILL), 0);
        qint64 second = 0;
        waited.restart();
        bound = TestBudget::leftMs(60000);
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
        for (const QString &path : {folder, folder + QStringLiteral("/crash-dumps")})
            QVERIFY(::mkdir(QFile::encodeName(path).constData(), 0700) == 0 || errno == EEXIST);
        const QString dump = folder + QStringLiteral("/crash-dumps/") + QUuid::createUuid().toString(QUuid::WithoutBraces)
            + QStringLiteral(".dmp");
        QFile file(dump);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("\x7f" "ELF");
        file.close();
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
        while ((reporter = crashProgramOf("velmora_reporter", pid)) == 0 && waited.elapsed() < bound)
            program.waitForFinished(50);
        QVERIFY2(reporter > 0, "no reporter was started for the unreported dump");
        ::kill(pid_t(reporter), SIGKILL);
        // What the killed reporter leaves is no other check's.
        for (const QString &name : QDir(folder + QStringLiteral("/crash-dumps")).entryList(QDir::Files))
            QFile::remove(folder + QStringLiteral("/crash-dumps/") + name);
    }

    // With its monitor stopped, a crash of the real program is dumped by its own handler, and
    // gdb takes the dump as the program's: no doubt about the file, the crashing thread first
    // with its frames, and the thread library at work on the other threads.
    void crashDumpIsReadByGdb()
    {
        QProcessEnvironment environment = m_home.environment();
        const QString temporary = m_home.filePath(QStringLiteral("tmp"));
        QVERIFY(QDir().mkpath(temporary));
        environment.insert(QStringLiteral("TMPDIR"), temporary);
        // gdb 13 stops on a reference argument whose memory the dump leaves out; the sanitizer's
        // separate stacks put main's there.
        environment.insert(QStringLiteral("ASAN_OPTIONS"),
                           environment.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":detect_stack_use_after_return=0"));
        QProcess program;
        program.setProcessEnvironment(environment);
        program.setReadChannel(QProcess::StandardError);
        program.start(QStringLiteral(TESSARON_PROGRAM), QStringList());
        QVERIFY(program.waitForStarted());
        const qint64 pid = program.processId();
        QByteArray errors;
        qint64 monitor = 0;
        QElapsedTimer waited;
        waited.start();
        int bound = TestBudget::leftMs(120000);
        // Up once the monitor is and the program's worker threads run.
        while (waited.elapsed() < bound
               && !(errors.contains("Registered with crash dump server") && (monitor = monitorOf(pid)) > 0
                    && QDir(QStringLiteral("/proc/%1/task").arg(pid)).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size() > 3)) {
            program.waitForReadyRead(100);
            errors += program.readAllStandardError();
        }
        QVERIFY2(monitor > 0, qPrintable(QStringLiteral("no monitor registered; the program wrote: ") + QString::fromLocal8Bit(errors)));
        // The crash is to land in the event loop, whose frames the trace must show: the main
        // thread waits in poll there.
        QVERIFY2(waitForEventLoop(pid, 60000), qPrintable(QStringLiteral("the main thread never waited in its event loop: ")
                                                           + mainThreadCall(pid)));
        auto reap = qScopeGuard([monitor] { ::kill(pid_t(monitor), SIGKILL); });
        QVERIFY(StoppedProcess::stop(monitor));
        QCOMPARE(::syscall(SYS_tgkill, pid_t(pid), pid_t(pid), SIGSEGV), 0L);
        if (!program.waitForFinished(TestBudget::leftMs(60000))) {
            // Where each thread of the hung program and of its dump writer stands.
            QString states = QString::fromLocal8Bit(errors + program.readAllStandardError());
            QProcess ps;
            ps.start(QStringLiteral("ps"), {QStringLiteral("-eLo"), QStringLiteral("pid,ppid,tid,stat,wchan:32,comm")});
            ps.waitForFinished(10000);
            for (const QString &line : QString::fromLocal8Bit(ps.readAllStandardOutput()).split(QLatin1Char('\n')))
                if (line.contains(QString::number(pid)))
                    states += QLatin1Char('\n') + line;
            QFAIL(qPrintable(QStringLiteral("the crashed program hangs:\n") + states));
        }
        QCOMPARE(program.exitStatus(), QProcess::CrashExit);
        QCOMPARE(program.exitCode(), int(SIGSEGV));
        // The handler started the real reporter for its dump, as the monitor would have.
        qint64 reporter = 0;
        waited.restart();
        bound = TestBudget::leftMs(60000);
        while ((reporter = crashProgramOf("velmora_reporter", pid)) == 0 && waited.elapsed() < bound)
            QThread::msleep(20);
        QVERIFY2(reporter > 0, "the handler started no reporter for its dump");
        auto endReporter = qScopeGuard([reporter] { ::kill(pid_t(reporter), SIGKILL); });

        const QDir dumps(environment.value(QStringLiteral("XDG_RUNTIME_DIR")) + QStringLiteral("/velmora/crash-dumps"));
        const QStringList found = dumps.entryList({QStringLiteral("*.dmp")}, QDir::Files);
        QCOMPARE(found.size(), 1);
        QProcess gdb;
        gdb.setProcessChannelMode(QProcess::MergedChannels);
        gdb.start(QStringLiteral("gdb"), {QStringLiteral("-batch"), QStringLiteral("-nx"), QStringLiteral("-ex"),
                                          QStringLiteral("thread apply all bt"), QStringLiteral(TESSARON_PROGRAM),
                                          dumps.filePath(found.first())});
        QVERIFY2(gdb.waitForFinished(TestBudget::leftMs(120000)), "gdb did not finish");
        const QString trace = QString::fromLocal8Bit(gdb.readAllStandardOutput());
        QVERIFY2(!trace.contains(QStringLiteral("may not match")), qPrintable(trace));
        QVERIFY2(trace.contains(QStringLiteral("Program terminated with signal SIGSEGV")), qPrintable(trace));
        QVERIFY2(trace.contains(QStringLiteral("[Thread debugging using libthread_db enabled]")), qPrintable(trace));
        const QRegularExpression threadLine(QStringLiteral("^Thread (\\d+) \\(Thread 0x[0-9a-f]+ \\(LWP (\\d+)\\)\\)"),
                                            QRegularExpression::MultilineOption);
        QRegularExpressionMatchIterator threads = threadLine.globalMatch(trace);
        QStringList lwps;
        int crashedAt = -1;
        while (threads.hasNext()) {
            const QRegularExpressionMatch match = threads.next();
            lwps.append(match.captured(2));
            if (match.captured(1) == QLatin1String("1"))
                crashedAt = match.capturedStart();
        }
        QVERIFY2(lwps.size() > 3, qPrintable(trace));
        QVERIFY2(crashedAt >= 0, qPrintable(trace));
        // Thread 1 is the crashed main thread, in the handler over the program's own frames.
        const int next = trace.indexOf(threadLine, crashedAt + 1);
        const QString crashed = trace.mid(crashedAt, next < 0 ? -1 : next - crashedAt);
        QVERIFY2(crashed.contains(QStringLiteral("(LWP %1)").arg(pid)), qPrintable(crashed));
        for (const QString &frame : {QStringLiteral("crashHandler"), QStringLiteral("<signal handler called>"),
                                     QStringLiteral("QCoreApplication::exec"), QStringLiteral("runTessaron"), QStringLiteral("main")})
            QVERIFY2(crashed.contains(frame), qPrintable(crashed));
    }

    void guideBesideTheProgram()
    {
        QFile shipped(QFileInfo(QStringLiteral(TESSARON_PROGRAM)).absolutePath() + QStringLiteral("/help/Default.htm"));
        QVERIFY2(shipped.open(QIODevice::ReadOnly), qPrintable(shipped.fileName()));
        QFile guide(qEnvironmentVariable("STRELL_SOURCE_DIR") + QStringLiteral("/applications/tessaron/help/Default.htm"));
        QVERIFY(guide.open(QIODevice::ReadOnly));
        QCOMPARE(shipped.readAll(), guide.readAll());
        // And its pictures with it.
        const QDir pictures(QFileInfo(guide).absolutePath());
        const QStringList names = pictures.entryList({QStringLiteral("*.png")}, QDir::Files);
        QVERIFY(!names.isEmpty());
        for (const QString &name : names) {
            QFile copy(QFileInfo(shipped).absolutePath() + QLatin1Char('/') + name);
            QFile picture(pictures.filePath(name));
            QVERIFY2(copy.open(QIODevice::ReadOnly), qPrintable(copy.fileName()));
            QVERIFY(picture.open(QIODevice::ReadOnly));
            QVERIFY2(copy.readAll() == picture.readAll(), qPrintable(name));
        }
    }
};

QTEST_GUILESS_MAIN(tst_VelmoraTessaron)
#include "tst_velmoratessaron.moc"
