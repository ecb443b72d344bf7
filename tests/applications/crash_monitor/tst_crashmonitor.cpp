// The crash hand-over end to end: a program linking the crash client crashes on purpose against
// the real monitor (copied beside a stub reporter), and the log, the dump (read by gdb and
// searched for the heap), the hand-over file (read by an independent Python reader) and the way
// the program ends are checked. Then the other ends and the failures.

#include "platform/crashhandover.h"
#include "platform/sharedclientrecord.h"
#include "streams/productconstants.h"

#include "forkedchild.h"
#include "smallfilesystem.h"
#include "stoppedprocess.h"
#include "testbudget.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <elf.h>
#include <cstring>
#include <functional>
#include <pwd.h>
#include <fcntl.h>
#include <semaphore.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QString Key = QStringLiteral("VelmoraTessaronCrashServices");
constexpr int ProgramBoundMs = 120000;
constexpr int LogBoundMs = 90000;

const QStringList CrashLines = {
    QStringLiteral("Initialised crash monitor"),
    QStringLiteral("Initialised crash sentry application"),
    QStringLiteral("Monitor process connected"),
    QStringLiteral("Crash dump event"),
    QStringLiteral("Crash detected"),
    QStringLiteral("Starting reporter..."),
    QStringLiteral("Started reporter"),
    QStringLiteral("Reporter connected"),
    QStringLiteral("Exited"),
};

// Within the test's budget; when it runs out, says what it waited for.
bool waitFor(const std::function<bool()> &condition, int boundMs, const QString &what = QString())
{
    QElapsedTimer timer;
    timer.start();
    const int bound = TestBudget::leftMs(boundMs);
    while (!condition()) {
        if (timer.elapsed() > bound) {
            qWarning("waited %lld ms in vain for %s", timer.elapsed(), what.isEmpty() ? "a condition" : qPrintable(what));
            return false;
        }
        QThread::msleep(50);
    }
    return true;
}

// The process's threads and where each waits, to say why it has not ended.
QString threadsOf(qint64 pid)
{
    QProcess ps;
    ps.start(QStringLiteral("ps"), {QStringLiteral("-Lo"), QStringLiteral("pid,tid,stat,wchan:32,etimes,comm"),
                                    QStringLiteral("-p"), QString::number(pid)});
    ps.waitForFinished(10000);
    return QString::fromLocal8Bit(ps.readAllStandardOutput());
}

// The watched process's side of the hand-over, by hand, in a forked child: once go is readable it
// sends a crash request naming itself (or, with nameParent, the test) and ends with 0 when the
// monitor answered that it wrote the dump, 6 when the monitor closed without an answer.
[[noreturn]] void speakAsWatched(int go, int other, const QByteArray &runtime, const QByteArray &key, bool nameParent)
{
    // Only system calls from here: the child of a test with threads.
    ::close(other);
    char start = 0;
    if (::read(go, &start, 1) != 1)
        ::_exit(2);
    sockaddr_un own;
    std::memset(&own, 0, sizeof own);
    own.sun_family = AF_UNIX;
    std::snprintf(own.sun_path, sizeof own.sun_path, "%s/velmora-crash-%s-%d.sock", runtime.constData(), key.constData(),
                  int(::getpid()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&own), sizeof own) != 0)
        ::_exit(3);
    CrashHandover::Request request;
    request.magic = CrashHandover::RequestMagic;
    request.kind = std::uint32_t(CrashHandover::RequestKind::Crash);
    request.processId = nameParent ? ::getppid() : ::getpid();
    request.threadId = request.processId;
    request.signal = SIGSEGV;
    request.code = 1;
    if (::send(fd, &request, sizeof request, 0) != ssize_t(sizeof request))
        ::_exit(4);
    char answer = 0;
    const ssize_t got = ::recv(fd, &answer, 1, 0);
    ::_exit(got == 1 && answer == 1 ? 0 : got == 0 ? 6 : 5);
}

} // namespace

class tst_CrashMonitor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void crashHandedOver_data();
    void crashHandedOver();
    void dumpHoldsStacksButNoHeap();
    void dumpSegmentsFollowTheMaps();
    void stackOverflowOnASecondThreadIsHandedOver();
    void cleanExit();
    void killedProgramEndsAtExitCheck();
    void badProcessIdExitsWithMinusOne_data();
    void badProcessIdExitsWithMinusOne();
    void withoutReporterTheDumpIsDeleted();
    void chattyReporterIsRecognised();
    void secondStartRewritesTheLog();
    void withoutMonitorTheProgramRunsOn();
    void handlerWritesTheDumpWithoutAnswer_data();
    void handlerWritesTheDumpWithoutAnswer();
    void unusableDumpFolderArmsNothing();
    void abandonedRecordIsRemovedAtTheNextStart();
    void fullDiskLeavesNoPartialDump();
    void dumpOntoAFullDiskIsMarked();
    void foreignPeerIsRefused();
    void requestForAnotherProcessIsRefused();
    void foreignSocketAtTheMonitorsPathIsLeft();
    void unterminatedConnectedIsRecognised();
    void unsafeRuntimeFolderIsRefused_data();
    void unsafeRuntimeFolderIsRefused();
    void silentReporterIsGivenUp();
    void onlyTheClientsSemaphoreIsPosted_data();
    void onlyTheClientsSemaphoreIsPosted();

private:
    struct Run
    {
        qint64 pid = 0;
        bool crashed = false;
        int code = -1;
        QByteArray out;
        QByteArray err;
    };
    Run runProgram(const QString &folder, const QString &mode, const QStringList &extra = {});
    QString logPath() const { return m_dir.filePath(QStringLiteral("data/Velmora Ruvudeva/DraftelSystem/crash_monitor.log")); }
    QStringList logLines() const;
    bool waitForLogLine(const QString &line, int boundMs = LogBoundMs) const;
    QString dumpFolder() const { return m_dir.filePath(QStringLiteral("run/velmora/crash-dumps")); }
    QStringList dumps() const { return QDir(dumpFolder()).entryList({QStringLiteral("*.dmp")}, QDir::Files); }
    QStringList reporterNotes() const;
    // What gdb prints for the dump with the program, its warnings included.
    QString gdbTrace(const QString &dump) const;

    QTemporaryDir m_dir;
    // The crashing program under a name longer than the 15 characters a process name keeps.
    QString m_program;
    QString m_withReporter;
    QString m_withoutReporter;
    // A monitor built to give up on a silent reporter after 6 s, beside the stub reporter.
    QString m_quickGiveUp;
};

