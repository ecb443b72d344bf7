// The dump a crash of the built program leaves, as gdb reads it: a test of its own, as gdb's
// reading of the sanitizer build's libraries takes most of its time on a busy machine.
#include "crashprograms.h"
#include "programhome.h"
#include "stoppedprocess.h"
#include "testbudget.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <QThread>

#include <csignal>
#include <sys/syscall.h>
#include <unistd.h>

class tst_VelmoraTessaronDump : public QObject
{
    Q_OBJECT

private:
    ProgramHome m_home;

private Q_SLOTS:
    void initTestCase()
    {
        TestBudget::deadline();
        QVERIFY(m_home.prepare());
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
};

QTEST_GUILESS_MAIN(tst_VelmoraTessaronDump)
#include "tst_velmoratessarondump.moc"
