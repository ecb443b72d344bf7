// The crash client's start, through the real monitor: the monitor's ready signal cannot be
// missed, and a crash at any point after the handlers go in leaves a dump.

#include "platform/crashhandover.h"

#include "forkedchild.h"
#include "stoppedprocess.h"
#include "testbudget.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <semaphore.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>
#include <memory>
#include <vector>

namespace {

const QString Key = QStringLiteral("VelmoraTessaronCrashServices");
constexpr int ProgramBoundMs = 30000;

// Within the test's budget; when it runs out, says that the program has not ended and where each
// of its threads waits.
bool finished(QProcess &program)
{
    if (program.waitForFinished(TestBudget::leftMs(ProgramBoundMs)))
        return true;
    QProcess ps;
    ps.start(QStringLiteral("ps"), {QStringLiteral("-Lo"), QStringLiteral("pid,tid,stat,wchan:32,etimes,comm"),
                                    QStringLiteral("-p"), QString::number(program.processId())});
    ps.waitForFinished(10000);
    qWarning("%s %s has not ended:\n%s", qPrintable(program.program()), qPrintable(program.arguments().join(QLatin1Char(' '))),
             ps.readAllStandardOutput().constData());
    return false;
}

} // namespace

class tst_CrashStart : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void everyStartFindsTheMonitorReady();
    void guessableSemaphoreTakenFirstKeepsNoMonitorAway_data();
    void guessableSemaphoreTakenFirstKeepsNoMonitorAway();
    void crashDuringTheStartLeavesADump_data();
    void crashDuringTheStartLeavesADump();
    void ownDumpIsHandedToTheReporter_data();
    void ownDumpIsHandedToTheReporter();
    void unreportedDumpIsOfferedAtTheNextStart();
    void dumpIsOfferedOnlyOnce();
    void leftoversGoOnlyWhileNoReporterRuns();
    void monitorThatDiesIsReplaced();
    void tracerIsOnlyAMonitorThatAnswered_data();
    void tracerIsOnlyAMonitorThatAnswered();
    void noOtherUserStopsTheStart_data();
    void noOtherUserStopsTheStart();

private:
    QString dumpFolder() const { return m_dir.filePath(QStringLiteral("run/velmora/crash-dumps")); }
    QStringList dumps() const { return QDir(dumpFolder()).entryList({QStringLiteral("*.dmp")}, QDir::Files); }

    QStringList reporterNotes() const;

    QTemporaryDir m_dir;
    QString m_program;
    QString m_monitorFolder;
};