void tst_CrashMonitor::initTestCase()
{
    TestBudget::deadline();
    QVERIFY(m_dir.isValid());
    QVERIFY(!QStandardPaths::findExecutable(QStringLiteral("gdb")).isEmpty());
    // Everything the programs write stays in the test's folder; they inherit this environment.
    for (const char *folder : {"data", "tmp", "run", "cache", "with-reporter", "without-reporter", "quick-give-up"})
        QVERIFY(QDir().mkpath(m_dir.filePath(QLatin1String(folder))));
    QVERIFY(QFile::setPermissions(m_dir.filePath(QStringLiteral("run")), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("data"))));
    qputenv("TMPDIR", QFile::encodeName(m_dir.filePath(QStringLiteral("tmp"))));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_dir.filePath(QStringLiteral("run"))));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("cache"))));
    qputenv("STUB_REPORTER_NOTES", QFile::encodeName(m_dir.filePath(QStringLiteral("reporter-notes"))));
    // The copied monitor finds the build's libraries here instead of beside itself.
    qputenv("LD_LIBRARY_PATH", QByteArray(STRELL_CORE_LIBRARY_DIR) + ':' + qgetenv("LD_LIBRARY_PATH"));

    m_program = m_dir.filePath(QStringLiteral("velmora_crashing_program"));
    QVERIFY(QFile::copy(QStringLiteral(CRASHING_PROGRAM_PATH), m_program));
    QVERIFY(QFile::setPermissions(m_program, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));

    m_withReporter = m_dir.filePath(QStringLiteral("with-reporter"));
    m_withoutReporter = m_dir.filePath(QStringLiteral("without-reporter"));
    for (const QString &folder : {m_withReporter, m_withoutReporter})
        QVERIFY(QFile::copy(QStringLiteral(CRASH_MONITOR_PATH), folder + QStringLiteral("/velmora_monitor")));
    m_quickGiveUp = m_dir.filePath(QStringLiteral("quick-give-up"));
    QVERIFY(QFile::copy(QStringLiteral(QUICK_GIVE_UP_MONITOR_PATH), m_quickGiveUp + QStringLiteral("/velmora_monitor")));
    const QString stub = QStringLiteral(STRELL_TEST_SOURCE_DIR) + QStringLiteral("/stubreporter.py");
    for (const QString &folder : {m_withReporter, m_quickGiveUp}) {
        QVERIFY(QFile::copy(stub, folder + QStringLiteral("/velmora_reporter")));
        QVERIFY(QFile::setPermissions(folder + QStringLiteral("/velmora_reporter"),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    }
}

void tst_CrashMonitor::init()
{
    // Each check waits for the log of its own run.
    QFile::remove(logPath());
    qputenv("STUB_REPORTER_MODE", "plain");
    QFile::remove(m_dir.filePath(QStringLiteral("reporter-notes")));
    for (const QString &dump : dumps())
        QFile::remove(dumpFolder() + QLatin1Char('/') + dump);
}

tst_CrashMonitor::Run tst_CrashMonitor::runProgram(const QString &folder, const QString &mode, const QStringList &extra)
{
    Run run;
    QProcess program;
    program.start(m_program, QStringList{folder, Key, mode} + extra);
    if (!program.waitForStarted())
        return run;
    run.pid = program.processId();
    if (!program.waitForFinished(TestBudget::leftMs(ProgramBoundMs))) {
        qWarning("the crashing program in mode %s has not ended; its output: %s %s\n%s", qPrintable(mode),
                 program.readAllStandardOutput().constData(), program.readAllStandardError().constData(),
                 qPrintable(threadsOf(run.pid)));
        program.kill();
    }
    program.waitForFinished();
    run.crashed = program.exitStatus() == QProcess::CrashExit;
    // For a program ended by a signal, the signal's number.
    run.code = program.exitCode();
    run.out = program.readAllStandardOutput();
    run.err = program.readAllStandardError();
    return run;
}

QStringList tst_CrashMonitor::logLines() const
{
    QFile log(logPath());
    if (!log.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

bool tst_CrashMonitor::waitForLogLine(const QString &line, int boundMs) const
{
    if (waitFor([&] { return logLines().contains(line); }, boundMs, QStringLiteral("the log line \"%1\"").arg(line)))
        return true;
    qWarning("the log holds: %s", qPrintable(logLines().join(QLatin1Char('|'))));
    return false;
}

QString tst_CrashMonitor::gdbTrace(const QString &dump) const
{
    QProcess gdb;
    gdb.setProcessChannelMode(QProcess::MergedChannels);
    gdb.start(QStringLiteral("gdb"), {QStringLiteral("-batch"), QStringLiteral("-nx"), QStringLiteral("-ex"),
                                      QStringLiteral("thread apply all bt"), m_program, dump});
    if (!gdb.waitForFinished(TestBudget::leftMs(ProgramBoundMs)))
        return QStringLiteral("gdb did not finish");
    return QString::fromLocal8Bit(gdb.readAllStandardOutput());
}

QStringList tst_CrashMonitor::reporterNotes() const
{
    QFile notes(m_dir.filePath(QStringLiteral("reporter-notes")));
    if (!notes.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(notes.readAll()).trimmed().split(QLatin1Char('\t'));
}

void tst_CrashMonitor::crashHandedOver_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("signal");
    QTest::addColumn<QString>("function");
    // For the sanitizers of the program, where they would stand in for what the row checks.
    QTest::addColumn<QByteArray>("sanitizerOptions");
    QTest::newRow("null write") << QStringLiteral("null") << int(SIGSEGV) << QStringLiteral("crashByNullWrite") << QByteArray();
    QTest::newRow("abort") << QStringLiteral("abort") << int(SIGABRT) << QStringLiteral("crashByAbort") << QByteArray();
    QTest::newRow("qFatal") << QStringLiteral("qfatal") << int(SIGABRT) << QStringLiteral("crashByQFatal") << QByteArray();
    QTest::newRow("division by zero") << QStringLiteral("divide") << int(SIGFPE) << QStringLiteral("crashByDivision")
                                      << QByteArray();
    // The address sanitizer gives each thread a signal stack of its own: the client's must do.
    QTest::newRow("stack overflow on the main thread") << QStringLiteral("overflow-main") << int(SIGSEGV)
                                                       << QStringLiteral("overflow") << QByteArray("use_sigaltstack=0");
    // A sanitizer's allocator that runs out ends the program with its report instead of failing
    // the allocation (the program allocates past it where it can).
    QTest::newRow("out of memory under an address-space limit")
        << QStringLiteral("out-of-memory") << int(SIGABRT) << QStringLiteral("exhaustMemory")
        << QByteArray("allocator_may_return_null=1");
    QTest::newRow("null write on a second thread")
        << QStringLiteral("thread-null") << int(SIGSEGV) << QStringLiteral("crashByNullWrite") << QByteArray();
    QTest::newRow("two threads at once") << QStringLiteral("two-threads") << int(SIGSEGV) << QStringLiteral("crashByNullWrite")
                                         << QByteArray();
}

void tst_CrashMonitor::crashHandedOver()
{
    QFETCH(QString, mode);
    QFETCH(int, signal);
    QFETCH(QString, function);
    QFETCH(QByteArray, sanitizerOptions);

    const QByteArray sanitizers[] = {"ASAN_OPTIONS", "TSAN_OPTIONS"};
    const QByteArray kept[] = {qgetenv(sanitizers[0]), qgetenv(sanitizers[1])};
    if (!sanitizerOptions.isEmpty()) {
        for (int i = 0; i < 2; ++i)
            qputenv(sanitizers[i], kept[i] + ':' + sanitizerOptions);
    }
    const Run run = runProgram(m_withReporter, mode);
    for (int i = 0; i < 2 && !sanitizerOptions.isEmpty(); ++i)
        kept[i].isEmpty() ? qunsetenv(sanitizers[i]) : qputenv(sanitizers[i], kept[i]);
    QVERIFY2(run.out.contains("client active"), run.out + run.err);
    QVERIFY(run.err.contains("Registered with crash dump server"));
    // Ended by its own signal, after the hand-over.
    QVERIFY(run.crashed);
    QCOMPARE(run.code, signal);

    QVERIFY2(waitForLogLine(QStringLiteral("Exited")), qPrintable(logLines().join(QLatin1Char('|'))));
    const QStringList lines = logLines();
    QVERIFY(!lines.isEmpty());
    QVERIFY(lines.first().startsWith(QStringLiteral("Crash Monitor started ")));
    QCOMPARE(lines.mid(1), CrashLines);

    // The dump: <guid>.dmp, 0600, in the private folder (0700).
    const QStringList found = dumps();
    QCOMPARE(found.size(), 1);
    QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\.dmp$"))
                .match(found.first())
                .hasMatch());
    const QString dump = dumpFolder() + QLatin1Char('/') + found.first();
    struct stat info;
    QCOMPARE(::stat(QFile::encodeName(dumpFolder()).constData(), &info), 0);
    QCOMPARE(info.st_mode & 0777, 0700u);
    QCOMPARE(::stat(QFile::encodeName(dump).constData(), &info), 0);
    QCOMPARE(info.st_mode & 0777, 0600u);

    // gdb takes the dump as the program's own (by its build id: the name is cut), and names the
    // crashing function on the crashing thread, which it lists as thread 1.
    const QString trace = gdbTrace(dump);
    QVERIFY2(trace.contains(QStringLiteral("Program terminated with signal")), qPrintable(trace));
    QVERIFY2(!trace.contains(QStringLiteral("may not match")), qPrintable(trace));
    const int first = trace.indexOf(QRegularExpression(QStringLiteral("^Thread 1 "), QRegularExpression::MultilineOption));
    QVERIFY2(first >= 0, qPrintable(trace));
    const int next = trace.indexOf(QRegularExpression(QStringLiteral("^Thread "), QRegularExpression::MultilineOption), first + 1);
    const QString crashingThread = trace.mid(first, next < 0 ? -1 : next - first);
    QVERIFY2(crashingThread.contains(function), qPrintable(trace));
    const QRegularExpressionMatch announced = QRegularExpression(QStringLiteral("crashing (\\d+)")).match(QString::fromLatin1(run.out));
    QVERIFY(announced.hasMatch());
    if (mode != QLatin1String("two-threads"))
        QVERIFY2(crashingThread.contains(QStringLiteral("LWP %1").arg(announced.captured(1))), qPrintable(crashingThread));

    // The stub reporter got [pid, hand-over file]; an independent reader reads the file.
    const QStringList notes = reporterNotes();
    QCOMPARE(notes.size(), 2);
    QCOMPARE(notes.at(0), QString::number(run.pid));
    // The hand-over file lies in the private dump folder, where the reporter alone accepts it.
    QCOMPARE(QFileInfo(notes.at(1)).path(), dumpFolder());
    QVERIFY(CrashHandover::isHandoverFileName(QFileInfo(notes.at(1)).fileName()));
    QCOMPARE(::stat(QFile::encodeName(notes.at(1)).constData(), &info), 0);
    QCOMPARE(info.st_mode & 0777, 0600u);
    QProcess reader;
    reader.start(QStringLiteral("python3"), {QStringLiteral(STRELL_TEST_SOURCE_DIR) + QStringLiteral("/readhandover.py"), notes.at(1)});
    QVERIFY(reader.waitForFinished(ProgramBoundMs));
    QCOMPARE(reader.exitCode(), 0);
    const QStringList values = QString::fromUtf8(reader.readAllStandardOutput()).split(QLatin1Char('\n'));
    QVERIFY(values.size() >= 5);
    QCOMPARE(values.at(0), dump);
    QVERIFY(qAbs(values.at(1).toLongLong() - QDate::currentDate().toJulianDay()) <= 1);
    QVERIFY(values.at(2).toLongLong() < 86400000);
    QCOMPARE(values.at(3), QStringLiteral("0"));
    QCOMPARE(values.at(4), QStringLiteral("0"));
    QFile::remove(notes.at(1));
    QFile::remove(dump);
}

// Small enough to mail with 40 idle threads, and none of the heap: a text written to the heap
// before the crash is not in it, while the main thread's stack text is.
void tst_CrashMonitor::dumpHoldsStacksButNoHeap()
{
    const Run run = runProgram(m_withReporter, QStringLiteral("idle-threads"));
    QVERIFY(run.crashed);
    QVERIFY(waitForLogLine(QStringLiteral("Exited")));
    const QStringList found = dumps();
    QCOMPARE(found.size(), 1);
    QFile dump(dumpFolder() + QLatin1Char('/') + found.first());
    QVERIFY(dump.open(QIODevice::ReadOnly));
    qint64 bound = 8 * 1024 * 1024;
#if defined(__SANITIZE_THREAD__)
    // The thread sanitizer keeps about 800 KiB of its own per thread in static thread-local
    // storage, which lies at the top of each thread's stack and so is dumped with it.
    bound += 41 * 1024 * 1024;
#endif
    QVERIFY2(dump.size() < bound, qPrintable(QString::number(dump.size())));
    const QByteArray bytes = dump.readAll();
    QVERIFY(bytes.startsWith("\x7f" "ELF"));
    QVERIFY(bytes.contains("VELMORA-STACK-MARKER"));
    QVERIFY(!bytes.contains("VELMORA-HEAP-MARKER"));
    QFile::remove(reporterNotes().value(1));
    dump.remove();
}

// What gdb does not check, against the process's own maps at the crash: every segment lies in
// one mapping (also where two meet: a mapping's end is the next one's start) with its
// permissions, the kernel's code page is whole, and a thread's stack inside a larger mapping is
// cut above its thread pointer, yet whole from the thread's frames up through its thread-local
// storage and control block.
void tst_CrashMonitor::dumpSegmentsFollowTheMaps()
{
    const QString mapsFile = m_dir.filePath(QStringLiteral("maps"));
    qputenv("CRASHING_PROGRAM_MAPS", QFile::encodeName(mapsFile));
    auto unset = qScopeGuard([] { qunsetenv("CRASHING_PROGRAM_MAPS"); });
    const Run run = runProgram(m_withReporter, QStringLiteral("layout"));
    QVERIFY(run.crashed);
    QVERIFY(waitForLogLine(QStringLiteral("Exited")));
    QFile::remove(reporterNotes().value(1));
    const QRegularExpressionMatch given = QRegularExpression(QStringLiteral("given stack ([0-9a-f]+) ([0-9a-f]+) frame ([0-9a-f]+)"))
                                              .match(QString::fromLatin1(run.out));
    QVERIFY2(given.hasMatch(), run.out.constData());
    const quint64 givenStart = given.captured(1).toULongLong(nullptr, 16);
    const quint64 givenEnd = given.captured(2).toULongLong(nullptr, 16);
    const quint64 givenFrame = given.captured(3).toULongLong(nullptr, 16);
    QVERIFY(givenStart < givenFrame && givenFrame < givenEnd);

    struct Mapping
    {
        quint64 start;
        quint64 end;
        QByteArray permissions;
        QByteArray path;
    };
    QVector<Mapping> mappings;
    QFile maps(mapsFile);
    QVERIFY(maps.open(QIODevice::ReadOnly));
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 5)
            continue;
        const QList<QByteArray> range = fields[0].split('-');
        mappings.append({range[0].toULongLong(nullptr, 16), range[1].toULongLong(nullptr, 16), fields[1],
                         fields.size() > 5 ? fields[5] : QByteArray()});
    }
    QVERIFY(!mappings.isEmpty());

    const QStringList found = dumps();
    QCOMPARE(found.size(), 1);
    QFile dumpFile(dumpFolder() + QLatin1Char('/') + found.first());
    QVERIFY(dumpFile.open(QIODevice::ReadOnly));
    const QByteArray bytes = dumpFile.readAll();
    QVERIFY(bytes.size() > int(sizeof(Elf64_Ehdr)));
    Elf64_Ehdr header;
    std::memcpy(&header, bytes.constData(), sizeof header);
    QCOMPARE(int(header.e_type), int(ET_CORE));
    QVERIFY(header.e_phoff + quint64(header.e_phnum) * sizeof(Elf64_Phdr) <= quint64(bytes.size()));
    QVector<Elf64_Phdr> loads;
    for (int i = 0; i < header.e_phnum; ++i) {
        Elf64_Phdr load;
        std::memcpy(&load, bytes.constData() + header.e_phoff + i * sizeof load, sizeof load);
        if (load.p_type == PT_LOAD)
            loads.append(load);
    }
    int meetings = 0;
    bool vdsoWhole = false;
    bool givenStackDumped = false;
    for (int i = 0; i < loads.size(); ++i) {
        const Elf64_Phdr &load = loads.at(i);
        const auto in = std::find_if(mappings.cbegin(), mappings.cend(), [&load](const Mapping &mapping) {
            return mapping.start <= load.p_vaddr && load.p_vaddr + load.p_memsz <= mapping.end;
        });
        const QString where = QStringLiteral("segment %1+%2").arg(load.p_vaddr, 0, 16).arg(load.p_memsz, 0, 16);
        QVERIFY2(in != mappings.cend(), qPrintable(where + QStringLiteral(" lies in no one mapping")));
        QCOMPARE(bool(load.p_flags & PF_R), in->permissions.at(0) == 'r');
        QCOMPARE(bool(load.p_flags & PF_W), in->permissions.at(1) == 'w');
        QCOMPARE(bool(load.p_flags & PF_X), in->permissions.at(2) == 'x');
        if (in->path == "[vdso]")
            vdsoWhole = load.p_vaddr == in->start && load.p_vaddr + load.p_memsz == in->end;
        if (i + 1 < loads.size() && load.p_vaddr + load.p_memsz == loads.at(i + 1).p_vaddr)
            ++meetings;
        if (load.p_vaddr >= givenStart && load.p_vaddr < givenEnd) {
            givenStackDumped = true;
            // Above the stack's top only its thread's control block, at most two pages on.
            QVERIFY2(load.p_vaddr + load.p_memsz <= givenEnd + 2 * 4096, qPrintable(where));
        }
    }
    QVERIFY(vdsoWhole);
    QVERIFY(givenStackDumped);
    // From the thread's frame to the top of its stack nothing is left out: its frames up to the
    // thread's start, then its thread-local storage below the thread pointer.
    quint64 reached = givenFrame;
    for (bool moved = true; moved && reached < givenEnd;) {
        moved = false;
        for (const Elf64_Phdr &load : qAsConst(loads)) {
            if (load.p_vaddr <= reached && reached < load.p_vaddr + load.p_memsz) {
                reached = load.p_vaddr + load.p_memsz;
                moved = true;
            }
        }
    }
    QVERIFY2(reached >= givenEnd, qPrintable(QStringLiteral("the given stack is dumped from %1 to %2 only, not to its top %3")
                                                 .arg(givenFrame, 0, 16)
                                                 .arg(reached, 0, 16)
                                                 .arg(givenEnd, 0, 16)));
    QVERIFY(bytes.contains("VELMORA-THREAD-LOCAL-MARKER"));
    // The loader's data and its anonymous rest meet at a mapping's end.
    QVERIFY(meetings > 0);
    QVERIFY(!bytes.contains("VELMORA-ABOVE-STACK-MARKER"));
    dumpFile.remove();
}

// The thread's own signal stack lets the handler run after the thread used up its stack.
void tst_CrashMonitor::stackOverflowOnASecondThreadIsHandedOver()
{
    const Run run = runProgram(m_withReporter, QStringLiteral("overflow-thread"));
    QVERIFY(run.crashed);
    QCOMPARE(run.code, int(SIGSEGV));
    QVERIFY(waitForLogLine(QStringLiteral("Exited")));
    QCOMPARE(logLines().mid(1), CrashLines);
    const QStringList found = dumps();
    QCOMPARE(found.size(), 1);
    // The used stack is cut at 8 MiB.
    QVERIFY(QFileInfo(dumpFolder() + QLatin1Char('/') + found.first()).size() < 9 * 1024 * 1024);
    QFile::remove(dumpFolder() + QLatin1Char('/') + found.first());
    QFile::remove(reporterNotes().value(1));
}

void tst_CrashMonitor::cleanExit()
{
    const Run run = runProgram(m_withReporter, QStringLiteral("exit"));
    QVERIFY(!run.crashed);
    QCOMPARE(run.code, 0);
    QVERIFY(waitForLogLine(QStringLiteral("Exited")));
    QCOMPARE(logLines().mid(1), (QStringList{QStringLiteral("Initialised crash monitor"),
                                             QStringLiteral("Initialised crash sentry application"),
                                             QStringLiteral("Monitor process connected"), QStringLiteral("Clean exit event"),
                                             QStringLiteral("Shutting down..."), QStringLiteral("Exited")}));
    QVERIFY(dumps().isEmpty());
    QVERIFY(reporterNotes().isEmpty());
}