void tst_CrashStart::initTestCase()
{
    TestBudget::deadline();
    QVERIFY(m_dir.isValid());
    for (const char *folder : {"data", "tmp", "run", "cache", "programs"})
        QVERIFY(QDir().mkpath(m_dir.filePath(QLatin1String(folder))));
    QVERIFY(QFile::setPermissions(m_dir.filePath(QStringLiteral("run")), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("data"))));
    qputenv("TMPDIR", QFile::encodeName(m_dir.filePath(QStringLiteral("tmp"))));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_dir.filePath(QStringLiteral("run"))));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("cache"))));
    qputenv("LD_LIBRARY_PATH", QByteArray(STRELL_CORE_LIBRARY_DIR) + ':' + qgetenv("LD_LIBRARY_PATH"));
    m_program = QStringLiteral(CRASHING_PROGRAM_PATH);
    m_monitorFolder = m_dir.filePath(QStringLiteral("programs"));
    QVERIFY(QFile::copy(QStringLiteral(CRASH_MONITOR_PATH), m_monitorFolder + QStringLiteral("/velmora_monitor")));
    const QString reporter = m_monitorFolder + QStringLiteral("/velmora_reporter");
    QVERIFY(QFile::copy(QStringLiteral(STRELL_TEST_SOURCE_DIR) + QStringLiteral("/stubreporter.py"), reporter));
    QVERIFY(QFile::setPermissions(reporter, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
}

QStringList tst_CrashStart::reporterNotes() const
{
    QFile notes(QFile::decodeName(qgetenv("STUB_REPORTER_NOTES")));
    if (!notes.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(notes.readAll()).trimmed().split(QLatin1Char('\t'), Qt::SkipEmptyParts);
}

void tst_CrashStart::init()
{
    // A file of each check's own: a reporter of an earlier check may still come.
    static int check = 0;
    qputenv("STUB_REPORTER_NOTES", QFile::encodeName(m_dir.filePath(QStringLiteral("reporter-notes-%1").arg(++check))));
    for (const QString &dump : dumps())
        QFile::remove(dumpFolder() + QLatin1Char('/') + dump);
}

// A hundred starts, ten at a time: each is registered with its monitor and none waited out the
// bound for a ready signal the monitor had already given.
void tst_CrashStart::everyStartFindsTheMonitorReady()
{
    constexpr int Starts = 100;
    constexpr int AtOnce = 10;
    QStringList failures;
    for (int batch = 0; batch < Starts / AtOnce; ++batch) {
        std::vector<std::unique_ptr<QProcess>> programs;
        for (int i = 0; i < AtOnce; ++i) {
            programs.push_back(std::make_unique<QProcess>());
            programs.back()->start(m_program, {m_monitorFolder, Key, QStringLiteral("exit")});
        }
        for (const auto &program : programs) {
            QVERIFY(finished(*program));
            const QByteArray errors = program->readAllStandardError();
            if (program->exitCode() != 0 || !errors.contains("Registered with crash dump server")
                || errors.contains("was not ready"))
                failures << QString::fromLocal8Bit(errors);
        }
    }
    QVERIFY2(failures.isEmpty(), qPrintable(QStringLiteral("%1 of %2 starts:\n").arg(failures.size()).arg(Starts)
                                            + failures.join(QStringLiteral("\n---\n"))));
}

void tst_CrashStart::guessableSemaphoreTakenFirstKeepsNoMonitorAway_data()
{
    QTest::addColumn<bool>("otherUser");
    QTest::newRow("made by another user") << true;
    QTest::newRow("left by this user") << false;
}

// A semaphore under the name the program's id gives, made before the program starts, neither
// keeps its monitor away nor makes it wait for one.
void tst_CrashStart::guessableSemaphoreTakenFirstKeepsNoMonitorAway()
{
    QFETCH(bool, otherUser);
    if (otherUser && ::geteuid() != 0)
        QSKIP("only root can act as two other users");
    // Root may remove anyone's semaphore: the program runs as nobody, the other user is one more.
    constexpr uid_t Nobody = 65534;
    constexpr uid_t Other = 65533;
    // Where nobody can reach it, outside this test's own folder.
    QTemporaryDir home(QStringLiteral("/tmp/velmora-semaphore-XXXXXX"));
    QVERIFY(home.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QStringList prefix;
    QString monitorFolder = m_monitorFolder;
    if (otherUser) {
        for (const char *folder : {"data", "tmp", "run", "cache", "programs"})
            QVERIFY(QDir().mkpath(home.filePath(QLatin1String(folder))));
        monitorFolder = home.filePath(QStringLiteral("programs"));
        QVERIFY(QFile::copy(QStringLiteral(CRASH_MONITOR_PATH), monitorFolder + QStringLiteral("/velmora_monitor")));
        QVERIFY(QFile::copy(m_monitorFolder + QStringLiteral("/velmora_reporter"), monitorFolder + QStringLiteral("/velmora_reporter")));
        for (const QString &path : {home.path(), home.filePath(QStringLiteral("data")), home.filePath(QStringLiteral("tmp")),
                                    home.filePath(QStringLiteral("run")), home.filePath(QStringLiteral("cache")), monitorFolder,
                                    monitorFolder + QStringLiteral("/velmora_monitor"), monitorFolder + QStringLiteral("/velmora_reporter")})
            QCOMPARE(::chown(QFile::encodeName(path).constData(), Nobody, Nobody), 0);
        QCOMPARE(::chmod(QFile::encodeName(home.filePath(QStringLiteral("run"))).constData(), 0700), 0);
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("TMPDIR"), home.filePath(QStringLiteral("tmp")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("run")));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
        environment.insert(QStringLiteral("HOME"), home.path());
        // Allowed to read the build, which may lie where nobody else can reach (below /root), and
        // nothing more: the semaphores stay another user's.
        prefix = QStringList{QStringLiteral("setpriv"), QStringLiteral("--reuid=%1").arg(Nobody), QStringLiteral("--regid=%1").arg(Nobody),
                             QStringLiteral("--clear-groups"), QStringLiteral("--inh-caps=+dac_read_search"),
                             QStringLiteral("--ambient-caps=+dac_read_search")};
    }
    // The shell's id is the program's: it waits for a line, then becomes the program.
    const QStringList command = prefix
        + QStringList{QStringLiteral("sh"), QStringLiteral("-c"), QStringLiteral("read line && exec \"$0\" \"$@\""), m_program,
                      monitorFolder, Key, QStringLiteral("exit")};
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(command.first(), command.mid(1));
    QVERIFY(program.waitForStarted(ProgramBoundMs));
    const QByteArray name = QStringLiteral("/semaphore_%1_%2").arg(Key).arg(program.processId()).toLatin1();
    auto removeName = qScopeGuard([&name] { ::sem_unlink(name.constData()); });
    const int planted = ForkedChild::exitCode([&] {
        if (otherUser && (::setgid(Other) != 0 || ::setuid(Other) != 0))
            return 1;
        ::umask(0);
        sem_t *taken = ::sem_open(name.constData(), O_CREAT | O_EXCL, otherUser ? 0666 : 0600, 0);
        return taken == SEM_FAILED ? 2 : 0;
    });
    QCOMPARE(planted, 0);
    program.write("go\n");
    program.closeWriteChannel();
    QVERIFY(finished(program));
    const QByteArray errors = program.readAllStandardError();
    QVERIFY2(program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0, errors.constData());
    QVERIFY2(errors.contains("Registered with crash dump server"), errors.constData());
    QVERIFY2(!errors.contains("was not ready"), errors.constData());
}

void tst_CrashStart::crashDuringTheStartLeavesADump_data()
{
    QTest::addColumn<QString>("mode");
    QTest::newRow("as the monitor is started") << QStringLiteral("crash-at-ready-wait");
    for (int delay : {0, 200, 1000, 3000, 10000, 30000, 100000, 300000})
        QTest::addRow("%d us after the handlers", delay) << QStringLiteral("crash-in-start:%1").arg(delay);
}

// From the moment the handlers are installed the program is covered, whether the monitor has
// been started, is getting ready or is connected: the crash ends the program by its signal and
// leaves one dump.
void tst_CrashStart::crashDuringTheStartLeavesADump()
{
    QFETCH(QString, mode);
    QProcess program;
    program.start(m_program, {m_monitorFolder, Key, mode});
    QVERIFY(finished(program));
    QCOMPARE(program.exitStatus(), QProcess::CrashExit);
    QCOMPARE(program.exitCode(), int(SIGSEGV));
    const QStringList found = dumps();
    QVERIFY2(found.size() == 1, qPrintable(found.join(QLatin1Char(' ')) + QLatin1Char('\n') + QString::fromLocal8Bit(program.readAllStandardError())));
    QVERIFY(CrashHandover::isDumpFileName(found.first()));
}

void tst_CrashStart::ownDumpIsHandedToTheReporter_data()
{
    QTest::addColumn<QString>("monitor");
    // An abort sent half a second after the fault, while the handler waits for the monitor or
    // writes the dump itself.
    QTest::addColumn<bool>("secondSignal");
    QTest::newRow("monitor killed") << QStringLiteral("killed") << false;
    QTest::newRow("monitor crashed") << QStringLiteral("crashed") << false;
    QTest::newRow("monitor stopped") << QStringLiteral("stopped") << false;
    QTest::newRow("monitor not executable") << QStringLiteral("not executable") << false;
    QTest::newRow("monitor missing") << QStringLiteral("missing") << false;
    QTest::newRow("monitor refuses") << QStringLiteral("refuses") << false;
    QTest::newRow("monitor stopped, then an abort") << QStringLiteral("stopped") << true;
    QTest::newRow("monitor missing, then an abort") << QStringLiteral("missing") << true;
}

// Whatever keeps the monitor from writing the dump, the program's own handler writes it and
// starts the reporter beside the monitor for it, with a hand-over file as the monitor's.
void tst_CrashStart::ownDumpIsHandedToTheReporter()
{
    QFETCH(QString, monitor);
    QFETCH(bool, secondSignal);
    QTemporaryDir place(m_dir.filePath(QStringLiteral("place-XXXXXX")));
    QVERIFY(place.isValid());
    QString folder = m_monitorFolder;
    if (monitor == QLatin1String("not executable") || monitor == QLatin1String("missing")
        || monitor == QLatin1String("refuses")) {
        folder = place.path();
        QVERIFY(QFile::copy(m_monitorFolder + QStringLiteral("/velmora_reporter"), folder + QStringLiteral("/velmora_reporter")));
        if (monitor == QLatin1String("refuses")) {
            const QString standIn = folder + QStringLiteral("/velmora_monitor");
            QVERIFY(QFile::copy(QStringLiteral(STRELL_TEST_SOURCE_DIR) + QStringLiteral("/refusingmonitor.py"), standIn));
            QVERIFY(QFile::setPermissions(standIn, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        }
        if (monitor == QLatin1String("not executable")) {
            QVERIFY(QFile::copy(m_monitorFolder + QStringLiteral("/velmora_monitor"), folder + QStringLiteral("/velmora_monitor")));
            QVERIFY(QFile::setPermissions(folder + QStringLiteral("/velmora_monitor"), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        }
    }
    QProcess program;
    program.start(m_program, {folder, Key, QStringLiteral("null-on-input")});
    QVERIFY(program.waitForStarted());
    const qint64 pid = program.processId();
    QByteArray out;
    QElapsedTimer waited;
    waited.start();
    while (!out.contains("monitor ") && waited.elapsed() < ProgramBoundMs && !TestBudget::deadline().hasExpired()) {
        program.waitForReadyRead(100);
        out += program.readAllStandardOutput();
    }
    const qint64 monitorPid = QRegularExpression(QStringLiteral("monitor (\\d+)")).match(QString::fromLatin1(out)).captured(1).toLongLong();
    auto reap = qScopeGuard([monitorPid] {
        if (monitorPid > 0)
            ::kill(pid_t(monitorPid), SIGKILL);
    });
    if (monitor == QLatin1String("refuses")) {
        QVERIFY2(out.contains("client active"), out.constData());
    } else if (folder == m_monitorFolder) {
        QVERIFY2(out.contains("client active"), out.constData());
        if (monitor == QLatin1String("stopped")) {
            QVERIFY(StoppedProcess::stop(monitorPid));
        } else {
            // An abort: the sanitizers would take a fault signal for a fault of their own to report.
            QCOMPARE(::kill(pid_t(monitorPid), monitor == QLatin1String("crashed") ? SIGABRT : SIGKILL), 0);
            waited.restart();
            while (CrashHandover::isProcessAlive(monitorPid) && waited.elapsed() < ProgramBoundMs && !TestBudget::deadline().hasExpired())
                QTest::qWait(20);
            QVERIFY(!CrashHandover::isProcessAlive(monitorPid));
        }
    } else {
        QVERIFY2(out.contains("client inactive"), out.constData());
    }
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    program.write("crash\n");
    if (secondSignal) {
        QTest::qWait(500);
        // Unless the program has ended already, its dump written.
        QVERIFY(::kill(pid_t(pid), SIGABRT) == 0 || errno == ESRCH);
    }
    // The wait may have seen it end already.
    QVERIFY(program.state() == QProcess::NotRunning || finished(program));
    QCOMPARE(program.exitStatus(), QProcess::CrashExit);
    // The abort may end it once the dump is written.
    if (!secondSignal || program.exitCode() != int(SIGABRT))
        QCOMPARE(program.exitCode(), int(SIGSEGV));
    const QStringList found = dumps();
    QVERIFY2(found.size() == 1, qPrintable(QString::fromLocal8Bit(program.readAllStandardError())));

    // The reporter is a grandchild of the crashed program: it may come a little later.
    waited.restart();
    while (reporterNotes().size() < 2 && waited.elapsed() < ProgramBoundMs && !TestBudget::deadline().hasExpired())
        QTest::qWait(20);
    const QStringList notes = reporterNotes();
    QCOMPARE(notes.size(), 2);
    QCOMPARE(notes.at(0), QString::number(pid));
    const QFileInfo handover(notes.at(1));
    QCOMPARE(handover.path(), dumpFolder());
    QVERIFY2(CrashHandover::isHandoverFileName(handover.fileName()), qPrintable(handover.fileName()));
    struct stat info;
    QCOMPARE(::lstat(QFile::encodeName(handover.filePath()).constData(), &info), 0);
    QCOMPARE(info.st_mode & 0777, 0600u);
    QFile file(handover.filePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    CrashHandover::HandoverFile read;
    QString error;
    QVERIFY2(CrashHandover::readHandoverFile(file, read, &error), qPrintable(error));
    QCOMPARE(read.dumpPath, dumpFolder() + QLatin1Char('/') + found.first());
    QVERIFY2(read.crashTime >= before && read.crashTime <= QDateTime::currentDateTime().addSecs(1),
             qPrintable(read.crashTime.toString(Qt::ISODateWithMs)));
    QVERIFY(read.logLines.isEmpty());
    // Stored in UTC, which no change of the local offset since the start can shift.
    QVERIFY(file.seek(0));
    QDataStream raw(&file);
    raw.setVersion(QDataStream::Qt_5_6);
    QString path;
    qint64 julianDay = 0;
    quint32 milliseconds = 0;
    qint8 spec = -1;
    raw >> path >> julianDay >> milliseconds >> spec;
    QCOMPARE(spec, qint8(Qt::UTC));
    const QDateTime utc(QDate::fromJulianDay(julianDay), QTime::fromMSecsSinceStartOfDay(int(milliseconds)), Qt::UTC);
    QVERIFY2(utc >= before && utc <= QDateTime::currentDateTimeUtc().addSecs(1), qPrintable(utc.toString(Qt::ISODateWithMs)));
    file.remove();
}

namespace {

bool writeAged(const QString &path, qint64 ageSeconds, bool folder = false)
{
    if (folder ? !QDir().mkpath(path) : !QFile(path).open(QIODevice::WriteOnly))
        return false;
    const timespec when[2] = {{std::time(nullptr) - ageSeconds, 0}, {std::time(nullptr) - ageSeconds, 0}};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), when, AT_SYMLINK_NOFOLLOW) == 0;
}

QString dumpName()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".dmp");
}

} // namespace

// A dump that no reporter holds and that is past its hand-over (the reporter never came, or it
// crashed) is offered at the next start, in a reporter of its own with a hand-over file naming
// it; one a reporter holds, or one just written, is not.
void tst_CrashStart::unreportedDumpIsOfferedAtTheNextStart()
{
    QVERIFY(CrashHandover::preparePrivateFolder(dumpFolder()));
    const QString left = dumpFolder() + QLatin1Char('/') + dumpName();
    const QString held = dumpFolder() + QLatin1Char('/') + dumpName();
    const QString young = dumpFolder() + QLatin1Char('/') + dumpName();
    QVERIFY(writeAged(left, 120));
    QVERIFY(writeAged(held, 120));
    QVERIFY(writeAged(young, 0));
    // A reporter that crashed held its dump once; its lock went with it.
    QCOMPARE(ForkedChild::exitCode([&left] { return CrashHandover::claimDump(left) >= 0 ? 0 : 1; }), 0);
    const int holder = CrashHandover::claimDump(held);
    QVERIFY(holder >= 0);
    auto release = qScopeGuard([holder] { ::close(holder); });
    QProcess program;
    program.start(m_program, {m_monitorFolder, Key, QStringLiteral("offer")});
    QVERIFY(program.waitForStarted());
    const qint64 pid = program.processId();
    QVERIFY(finished(program));
    QCOMPARE(program.exitCode(), 0);
    QVERIFY2(program.readAllStandardOutput().contains("offered 1"), program.readAllStandardError().constData());
    QElapsedTimer waited;
    waited.start();
    while (reporterNotes().size() < 2 && waited.elapsed() < ProgramBoundMs && !TestBudget::deadline().hasExpired())
        QTest::qWait(20);
    const QStringList notes = reporterNotes();
    QCOMPARE(notes.size(), 3);
    // The reporter labels the report from the running program's record, and is told the crash
    // is an older program's.
    QCOMPARE(notes.at(0), QString::number(pid));
    QCOMPARE(notes.at(2), QStringLiteral("offered"));
    QFile handover(notes.at(1));
    QVERIFY(handover.open(QIODevice::ReadOnly));
    CrashHandover::HandoverFile file;
    QVERIFY(CrashHandover::readHandoverFile(handover, file));
    QCOMPARE(file.dumpPath, left);
    handover.remove();
    for (const QString &dump : {left, held, young})
        QVERIFY(QFile::exists(dump));
}

// A dump whose offered reporter ended without finishing it (the stub ends at once, as one that
// crashed on it would) is removed at the next start with its copy and mark, and logged; a copy
// and mark whose dump is gone go too.
void tst_CrashStart::dumpIsOfferedOnlyOnce()
{
    QVERIFY(CrashHandover::preparePrivateFolder(dumpFolder()));
    const QString dump = dumpFolder() + QLatin1Char('/') + dumpName();
    QVERIFY(writeAged(dump, 120));
    QVERIFY(writeAged(CrashHandover::projectCopyPath(dump), 120));
    const QString orphan = dumpFolder() + QLatin1Char('/') + dumpName();
    QVERIFY(writeAged(CrashHandover::projectCopyPath(orphan), 120));
    QVERIFY(writeAged(CrashHandover::offeredMarkPath(orphan), 120));
    for (const int start : {1, 2}) {
        QProcess program;
        program.start(m_program, {m_monitorFolder, Key, QStringLiteral("offer")});
        QVERIFY(program.waitForFinished(ProgramBoundMs));
        QCOMPARE(program.exitCode(), 0);
        const QByteArray errors = program.readAllStandardError();
        QVERIFY2(program.readAllStandardOutput().contains(start == 1 ? "offered 1" : "offered 0"), errors.constData());
        QCOMPARE(QFileInfo::exists(dump), start == 1);
        QCOMPARE(QFileInfo::exists(CrashHandover::projectCopyPath(dump)), start == 1);
        QCOMPARE(QFileInfo::exists(CrashHandover::offeredMarkPath(dump)), start == 1);
        QCOMPARE(errors.count("removed the crash dump"), start == 1 ? 0 : 1);
        QVERIFY(!QFileInfo::exists(CrashHandover::projectCopyPath(orphan)));
        QVERIFY(!QFileInfo::exists(CrashHandover::offeredMarkPath(orphan)));
        if (start == 1) {
            QElapsedTimer waited;
            waited.start();
            while (reporterNotes().size() < 3 && waited.elapsed() < ProgramBoundMs)
                QTest::qWait(20);
            const QStringList notes = reporterNotes();
            QCOMPARE(notes.size(), 3);
            QFile::remove(notes.at(1));
        }
    }
}

// What reporters that ended abnormally left (project copies, report files, their scratch folders,
// old hand-over files) goes at a start while no reporter runs, and stays while one does.
void tst_CrashStart::leftoversGoOnlyWhileNoReporterRuns()
{
    QVERIFY(CrashHandover::preparePrivateFolder(dumpFolder()));
    const QStringList leftovers{QStringLiteral("project-AbC123"), QStringLiteral("report-XyZ789"),
                                QStringLiteral("velmora_tessaron_2.7.7_crash_report_x.cdp"), QStringLiteral("velmora_crash_Old123")};
    const QString youngHandover = dumpFolder() + QStringLiteral("/velmora_crash_New123");
    const QString held = dumpFolder() + QLatin1Char('/') + dumpName();
    for (const bool reporterRuns : {true, false}) {
        for (const QString &name : leftovers)
            QVERIFY(writeAged(dumpFolder() + QLatin1Char('/') + name, 120, name.startsWith(QLatin1String("report-"))));
        QVERIFY(writeAged(youngHandover, 0));
        QVERIFY(writeAged(held, 0));
        const int holder = reporterRuns ? CrashHandover::claimDump(held) : -1;
        QCOMPARE(holder >= 0, reporterRuns);
        QProcess program;
        program.start(m_program, {m_monitorFolder, Key, QStringLiteral("offer")});
        QVERIFY(finished(program));
        QCOMPARE(program.exitCode(), 0);
        if (holder >= 0)
            ::close(holder);
        for (const QString &name : leftovers)
            QCOMPARE(QFileInfo::exists(dumpFolder() + QLatin1Char('/') + name), reporterRuns);
        QVERIFY(QFile::exists(youngHandover));
        QFile::remove(held);
        QFile::remove(youngHandover);
    }
}

// A monitor that ends while the program runs is noticed from the event loop and replaced; the
// next crash goes to the new one.
void tst_CrashStart::monitorThatDiesIsReplaced()
{
    QProcess program;
    program.start(m_program, {m_monitorFolder, Key, QStringLiteral("watch")});
    QVERIFY(program.waitForStarted());
    QByteArray out;
    QElapsedTimer waited;
    waited.start();
    auto readUntil = [&](const QByteArray &text) {
        while (!out.contains(text) && waited.elapsed() < ProgramBoundMs && !TestBudget::deadline().hasExpired()) {
            program.waitForReadyRead(100);
            out += program.readAllStandardOutput();
        }
        return out.contains(text);
    };
    QVERIFY(readUntil("client active"));
    const QRegularExpression monitorLine(QStringLiteral("monitor (\\d+)\n"));
    const qint64 first = monitorLine.match(QString::fromLatin1(out)).captured(1).toLongLong();
    QVERIFY(first > 0);
    QCOMPARE(::kill(pid_t(first), SIGKILL), 0);
    QVERIFY2(readUntil("monitor gone, restarted 1\nmonitor "), out.constData());

    while (!out.endsWith('\n') && waited.elapsed() < ProgramBoundMs && !TestBudget::deadline().hasExpired()) {
        program.waitForReadyRead(100);
        out += program.readAllStandardOutput();
    }
    QRegularExpressionMatchIterator monitors = monitorLine.globalMatch(QString::fromLatin1(out));
    qint64 second = 0;
    while (monitors.hasNext())
        second = monitors.next().captured(1).toLongLong();
    QVERIFY(second > 0 && second != first);
    QVERIFY(CrashHandover::isProcessAlive(second));
    auto reap = qScopeGuard([second] { ::kill(pid_t(second), SIGKILL); });

    program.write("crash\n");
    QVERIFY(finished(program));
    QCOMPARE(program.exitStatus(), QProcess::CrashExit);
    QCOMPARE(program.exitCode(), int(SIGSEGV));
    QCOMPARE(dumps().size(), 1);
    // Handed to the new monitor, which started the reporter.
    waited.restart();
    while (reporterNotes().size() < 2 && waited.elapsed() < ProgramBoundMs && !TestBudget::deadline().hasExpired())
        QTest::qWait(20);
    QFile log(m_dir.filePath(QStringLiteral("data/Velmora Ruvudeva/DraftelSystem/crash_monitor.log")));
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY(log.readAll().contains("Crash dump event"));
    QFile::remove(reporterNotes().value(1));
}

void tst_CrashStart::tracerIsOnlyAMonitorThatAnswered_data()
{
    QTest::addColumn<QString>("monitor");
    QTest::addColumn<bool>("admitted");
    QTest::newRow("the monitor") << QString() << true;
    QTest::newRow("a stand-in that answers") << QStringLiteral("refusingmonitor.py") << true;
    QTest::newRow("a stand-in that ends at once") << QStringLiteral("#!/bin/sh\nexit 0\n") << false;
    QTest::newRow("a stand-in that runs on and never answers") << QStringLiteral("#!/bin/sh\nexec sleep 600\n") << false;
}

// Where the system lets only a named process examine this one, the program names the monitor
// before a crash can reach it, and takes that back when the monitor never answered: a process
// that took a monitor's place keeps no right to read the program's memory.
void tst_CrashStart::tracerIsOnlyAMonitorThatAnswered()
{
    QFETCH(QString, monitor);
    QFETCH(bool, admitted);
    QTemporaryDir place(m_dir.filePath(QStringLiteral("place-XXXXXX")));
    QVERIFY(place.isValid());
    QString folder = m_monitorFolder;
    if (!monitor.isEmpty()) {
        folder = place.path();
        const QString standIn = folder + QStringLiteral("/velmora_monitor");
        if (monitor.endsWith(QLatin1String(".py"))) {
            QVERIFY(QFile::copy(QStringLiteral(STRELL_TEST_SOURCE_DIR) + QLatin1Char('/') + monitor, standIn));
        } else {
            QFile script(standIn);
            QVERIFY(script.open(QIODevice::WriteOnly));
            script.write(monitor.toLatin1());
        }
        QVERIFY(QFile::setPermissions(standIn, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    }
    QProcess program;
    program.start(m_program, {folder, Key, QStringLiteral("exit")});
    QVERIFY(finished(program));
    const QString out = QString::fromLatin1(program.readAllStandardOutput());
    const qint64 monitorPid = QRegularExpression(QStringLiteral("monitor (\\d+)\n")).match(out).captured(1).toLongLong();
    auto reap = qScopeGuard([monitorPid] {
        if (monitorPid > 0)
            ::kill(pid_t(monitorPid), SIGKILL);
    });
    const QRegularExpressionMatch tracer = QRegularExpression(QStringLiteral("tracer (\\d+)\n")).match(out);
    QVERIFY2(tracer.hasMatch(), qPrintable(out));
    QVERIFY2(monitorPid > 0, qPrintable(out));
    QVERIFY2(out.contains(admitted ? QLatin1String("client active") : QLatin1String("client inactive")), qPrintable(out));
    QCOMPARE(tracer.captured(1).toLongLong(), admitted ? monitorPid : 0);
}

void tst_CrashStart::noOtherUserStopsTheStart_data()
{
    QTest::addColumn<bool>("home");
    QTest::addColumn<bool>("runtime");
    QTest::addColumn<bool>("squatted");
    // What the system itself gives the user: nothing (the password database's home does not
    // exist, no /run/user/<uid>), "home" (a home in the password database), "run" (that and
    // /run/user/<uid>).
    QTest::addColumn<QString>("system");
    for (const bool squatted : {false, true}) {
        for (const bool home : {true, false}) {
            for (const bool runtime : {true, false}) {
                QTest::addRow("HOME %s, XDG_RUNTIME_DIR %s%s", home ? "set" : "unset", runtime ? "set" : "unset",
                              squatted ? ", every predictable name taken" : "")
                    << home << runtime << squatted << QString();
            }
        }
    }
    QTest::newRow("HOME unset, XDG_RUNTIME_DIR unset, a home in the password database, every predictable name taken")
        << false << false << true << QStringLiteral("home");
    QTest::newRow("HOME unset, XDG_RUNTIME_DIR unset, /run/user/<uid>, every predictable name taken")
        << false << false << true << QStringLiteral("run");
    QTest::newRow("HOME set, XDG_RUNTIME_DIR unset, /run/user/<uid>, every predictable name taken")
        << true << false << true << QStringLiteral("run");
}

// The program runs as one user, another user made every name in the shared temporary folder that
// the program's names could be guessed from and holds the locks among them: the program still
// takes its single-instance lock, hands its crash to its monitor, which writes the dump into a
// folder of the user's alone, and starts the reporter. Without XDG_RUNTIME_DIR the system's
// /run/user/<uid> is taken, without HOME the password database's home; the program then sees
// them in a mount namespace of its own, a copy of the password database and a folder of the
// test's over /run/user/<uid>. Without any, the folder in the shared one has a name nobody could
// make first.
void tst_CrashStart::noOtherUserStopsTheStart()
{
    QFETCH(bool, home);
    QFETCH(bool, runtime);
    QFETCH(bool, squatted);
    QFETCH(QString, system);
    if (::geteuid() != 0)
        QSKIP("only root can act as two other users");
    if (!system.isEmpty() && !QFileInfo(QStringLiteral("/run/user")).isDir())
        QSKIP("the system has no /run/user to show the program one of its own in");
    constexpr uid_t Nobody = 65534;
    constexpr uid_t Other = 65533;
    QTemporaryDir base(QStringLiteral("/tmp/velmora-table-XXXXXX"));
    QVERIFY(base.isValid());
    QCOMPARE(::chmod(QFile::encodeName(base.path()).constData(), 0755), 0);
    const QString shared = base.filePath(QStringLiteral("shared"));
    QVERIFY(QDir().mkpath(shared));
    QCOMPARE(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
    const QString homeFolder = base.filePath(QStringLiteral("home"));
    const QString runtimeFolder = base.filePath(QStringLiteral("run"));
    const QString programs = base.filePath(QStringLiteral("programs"));
    const QString data = base.filePath(QStringLiteral("data"));
    // Short: the monitor's socket lies below it.
    const QString passwordHome = base.filePath(QStringLiteral("pw"));
    const QString systemRuntime = base.filePath(QStringLiteral("run-user"));
    for (const QString &folder : {homeFolder, runtimeFolder, programs, data, passwordHome, systemRuntime}) {
        QVERIFY(QDir().mkpath(folder));
        QCOMPARE(::chown(QFile::encodeName(folder).constData(), Nobody, Nobody), 0);
    }
    QCOMPARE(::chmod(QFile::encodeName(runtimeFolder).constData(), 0700), 0);
    QCOMPARE(::chmod(QFile::encodeName(systemRuntime).constData(), 0700), 0);
    // The system's password database, but nobody's home is one that exists.
    const QString passwords = base.filePath(QStringLiteral("passwd"));
    {
        QFile in(QStringLiteral("/etc/passwd"));
        QVERIFY(in.open(QIODevice::ReadOnly));
        QByteArray copied;
        bool named = false;
        for (const QByteArray &line : in.readAll().split('\n')) {
            QList<QByteArray> fields = line.split(':');
            if (fields.size() == 7 && fields.at(2) == QByteArray::number(Nobody)) {
                fields[5] = QFile::encodeName(passwordHome);
                named = true;
            }
            if (!line.isEmpty())
                copied += fields.join(':') + '\n';
        }
        QVERIFY2(named, "no entry for nobody in /etc/passwd");
        QFile out(passwords);
        QVERIFY(out.open(QIODevice::WriteOnly) && out.write(copied) == copied.size());
    }
    for (const char *name : {"velmora_monitor", "velmora_reporter"}) {
        const QString copy = programs + QLatin1Char('/') + QLatin1String(name);
        QVERIFY(QFile::copy(m_monitorFolder + QLatin1Char('/') + QLatin1String(name), copy));
        QCOMPARE(::chown(QFile::encodeName(copy).constData(), Nobody, Nobody), 0);
    }

    // The other user, for as long as the program runs: the old fixed folders, Qt's runtime folder
    // and every lock file's name, each held.
    int ready[2];
    int release[2];
    QVERIFY(::pipe(ready) == 0 && ::pipe(release) == 0);
    pid_t squatter = -1;
    if (squatted) {
        squatter = ::fork();
        if (squatter == 0) {
            ::close(ready[0]);
            ::close(release[1]);
            if (::setgid(Other) != 0 || ::setuid(Other) != 0)
                ::_exit(1);
            ::umask(0);
            const QByteArray folder = QFile::encodeName(shared) + '/';
            QList<QByteArray> names{"velmora-65534", "runtime-nobody"};
            for (int i = 1; i <= 9; ++i)
                names.append("velmora-65534-" + QByteArray::number(i));
            for (const QByteArray &name : names)
                ::mkdir((folder + name).constData(), 0777);
            for (const char *lock : {"TessaronAppSingleInstance-{4f399bd2-97c1-4944-8232-9ba21a2d22b3}.lock",
                                     "velmora_tessaron-{4f399bd2-97c1-4944-8232-9ba21a2d22b3}.lock"}) {
                const int fd = ::open((folder + lock).constData(), O_RDWR | O_CREAT, 0666);
                if (fd < 0 || ::flock(fd, LOCK_EX) != 0)
                    ::_exit(2);
            }
            char byte = 1;
            if (::write(ready[1], &byte, 1) != 1)
                ::_exit(3);
            while (::read(release[0], &byte, 1) > 0) {
            }
            ::_exit(0);
        }
    }
    ::close(ready[1]);
    ::close(release[0]);
    auto endSquatter = qScopeGuard([&] {
        ::close(release[1]);
        ::close(ready[0]);
        int status = 0;
        if (squatter > 0)
            ::waitpid(squatter, &status, 0);
    });
    if (squatted) {
        char byte = 0;
        QCOMPARE(::read(ready[0], &byte, 1), ssize_t(1));
    }

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"HOME", "XDG_RUNTIME_DIR", "XDG_CACHE_HOME", "TMPDIR"})
        environment.remove(QLatin1String(name));
    environment.insert(QStringLiteral("TMPDIR"), shared);
    environment.insert(QStringLiteral("XDG_DATA_HOME"), data);
    environment.insert(QStringLiteral("STUB_REPORTER_NOTES"), programs + QStringLiteral("/notes"));
    if (home)
        environment.insert(QStringLiteral("HOME"), homeFolder);
    if (runtime)
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder);
    // Allowed to read the build, which may lie where nobody else can reach (below /root), and
    // nothing more.
    const QStringList command{QStringLiteral("--reuid=%1").arg(Nobody), QStringLiteral("--regid=%1").arg(Nobody),
                              QStringLiteral("--clear-groups"), QStringLiteral("--inh-caps=+dac_read_search"),
                              QStringLiteral("--ambient-caps=+dac_read_search"), m_program, programs, Key,
                              QStringLiteral("instance-null")};
    QProcess program;
    program.setProcessEnvironment(environment);
    if (system.isEmpty()) {
        program.start(QStringLiteral("setpriv"), command);
    } else {
        // Seen by the program, its monitor and its reporter only.
        const QString script = QStringLiteral(
            "mount --bind \"$1\" /etc/passwd\n"
            "if [ -n \"$2\" ]; then\n"
            "  mount -t tmpfs -o mode=0755 tmpfs /run/user && mkdir /run/user/%1 && mount --bind \"$2\" /run/user/%1\n"
            "fi\n"
            "shift 2\n"
            "exec setpriv \"$@\"\n").arg(Nobody);
        QStringList arguments{QStringLiteral("--mount"), QStringLiteral("--propagation"), QStringLiteral("private"),
                              QStringLiteral("sh"), QStringLiteral("-ec"), script, QStringLiteral("sh"), passwords,
                              system == QLatin1String("run") ? systemRuntime : QString()};
        program.start(QStringLiteral("unshare"), arguments + command);
    }
    QVERIFY(finished(program));
    const QByteArray out = program.readAllStandardOutput();
    const QByteArray errors = program.readAllStandardError();
    QCOMPARE(program.exitStatus(), QProcess::CrashExit);
    QVERIFY2(out.contains("client active") && out.contains("instance lock held"), (out + errors).constData());
    QVERIFY2(errors.contains("Registered with crash dump server"), errors.constData());

    // The reporter is started once the monitor has the dump.
    QStringList notes;
    QElapsedTimer waited;
    waited.start();
    QFile notesFile(programs + QStringLiteral("/notes"));
    while (notes.size() < 2 && waited.elapsed() < ProgramBoundMs && !TestBudget::deadline().hasExpired()) {
        QTest::qWait(20);
        if (notesFile.open(QIODevice::ReadOnly)) {
            notes = QString::fromUtf8(notesFile.readAll()).trimmed().split(QLatin1Char('\t'), Qt::SkipEmptyParts);
            notesFile.close();
        }
    }
    QVERIFY2(notes.size() == 2, qPrintable(notes.join(QLatin1Char('|')) + QString::fromLocal8Bit(errors)));
    // Where the test sees the program's /run/user/<uid>.
    const QString systemRuntimeSeen = QStringLiteral("/run/user/%1").arg(Nobody);
    auto seenHere = [&](const QString &path) {
        return system == QLatin1String("run") && path.startsWith(systemRuntimeSeen + QLatin1Char('/'))
            ? systemRuntime + path.mid(systemRuntimeSeen.size())
            : path;
    };
    QFile handover(seenHere(notes.at(1)));
    QVERIFY2(handover.open(QIODevice::ReadOnly), qPrintable(notes.at(1)));
    CrashHandover::HandoverFile file;
    QVERIFY(CrashHandover::readHandoverFile(handover, file));
    struct stat info;
    QCOMPARE(::lstat(QFile::encodeName(seenHere(file.dumpPath)).constData(), &info), 0);
    QCOMPARE(info.st_uid, Nobody);
    const QString place = QFileInfo(QFileInfo(file.dumpPath).path()).path();
    QCOMPARE(::lstat(QFile::encodeName(seenHere(place)).constData(), &info), 0);
    QVERIFY(S_ISDIR(info.st_mode));
    QCOMPARE(info.st_uid, Nobody);
    QCOMPARE(info.st_mode & 0777, 0700u);
    if (runtime)
        QCOMPARE(place, runtimeFolder + QStringLiteral("/velmora"));
    else if (system == QLatin1String("run"))
        QCOMPARE(place, systemRuntimeSeen + QStringLiteral("/velmora"));
    else if (home)
        QCOMPARE(place, homeFolder + QStringLiteral("/.cache/velmora-crash"));
    else if (system == QLatin1String("home"))
        QCOMPARE(place, passwordHome + QStringLiteral("/.cache/velmora-crash"));
    else
        QVERIFY2(QRegularExpression(QRegularExpression::anchoredPattern(QRegularExpression::escape(shared)
                                                                      + QStringLiteral("/velmora-65534-[A-Za-z0-9]{6}")))
                     .match(place)
                     .hasMatch(),
                 qPrintable(place));
}

QTEST_GUILESS_MAIN(tst_CrashStart)
#include "tst_crashstart.moc"