// No goodbye and no crash: only the exit check notices.
void tst_CrashMonitor::killedProgramEndsAtExitCheck()
{
    QProcess program;
    program.start(m_program, {m_withReporter, Key, QStringLiteral("wait")});
    QVERIFY(program.waitForStarted());
    QVERIFY(waitForLogLine(QStringLiteral("Monitor process connected")));
    ::kill(pid_t(program.processId()), SIGKILL);
    QVERIFY(program.waitForFinished());
    QVERIFY(waitForLogLine(QStringLiteral("Exited")));
    const QStringList lines = logLines();
    QCOMPARE(lines.last(), QStringLiteral("Exited"));
    QVERIFY(!lines.contains(QStringLiteral("Clean exit event")));
    QVERIFY(!lines.contains(QStringLiteral("Crash dump event")));
}

void tst_CrashMonitor::badProcessIdExitsWithMinusOne_data()
{
    QTest::addColumn<QString>("pid");
    QTest::newRow("zero") << QStringLiteral("0");
    QTest::newRow("negative") << QStringLiteral("-42");
}

void tst_CrashMonitor::badProcessIdExitsWithMinusOne()
{
    QFETCH(QString, pid);
    QProcess monitor;
    monitor.start(m_withReporter + QStringLiteral("/velmora_monitor"), {pid, Key});
    QVERIFY(monitor.waitForFinished(ProgramBoundMs));
    QCOMPARE(monitor.exitStatus(), QProcess::NormalExit);
    QCOMPARE(monitor.exitCode(), 255);
    QCOMPARE(logLines().mid(1), (QStringList{QStringLiteral("Failed to initialise crash monitor"), QStringLiteral("Exited")}));
}

void tst_CrashMonitor::withoutReporterTheDumpIsDeleted()
{
    const Run run = runProgram(m_withoutReporter, QStringLiteral("null"));
    QVERIFY(run.crashed);
    QVERIFY(waitForLogLine(QStringLiteral("Exited")));
    const QStringList lines = logLines();
    QVERIFY(lines.contains(QStringLiteral("Starting reporter...")));
    QVERIFY(!lines.contains(QStringLiteral("Started reporter")));
    QCOMPARE(lines.last(), QStringLiteral("Exited"));
    QVERIFY(dumps().isEmpty());
}

void tst_CrashMonitor::chattyReporterIsRecognised()
{
    qputenv("STUB_REPORTER_MODE", "chatty");
    const Run run = runProgram(m_withReporter, QStringLiteral("null"));
    QVERIFY(run.crashed);
    QVERIFY(waitForLogLine(QStringLiteral("Exited")));
    QCOMPARE(logLines().mid(1), CrashLines);
    QFile::remove(reporterNotes().value(1));
}

// Each start rewrites the log, which only its owner may read, whatever mode it had.
void tst_CrashMonitor::secondStartRewritesTheLog()
{
    QVERIFY(runProgram(m_withReporter, QStringLiteral("exit")).code == 0);
    QVERIFY(waitForLogLine(QStringLiteral("Exited")));
    {
        QFile log(logPath());
        QVERIFY(log.open(QIODevice::Append));
        log.write("Left from the first run\n");
    }
    QCOMPARE(::chmod(QFile::encodeName(logPath()).constData(), 0644), 0);
    QVERIFY(runProgram(m_withReporter, QStringLiteral("exit")).code == 0);
    QVERIFY(waitForLogLine(QStringLiteral("Exited")));
    const QStringList lines = logLines();
    QVERIFY2(!lines.contains(QStringLiteral("Left from the first run")), qPrintable(lines.join(QLatin1Char('|'))));
    QCOMPARE(lines.filter(QStringLiteral("Crash Monitor started ")).size(), 1);
    QVERIFY(lines.first().startsWith(QStringLiteral("Crash Monitor started ")));
    QCOMPARE(lines.count(QStringLiteral("Exited")), 1);
    struct stat info;
    QCOMPARE(::stat(QFile::encodeName(logPath()).constData(), &info), 0);
    QCOMPARE(int(info.st_mode & 07777), 0600);
}

void tst_CrashMonitor::withoutMonitorTheProgramRunsOn()
{
    const QString empty = m_dir.filePath(QStringLiteral("empty"));
    QVERIFY(QDir().mkpath(empty));
    const Run run = runProgram(empty, QStringLiteral("exit"));
    QCOMPARE(run.code, 0);
    QVERIFY(run.out.contains("client inactive"));
    QVERIFY(run.err.contains("Internal crash dump generation"));
}

void tst_CrashMonitor::handlerWritesTheDumpWithoutAnswer_data()
{
    QTest::addColumn<QString>("monitor");
    QTest::newRow("monitor killed first") << QStringLiteral("killed");
    QTest::newRow("monitor stopped") << QStringLiteral("stopped");
    QTest::newRow("monitor not executable") << QStringLiteral("refused");
}

// Without a monitor's answer the handler writes the dump itself, into the same private folder,
// one that gdb reads; the crashed program ends well within the bound, not after the monitor's.
void tst_CrashMonitor::handlerWritesTheDumpWithoutAnswer()
{
    QFETCH(QString, monitor);
    QTemporaryDir place(m_dir.filePath(QStringLiteral("place-XXXXXX")));
    QString folder = m_withReporter;
    if (monitor == QLatin1String("refused")) {
        // The monitor's file is there but may not be run: the program never starts it.
        folder = place.path();
        QVERIFY(QFile::copy(m_withReporter + QStringLiteral("/velmora_monitor"), folder + QStringLiteral("/velmora_monitor")));
        QVERIFY(QFile::setPermissions(folder + QStringLiteral("/velmora_monitor"), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    }
    QProcess program;
    program.start(m_program, {folder, Key, QStringLiteral("null-on-input")});
    QVERIFY(program.waitForStarted());
    const qint64 pid = program.processId();
    QByteArray out;
    QVERIFY(waitFor([&] {
        program.waitForReadyRead(50);
        out += program.readAllStandardOutput();
        return out.contains("monitor ");
    }, ProgramBoundMs, QStringLiteral("the program's client")));
    const qint64 monitorPid = QRegularExpression(QStringLiteral("monitor (\\d+)")).match(QString::fromLatin1(out)).captured(1).toLongLong();
    auto reapMonitor = qScopeGuard([monitorPid, monitor] {
        // Not continued first: a stopped monitor that woke would serve a crash long gone.
        if (monitor == QLatin1String("stopped"))
            ::kill(pid_t(monitorPid), SIGKILL);
    });
    if (monitor == QLatin1String("refused")) {
        QVERIFY2(out.contains("client inactive"), out.constData());
    } else {
        QVERIFY2(out.contains("client active"), out.constData());
        QVERIFY(monitorPid > 0);
        if (monitor == QLatin1String("killed")) {
            QCOMPARE(::kill(pid_t(monitorPid), SIGKILL), 0);
            QVERIFY(waitFor([monitorPid] { return !CrashHandover::isProcessAlive(monitorPid); }, LogBoundMs,
                            QStringLiteral("the killed monitor's end")));
        } else {
            QVERIFY(StoppedProcess::stop(monitorPid));
        }
    }
    program.write("crash\n");
    // The handler's own clocks end it within 5 s, whatever the load; one that waits for the
    // stopped monitor's answer (30 s in the monitor's old wait, or for ever) ends later or never.
    if (!program.waitForFinished(TestBudget::leftMs(25000)))
        QFAIL(qPrintable(QStringLiteral("the crashed program hangs:\n") + threadsOf(pid)));
    QCOMPARE(program.exitStatus(), QProcess::CrashExit);
    QCOMPARE(program.exitCode(), int(SIGSEGV));
    const QByteArray errors = program.readAllStandardError();
    QCOMPARE(errors.contains("Internal crash dump generation"), monitor == QLatin1String("refused"));

    const QStringList found = dumps();
    QCOMPARE(found.size(), 1);
    QVERIFY(CrashHandover::isDumpFileName(found.first()));
    const QString dump = dumpFolder() + QLatin1Char('/') + found.first();
    struct stat info;
    QCOMPARE(::stat(QFile::encodeName(dump).constData(), &info), 0);
    QCOMPARE(info.st_mode & 0777, 0600u);
    const QString trace = gdbTrace(dump);
    QVERIFY2(trace.contains(QStringLiteral("Program terminated with signal SIGSEGV")), qPrintable(trace));
    QVERIFY2(!trace.contains(QStringLiteral("may not match")), qPrintable(trace));
    const int first = trace.indexOf(QRegularExpression(QStringLiteral("^Thread 1 "), QRegularExpression::MultilineOption));
    QVERIFY2(first >= 0, qPrintable(trace));
    QVERIFY2(trace.indexOf(QStringLiteral("crashByNullWrite"), first) > first, qPrintable(trace));
    QVERIFY2(trace.contains(QStringLiteral("<signal handler called>")), qPrintable(trace));
    QFile::remove(dump);
    // The handler started the reporter beside the monitor for its dump, as the monitor would.
    if (monitor != QLatin1String("refused")) {
        QVERIFY(waitFor([this] { return reporterNotes().size() >= 2; }, LogBoundMs, QStringLiteral("the reporter's start")));
        QCOMPARE(reporterNotes().value(0), QString::number(pid));
        QFile::remove(reporterNotes().value(1));
    }
}

// The handler can write no dump of its own where the private dump folder is unusable, and the
// program does not claim it does.
void tst_CrashMonitor::unusableDumpFolderArmsNothing()
{
    // Made when missing, also where this check runs alone.
    QVERIFY(!CrashHandover::privateFolder().isEmpty());
    QVERIFY(CrashHandover::preparePrivateFolder(dumpFolder()));
    QCOMPARE(::chmod(QFile::encodeName(dumpFolder()).constData(), 0755), 0);
    auto restore = qScopeGuard([this] { ::chmod(QFile::encodeName(dumpFolder()).constData(), 0700); });
    const QString empty = m_dir.filePath(QStringLiteral("empty"));
    QVERIFY(QDir().mkpath(empty));
    // Ended by the system's own handling of the fault: a sanitizer's report of it would be of a
    // fault made on purpose.
    QList<QPair<const char *, QByteArray>> saved;
    for (const char *name : {"ASAN_OPTIONS", "TSAN_OPTIONS"}) {
        saved.append({name, qgetenv(name)});
        qputenv(name, qgetenv(name) + ":handle_segv=0");
    }
    auto restoreOptions = qScopeGuard([&saved] {
        for (const auto &[name, value] : saved)
            qputenv(name, value);
    });
    const Run run = runProgram(empty, QStringLiteral("null"));
    QVERIFY(run.out.contains("crashing"));
    QVERIFY2(!run.err.contains("Internal crash dump generation"), run.err.constData());
    QVERIFY(run.err.contains("No crash dump generation"));
    QVERIFY(dumps().isEmpty());
}

// A record whose program died with its monitor (nobody holds it) goes at the next start, with its
// key file; a record still held stays.
void tst_CrashMonitor::abandonedRecordIsRemovedAtTheNextStart()
{
    auto nameSegment = [](const QString &key, int id) {
        QFile file(SharedClientRecord::segmentFile(key));
        return file.open(QIODevice::WriteOnly) && file.write(QByteArray::number(id) + '\n') > 0;
    };
    const QString heldKey = SharedClientRecord::segmentKey(Product::softwareVersion(), 999999);
    const int heldId = ::shmget(IPC_PRIVATE, SharedClientRecord::Size, IPC_CREAT | 0600);
    QVERIFY(heldId != -1);
    auto removeHeld = qScopeGuard([heldId] { ::shmctl(heldId, IPC_RMID, nullptr); });
    void *held = ::shmat(heldId, nullptr, SHM_RDONLY);
    QVERIFY(held != reinterpret_cast<void *>(-1));
    auto detach = qScopeGuard([held] { ::shmdt(held); });
    QVERIFY(nameSegment(heldKey, heldId));
    int pipeEnds[2];
    QVERIFY(::pipe(pipeEnds) == 0);
    const int status = ForkedChild::status([&pipeEnds, &nameSegment] {
        // Made and left as a killed program leaves it: no detach, no removal.
        const qint64 self = ::getpid();
        const int id = ::shmget(IPC_PRIVATE, SharedClientRecord::Size, IPC_CREAT | 0600);
        if (id == -1 || ::shmat(id, nullptr, 0) == reinterpret_cast<void *>(-1)
            || !nameSegment(SharedClientRecord::segmentKey(Product::softwareVersion(), self), id))
            ::_exit(1);
        if (::write(pipeEnds[1], &self, sizeof self) != ssize_t(sizeof self))
            ::_exit(2);
        ::_exit(0);
    });
    QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    qint64 dead = 0;
    QCOMPARE(::read(pipeEnds[0], &dead, sizeof dead), ssize_t(sizeof dead));
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    const QString abandonedKey = SharedClientRecord::segmentKey(Product::softwareVersion(), dead);
    for (const QString &key : {abandonedKey, heldKey})
        QVERIFY2(QFileInfo::exists(SharedClientRecord::segmentFile(key)), qPrintable(key));
    const int abandonedId = SharedClientRecord::segmentId(SharedClientRecord::segmentFile(abandonedKey));
    shmid_ds segment;
    QCOMPARE(::shmctl(abandonedId, IPC_STAT, &segment), 0);

    QCOMPARE(runProgram(m_withReporter, QStringLiteral("exit")).code, 0);
    QVERIFY(waitForLogLine(QStringLiteral("Exited")));
    QCOMPARE(::shmctl(abandonedId, IPC_STAT, &segment), -1);
    QCOMPARE(::shmctl(heldId, IPC_STAT, &segment), 0);
    QVERIFY(!QFileInfo::exists(SharedClientRecord::segmentFile(abandonedKey)));
    QVERIFY(QFileInfo::exists(SharedClientRecord::segmentFile(heldKey)));
}

// RLIMIT_FSIZE on the monitor, inherited from the program that starts it.
void tst_CrashMonitor::fullDiskLeavesNoPartialDump()
{
    const Run run = runProgram(m_withReporter, QStringLiteral("null"), {QStringLiteral("--file-size-limit"), QStringLiteral("4096")});
    QVERIFY(run.crashed);
    QCOMPARE(run.code, int(SIGSEGV));
    QVERIFY(waitForLogLine(QStringLiteral("Exited")));
    const QStringList lines = logLines();
    QVERIFY2(!lines.filter(QStringLiteral("Failed to write crash dump: ")).isEmpty(), qPrintable(lines.join(QLatin1Char('|'))));
    QVERIFY(!lines.contains(QStringLiteral("Starting reporter...")));
    QCOMPARE(lines.last(), QStringLiteral("Exited"));
    QVERIFY(dumps().isEmpty());
    // Only the mark that tells the next start, with the monitor's reason (the handler's own dump
    // meets the same limit).
    const QStringList left = QDir(dumpFolder()).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(left.size(), 1);
    int error = 0;
    QVERIFY2(CrashHandover::isUnwrittenMarkName(left.first(), &error), qPrintable(left.first()));
    QCOMPARE(error, EFBIG);
    QCOMPARE(CrashHandover::takeUnwrittenDumpMarks(), QList<int>{EFBIG});
    QVERIFY(QDir(dumpFolder()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    QVERIFY(reporterNotes().isEmpty());
}

// A runtime folder on a disk full to its last byte: no dump can be written, by the monitor nor
// by the handler, and the crash leaves its mark with the reason for the next start.
void tst_CrashMonitor::dumpOntoAFullDiskIsMarked()
{
    if (::geteuid() != 0)
        QSKIP("only root can mount a file system");
    // A short path: the monitor's socket lies in it.
    const QByteArray temporary = qgetenv("TMPDIR");
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("TMPDIR", "/tmp");
    SmallFileSystem disk;
    qputenv("TMPDIR", temporary);
    auto restore = qScopeGuard([&runtime] { qputenv("XDG_RUNTIME_DIR", runtime); });
    const QString error = disk.mount(2 * 1024 * 1024);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(::chmod(QFile::encodeName(disk.path()).constData(), 0700), 0);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(disk.path()));
    const QString folder = CrashHandover::dumpFolder();
    QVERIFY(CrashHandover::preparePrivateFolder(folder));
    QVERIFY(disk.fill(QStringLiteral("filler")));
    const Run run = runProgram(m_withReporter, QStringLiteral("null"));
    QVERIFY(run.crashed);
    QVERIFY(waitForLogLine(QStringLiteral("Exited")));
    const QStringList lines = logLines();
    QVERIFY2(!lines.filter(QStringLiteral("Failed to write crash dump: ")).isEmpty(), qPrintable(lines.join(QLatin1Char('|'))));
    const QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(left.size(), 1);
    QCOMPARE(CrashHandover::takeUnwrittenDumpMarks(), QList<int>{ENOSPC});
    QVERIFY(reporterNotes().isEmpty());
}

// A peer of another process (or user) is closed at once and logged; the watched process,
// here a child of the test that speaks the client's side by hand, is still served afterwards.
void tst_CrashMonitor::foreignPeerIsRefused()
{
    const QByteArray runtime = QFile::encodeName(m_dir.filePath(QStringLiteral("run/velmora")));
    const QByteArray key = Key.toLatin1();
    int go[2];
    QVERIFY(::pipe(go) == 0);
    const pid_t watched = ::fork();
    if (watched == 0)
        speakAsWatched(go[0], go[1], runtime, key, false);
    QVERIFY(watched > 0);
    ::close(go[0]);
    auto reap = qScopeGuard([&] {
        ::close(go[1]);
        int status = 0;
        ::waitpid(watched, &status, 0);
    });

    QProcess monitor;
    monitor.start(m_withReporter + QStringLiteral("/velmora_monitor"), {QString::number(watched), Key});
    QVERIFY(waitForLogLine(QStringLiteral("Initialised crash sentry application")));
    CrashHandover::Names names;
    QVERIFY(CrashHandover::names(Key, watched, names));
    // Only this user may even connect.
    struct stat socketInfo;
    QCOMPARE(::lstat(QFile::encodeName(names.socketPath).constData(), &socketInfo), 0);
    QVERIFY(S_ISSOCK(socketInfo.st_mode));
    QCOMPARE(socketInfo.st_mode & 0777, 0600u);
    sockaddr_un address;
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(names.socketPath);
    std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));

    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    QVERIFY(fd >= 0);
    QCOMPARE(::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    char byte = 0;
    QCOMPARE(::recv(fd, &byte, 1, 0), ssize_t(0));
    ::close(fd);
    const QString refused = QStringLiteral("Refused connection from process %1 of user %2")
                                .arg(QCoreApplication::applicationPid())
                                .arg(::geteuid());
    QVERIFY(waitForLogLine(refused));
    // Another user does not even reach the socket in the private folder.
    if (::geteuid() == 0) {
        const int reached = ForkedChild::exitCode([&address] {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                return 2;
            const int other = ::socket(AF_UNIX, SOCK_STREAM, 0);
            if (::connect(other, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
                return 0;
            char answer = 0;
            return ::recv(other, &answer, 1, 0) == 0 ? 0 : 1;
        });
        QCOMPARE(reached, 0);
    }

    // The watched process hands its crash over as if nothing had happened.
    QCOMPARE(::write(go[1], "x", 1), ssize_t(1));
    int status = 0;
    QCOMPARE(::waitpid(watched, &status, 0), watched);
    reap.dismiss();
    ::close(go[1]);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
    QVERIFY(monitor.waitForFinished(ProgramBoundMs));
    QCOMPARE(monitor.exitCode(), 0);
    QStringList expected = CrashLines;
    expected.insert(2, refused);
    QCOMPARE(logLines().mid(1), expected);
    QCOMPARE(reporterNotes().value(0), QString::number(watched));
    QFile::remove(reporterNotes().value(1));
}

// The watched process's peer asks for the dump of another process (here the test, alive, of the
// same user): refused, nobody is dumped, and the monitor ends with the watched process.
void tst_CrashMonitor::requestForAnotherProcessIsRefused()
{
    const QByteArray runtime = QFile::encodeName(m_dir.filePath(QStringLiteral("run/velmora")));
    int go[2];
    QVERIFY(::pipe(go) == 0);
    const pid_t watched = ::fork();
    if (watched == 0)
        speakAsWatched(go[0], go[1], runtime, Key.toLatin1(), true);
    QVERIFY(watched > 0);
    ::close(go[0]);
    auto reap = qScopeGuard([&] {
        ::close(go[1]);
        int status = 0;
        ::waitpid(watched, &status, 0);
    });
    QProcess monitor;
    monitor.start(m_withReporter + QStringLiteral("/velmora_monitor"), {QString::number(watched), Key});
    QVERIFY(waitForLogLine(QStringLiteral("Initialised crash sentry application")));
    QCOMPARE(::write(go[1], "x", 1), ssize_t(1));
    int status = 0;
    QCOMPARE(::waitpid(watched, &status, 0), watched);
    reap.dismiss();
    ::close(go[1]);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 6);
    QVERIFY(monitor.waitForFinished(ProgramBoundMs));
    QCOMPARE(logLines().mid(1), (QStringList{QStringLiteral("Initialised crash monitor"),
                                             QStringLiteral("Initialised crash sentry application"),
                                             QStringLiteral("Monitor process connected"),
                                             QStringLiteral("Refused request: another process's crash"),
                                             QStringLiteral("Exited")}));
    QVERIFY(dumps().isEmpty());
    QVERIFY(reporterNotes().isEmpty());
}

// Another user's socket where the monitor's would be: the monitor refuses to start and leaves it.
void tst_CrashMonitor::foreignSocketAtTheMonitorsPathIsLeft()
{
    if (::geteuid() != 0)
        QSKIP("only root can give a socket to another user");
    const passwd *user = ::getpwnam("strell-test");
    QVERIFY2(user, "the test user strell-test is missing: run scripts/setup.sh");
    const uid_t uid = user->pw_uid;
    const gid_t gid = user->pw_gid;
    CrashHandover::Names names;
    QVERIFY(CrashHandover::names(Key, QCoreApplication::applicationPid(), names));
    const QByteArray path = QFile::encodeName(names.socketPath);
    sockaddr_un address;
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
    const int planted = ::socket(AF_UNIX, SOCK_STREAM, 0);
    QCOMPARE(::bind(planted, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    QCOMPARE(::listen(planted, 1), 0);
    auto remove = qScopeGuard([planted, &path] {
        ::close(planted);
        ::unlink(path.constData());
    });
    QCOMPARE(::lchown(path.constData(), uid, gid), 0);

    QProcess monitor;
    monitor.start(m_withReporter + QStringLiteral("/velmora_monitor"), {QString::number(QCoreApplication::applicationPid()), Key});
    QVERIFY(monitor.waitForFinished(ProgramBoundMs));
    QCOMPARE(monitor.exitCode(), 255);
    QCOMPARE(logLines().mid(1), (QStringList{QStringLiteral("Failed to initialise crash monitor"), QStringLiteral("Exited")}));
    struct stat info;
    QCOMPARE(::lstat(path.constData(), &info), 0);
    QVERIFY(S_ISSOCK(info.st_mode));
    QCOMPARE(info.st_uid, uid);
}

// The reporter's "connected" as its last output, without a line feed, still counts.
void tst_CrashMonitor::unterminatedConnectedIsRecognised()
{
    qputenv("STUB_REPORTER_MODE", "unterminated");
    const Run run = runProgram(m_withReporter, QStringLiteral("null"));
    QVERIFY(run.crashed);
    QVERIFY(waitForLogLine(QStringLiteral("Exited")));
    QCOMPARE(logLines().mid(1), CrashLines);
    QFile::remove(reporterNotes().value(1));
}

void tst_CrashMonitor::unsafeRuntimeFolderIsRefused_data()
{
    QTest::addColumn<QString>("setup");
    QTest::newRow("runtime folder is a link") << QStringLiteral("folder-link");
    QTest::newRow("runtime folder open to others") << QStringLiteral("folder-open");
    QTest::newRow("runtime folder of another user") << QStringLiteral("folder-foreign");
    QTest::newRow("socket path is a link") << QStringLiteral("socket-link");
}

// A runtime folder that is a link, open to others or another user's is never used: the
// programs pass it over for the user's cache folder and the crash is handed over there. A link
// at the socket's path is refused before use: the monitor does not start its server, and the
// program runs on without it.
void tst_CrashMonitor::unsafeRuntimeFolderIsRefused()
{
    QFETCH(QString, setup);
    QTemporaryDir place(m_dir.filePath(QStringLiteral("place-XXXXXX")));
    QVERIFY(place.isValid());
    const QString runtime = place.filePath(QStringLiteral("run"));
    QVERIFY(QDir().mkpath(runtime));
    QVERIFY(::chmod(QFile::encodeName(runtime).constData(), 0700) == 0);
    const QString taken = runtime + QStringLiteral("/velmora");
    const QString target = place.filePath(QStringLiteral("target"));
    QVERIFY(QDir().mkpath(target));
    QVERIFY(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    if (setup == QLatin1String("folder-link")) {
        QVERIFY(QFile::link(target, taken));
    } else if (setup != QLatin1String("socket-link")) {
        QVERIFY(QDir().mkpath(taken));
        QVERIFY(::chmod(QFile::encodeName(taken).constData(), setup == QLatin1String("folder-open") ? 0755 : 0700) == 0);
        if (setup == QLatin1String("folder-foreign")) {
            if (::geteuid() != 0)
                QSKIP("only root can give a folder away");
            QCOMPARE(::chown(QFile::encodeName(taken).constData(), 65534, 65534), 0);
        }
    }
    // Short enough for the socket's address below it.
    QTemporaryDir cache(QStringLiteral("/tmp/vc-XXXXXX"));
    QVERIFY(cache.isValid());
    const QByteArray saved[] = {qgetenv("XDG_RUNTIME_DIR"), qgetenv("XDG_CACHE_HOME")};
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
    auto restore = qScopeGuard([&saved] {
        qputenv("XDG_RUNTIME_DIR", saved[0]);
        qputenv("XDG_CACHE_HOME", saved[1]);
    });

    if (setup != QLatin1String("socket-link")) {
        const QString fallback = cache.filePath(QStringLiteral("velmora-crash"));
        QCOMPARE(CrashHandover::privateFolder(), fallback);
        const Run run = runProgram(m_withReporter, QStringLiteral("null"));
        QVERIFY(run.crashed);
        QVERIFY2(run.err.contains("Registered with crash dump server"), run.err.constData());
        QVERIFY(waitForLogLine(QStringLiteral("Exited")));
        QCOMPARE(logLines().mid(1), CrashLines);
        const QString dump = reporterNotes().value(1);
        QCOMPARE(QFileInfo(dump).path(), fallback + QStringLiteral("/crash-dumps"));
        QFile::remove(dump);
        QVERIFY(QDir(target).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
        if (setup != QLatin1String("folder-link"))
            QVERIFY(QDir(taken).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
        return;
    }

    // The monitor watches this test process, whose socket path is known beforehand.
    CrashHandover::Names names;
    QVERIFY(CrashHandover::names(Key, QCoreApplication::applicationPid(), names));
    QCOMPARE(names.runtimeFolder, taken);
    QVERIFY(QFile::link(target + QStringLiteral("/elsewhere"), names.socketPath));
    QProcess monitor;
    monitor.start(m_withReporter + QStringLiteral("/velmora_monitor"),
                  {QString::number(QCoreApplication::applicationPid()), Key});
    QVERIFY(monitor.waitForFinished(ProgramBoundMs));
    QCOMPARE(monitor.exitCode(), 255);
    QCOMPARE(logLines().mid(1), (QStringList{QStringLiteral("Failed to initialise crash monitor"), QStringLiteral("Exited")}));
    QVERIFY(!QFileInfo::exists(target + QStringLiteral("/elsewhere")));
    QVERIFY(QDir(target).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

// Given up after the monitor's time-out (30 s, 6 s in this build); until then the monitor holds
// the crashed program's record.
void tst_CrashMonitor::silentReporterIsGivenUp()
{
    qputenv("STUB_REPORTER_MODE", "silent");
    const Run run = runProgram(m_quickGiveUp, QStringLiteral("null"));
    QVERIFY(run.crashed);
    QVERIFY(waitForLogLine(QStringLiteral("Started reporter")));
    const QString key = SharedClientRecord::segmentKey(Product::softwareVersion(), run.pid);
    const int recordId = SharedClientRecord::segmentId(SharedClientRecord::segmentFile(key));
    {
        shmid_ds info;
        QVERIFY2(::shmctl(recordId, IPC_STAT, &info) == 0 && info.shm_nattch > 0,
                 qPrintable(QStringLiteral("no record; log: ") + logLines().join(QLatin1Char('|'))));
    }
    if (!waitForLogLine(QStringLiteral("Exited"))) {
        // Whether the monitor is gone or where each of its threads stands.
        const QString monitor = QRegularExpression(QStringLiteral("monitor (\\d+)")).match(QString::fromLatin1(run.out)).captured(1);
        QProcess ps;
        ps.start(QStringLiteral("ps"), {QStringLiteral("-Lo"), QStringLiteral("pid,tid,stat,wchan:32,etimes,comm"), QStringLiteral("-p"), monitor});
        ps.waitForFinished(10000);
        QFAIL(qPrintable(QStringLiteral("the monitor %1 did not exit; log: %2\n%3")
                             .arg(monitor, logLines().join(QLatin1Char('|')), QString::fromLocal8Bit(ps.readAllStandardOutput()))));
    }
    const QStringList lines = logLines();
    QVERIFY(!lines.contains(QStringLiteral("Reporter connected")));
    QVERIFY(lines.contains(QStringLiteral("Gave up waiting for the reporter")));
    QCOMPARE(lines.last(), QStringLiteral("Exited"));
    QVERIFY(waitFor([recordId] {
        shmid_ds info;
        return ::shmctl(recordId, IPC_STAT, &info) != 0;
    }, LogBoundMs, QStringLiteral("the record's release")));
    // The dump was handed over: the reporter, not the monitor, owns it now.
    QCOMPARE(dumps().size(), 1);
    QFile::remove(reporterNotes().value(1));
}

void tst_CrashMonitor::onlyTheClientsSemaphoreIsPosted_data()
{
    // After the name the client's semaphores have: what the monitor is told.
    QTest::addColumn<QString>("tail");
    QTest::addColumn<bool>("posted");
    QTest::newRow("the client's: 32 random hex digits") << QStringLiteral("_0123456789abcdef0123456789abcdef") << true;
    QTest::newRow("the client's name alone") << QString() << false;
    QTest::newRow("31 hex digits") << QStringLiteral("_0123456789abcdef0123456789abcde") << false;
    QTest::newRow("upper-case hex digits") << QStringLiteral("_0123456789ABCDEF0123456789ABCDEF") << false;
    QTest::newRow("another program's semaphore") << QStringLiteral("!another") << false;
}

// The monitor posts and removes the start-up semaphore it is named only when it is one its
// client made for it: a name passed by anyone else (another program's semaphore, which it would
// wake or whose waiter it would leave waiting) is left as it is.
void tst_CrashMonitor::onlyTheClientsSemaphoreIsPosted()
{
    QFETCH(QString, tail);
    QFETCH(bool, posted);
    QProcess watched;
    watched.start(QStringLiteral("sleep"), {QStringLiteral("600")});
    QVERIFY(watched.waitForStarted());
    auto endWatched = qScopeGuard([&watched] {
        watched.kill();
        watched.waitForFinished();
    });
    CrashHandover::Names names;
    QVERIFY(CrashHandover::names(Key, watched.processId(), names));
    const QByteArray name = tail.startsWith(QLatin1Char('!'))
        ? QStringLiteral("/velmora_test_other_%1").arg(watched.processId()).toLatin1()
        : (names.semaphoreName + tail).toLatin1();
    ::sem_unlink(name.constData());
    sem_t *semaphore = ::sem_open(name.constData(), O_CREAT | O_EXCL, 0600, 0);
    QVERIFY(semaphore != SEM_FAILED);
    auto removeSemaphore = qScopeGuard([&] {
        ::sem_close(semaphore);
        ::sem_unlink(name.constData());
    });

    QProcess monitor;
    monitor.start(m_withoutReporter + QStringLiteral("/velmora_monitor"),
                  {QString::number(watched.processId()), Key, QString::fromLatin1(name)});
    QVERIFY(waitForLogLine(QStringLiteral("Initialised crash sentry application")));
    // The monitor ends at its next check once the program it watches has.
    watched.kill();
    QVERIFY(watched.waitForFinished());
    QVERIFY2(monitor.waitForFinished(TestBudget::leftMs(ProgramBoundMs)), "the monitor has not ended");
    QCOMPARE(monitor.exitStatus(), QProcess::NormalExit);
    QCOMPARE(monitor.exitCode(), 0);

    int value = -1;
    QCOMPARE(::sem_getvalue(semaphore, &value), 0);
    QCOMPARE(value, posted ? 1 : 0);
    // Removed only when posted: the client that waits holds it open.
    sem_t *again = ::sem_open(name.constData(), 0);
    QCOMPARE(again == SEM_FAILED, posted);
    if (again != SEM_FAILED)
        ::sem_close(again);
}

QTEST_GUILESS_MAIN(tst_CrashMonitor)
#include "tst_crashmonitor.moc"
