// The crash path to its end: a program linking the crash client crashes with an open location,
// the real monitor takes its dump and starts the reporter (the real application object, its
// dialog driven by QTest), which saves the report and mails it to the loopback mail service.
// The saved file is read with tar, gdb and Python's XML reader; afterwards nothing of the crash
// is left but the saved report. Then the reporter program itself, started with a pid only.

#include "coredumpbytes.h"
#include "crashtestidentity.h"
#include "crashtestlocation.h"
#include "forkedchild.h"
#include "mailtestserver.h"
#include "smallfilesystem.h"
#include "testbudget.h"

#include "mail/mailserviceconfig.h"
#include "platform/crashhandover.h"
#include "settings/versionedsettings.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QCryptographicHash>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QUuid>
#include <QtTest>

#include <cerrno>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace MailTest;

namespace {

const QString Key = QStringLiteral("VelmoraTessaronCrashServices");
const QString Namespace = QStringLiteral("urn:velmora-test:crash-report");
const QUuid LocationUuid = QUuid(QStringLiteral("{1a2b3c4d-5e6f-7081-92a3-b4c5d6e7f809}"));
constexpr int BoundMs = 120000;

QByteArray part(const ReceivedRequest &request, const QByteArray &name)
{
    for (const FormPart &formPart : request.parts) {
        if (formPart.name() == name)
            return formPart.body;
    }
    return QByteArray();
}

int partCount(const ReceivedRequest &request, const QByteArray &prefix)
{
    int count = 0;
    for (const FormPart &formPart : request.parts)
        count += formPart.name().startsWith(prefix) ? 1 : 0;
    return count;
}

QByteArray runTool(const QString &program, const QStringList &arguments, int *code = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(TestBudget::leftMs(BoundMs)))
        qWarning("%s has not ended", qPrintable(program));
    if (code)
        *code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return process.readAllStandardOutput() + process.readAllStandardError();
}

} // namespace

class tst_CrashReporterEndToEnd : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void crashReported_data();
    void crashReported();
    void reportWithoutRecord();
    void pidOnlyPrintsConnectedAndExits();
    void dumpHeldByAnotherReporterEndsThisOne_data();
    void dumpHeldByAnotherReporterEndsThisOne();

private:
    QStringList notes() const;
    QString dumpFolder() const { return m_runtime + QStringLiteral("/velmora/crash-dumps"); }
    QString keyFile(qint64 pid) const
    {
        return m_runtime + QStringLiteral("/velmora/qipc_sharedmemory_VelmoraOrvikSMKeyv")
            + QString::fromLatin1(
                QCryptographicHash::hash(QStringLiteral("VelmoraOrvikSMKey_v2.7.7.0_%1").arg(pid).toUtf8(), QCryptographicHash::Sha1)
                    .toHex());
    }
    void useRuntime(const QString &folder)
    {
        m_runtime = folder;
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder));
    }

    QTemporaryDir m_dir;
    QString m_runtime;
    QString m_programs;
    // The reporter without a monitor beside it: the crashed program writes its dump itself.
    QString m_unmonitored;
    QString m_location;
    TestHttpServer m_server;
};

void tst_CrashReporterEndToEnd::initTestCase()
{
    TestBudget::deadline();
    QVERIFY(m_dir.isValid());
    QVERIFY(!QStandardPaths::findExecutable(QStringLiteral("gdb")).isEmpty());
    for (const char *folder : {"config", "data", "tmp", "run", "programs", "unmonitored", "reports"})
        QVERIFY(QDir().mkpath(m_dir.filePath(QLatin1String(folder))));
    QVERIFY(QFile::setPermissions(m_dir.filePath(QStringLiteral("run")),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    // The three programs inherit this environment: their files stay in the test's folder.
    qputenv("HOME", QFile::encodeName(m_dir.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("data"))));
    qputenv("TMPDIR", QFile::encodeName(m_dir.filePath(QStringLiteral("tmp"))));
    useRuntime(m_dir.filePath(QStringLiteral("run")));
    qputenv("DRIVEN_NOTES", QFile::encodeName(m_dir.filePath(QStringLiteral("notes"))));
    qputenv("LD_LIBRARY_PATH", QByteArray(STRELL_LIBRARY_PATH) + ':' + qgetenv("LD_LIBRARY_PATH"));

    m_programs = m_dir.filePath(QStringLiteral("programs"));
    QVERIFY(QFile::copy(QStringLiteral(CRASH_MONITOR_PATH), m_programs + QStringLiteral("/velmora_monitor")));
    QVERIFY(QFile::copy(QStringLiteral(DRIVEN_REPORTER_PATH), m_programs + QStringLiteral("/velmora_reporter")));
    m_unmonitored = m_dir.filePath(QStringLiteral("unmonitored"));
    QVERIFY(QFile::copy(QStringLiteral(DRIVEN_REPORTER_PATH), m_unmonitored + QStringLiteral("/velmora_reporter")));

    // The location the crashing program has open, in the working-folder root of the settings'
    // application, and the reporter's settings in the main program's store.
    m_location = m_dir.filePath(QStringLiteral("data/Velmora Ruvudeva/Tessaron/locations/open-location"));
    CrashTestLocation::write(m_location, LocationUuid);
    qputenv("CRASHING_PROGRAM_LOCATION", QFile::encodeName(m_location));
    QVERIFY(m_server.listen());
    QCoreApplication::setOrganizationName(QStringLiteral("Velmora Ruvudeva"));
    QCoreApplication::setApplicationName(QStringLiteral("Tessaron"));
    VersionedSettings *settings = VersionedSettings::instance();
    settings->setValue(QStringLiteral("Mail/CrashReportNamespace"), Namespace);
    settings->setValue(QStringLiteral("Mail/CrashReportAddress"), QStringLiteral("crashes@maker.example"));
    settings->setValue(MailServiceConfig::hostKey(), m_server.base());
    settings->setValue(MailServiceConfig::domainKey(), QStringLiteral("mg.example.org"));
    settings->setValue(MailServiceConfig::apiKeyKey(), QStringLiteral("key-0123456789abcdef0123456789abcdef"));
    settings->sync();
}

QStringList tst_CrashReporterEndToEnd::notes() const
{
    QFile file(m_dir.filePath(QStringLiteral("notes")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void tst_CrashReporterEndToEnd::crashReported_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("function");
    // Another user made segments under the first 400 IPC keys of the runtime folder's device
    // (tmpfs numbers its inodes from the start), where a record found by its key file's inode
    // would lie.
    QTest::addColumn<bool>("squatted");
    // Without a monitor the crashed program starts the reporter itself, its errors going to the
    // program's, which this test stops reading once the program has ended (as a terminal
    // that was closed).
    QTest::addColumn<bool>("monitored");
    QTest::newRow("null write") << "null" << "crashByNullWrite" << false << true;
    QTest::newRow("abort") << "abort" << "crashByAbort" << false << true;
    QTest::newRow("null write on a second thread") << "thread-null" << "crashByNullWrite" << false << true;
    QTest::newRow("null write, record keys taken by another user") << "null" << "crashByNullWrite" << true << true;
    QTest::newRow("null write, no monitor") << "null" << "crashByNullWrite" << false << false;
}

void tst_CrashReporterEndToEnd::crashReported()
{
    QFETCH(QString, mode);
    QFETCH(QString, function);
    QFETCH(bool, squatted);
    QFETCH(bool, monitored);
    QFile::remove(m_dir.filePath(QStringLiteral("notes")));
    m_server.requests.clear();
    // A short path: the monitor's socket lies in it.
    const QByteArray temporary = qgetenv("TMPDIR");
    qputenv("TMPDIR", "/tmp");
    SmallFileSystem runtime;
    qputenv("TMPDIR", temporary);
    std::vector<int> planted;
    auto restore = qScopeGuard([this, &planted] {
        for (int id : planted)
            ::shmctl(id, IPC_RMID, nullptr);
        useRuntime(m_dir.filePath(QStringLiteral("run")));
    });
    if (squatted) {
        if (::geteuid() != 0)
            QSKIP("only root can mount a runtime folder and act as another user");
        const QString error = runtime.mount(16 * 1024 * 1024);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(::chmod(QFile::encodeName(runtime.path()).constData(), 0700), 0);
        struct stat device;
        QCOMPARE(::stat(QFile::encodeName(runtime.path()).constData(), &device), 0);
        constexpr uid_t Squatter = 65533;
        const int squat = ForkedChild::exitCode([&device] {
            if (::setgid(Squatter) != 0 || ::setuid(Squatter) != 0)
                return 1;
            for (key_t inode = 0; inode < 400; ++inode) {
                const key_t key = inode | key_t((device.st_dev & 0xff) << 16) | (key_t('Q') << 24);
                if (::shmget(key, 428, IPC_CREAT | IPC_EXCL | 0600) == -1 && errno != EEXIST)
                    return 2;
            }
            return 0;
        });
        for (key_t inode = 0; inode < 400; ++inode) {
            const int id = ::shmget(inode | key_t((device.st_dev & 0xff) << 16) | (key_t('Q') << 24), 0, 0);
            if (id != -1)
                planted.push_back(id);
        }
        QCOMPARE(squat, 0);
        useRuntime(runtime.path());
    }
    const QString reports = m_dir.filePath(QStringLiteral("reports/") + mode + (squatted ? QStringLiteral("-squatted") : QString())
                                           + (monitored ? QString() : QStringLiteral("-unmonitored")));
    QVERIFY(QDir().mkpath(reports));
    qputenv("DRIVEN_REPORT_FOLDER", QFile::encodeName(reports));

    QProcess program;
    program.start(QStringLiteral(CRASHING_PROGRAM_PATH), {monitored ? m_programs : m_unmonitored, Key, mode});
    QVERIFY(program.waitForStarted());
    const qint64 pid = program.processId();
    // The mail service answers from this event loop while the reporter runs. Not QTRY: it waits
    // twice its timeout again before it fails, past the test's limit, so nothing would be said.
    const bool closed = QTest::qWaitFor([this] { return notes().contains(QStringLiteral("closed")); }, TestBudget::leftMs(BoundMs));
    QVERIFY2(closed,
             qPrintable(QStringLiteral("the reporter never closed its dialog; its notes: ") + notes().join(QLatin1Char('|'))
                        + QStringLiteral("; the program's errors: ") + QString::fromLocal8Bit(program.readAllStandardError())));
    // It may have ended (and been noticed) while the loop ran.
    QVERIFY2(program.state() == QProcess::NotRunning || program.waitForFinished(TestBudget::leftMs(BoundMs)),
             "the crashed program has not ended");
    QCOMPARE(program.exitStatus(), QProcess::CrashExit);

    const QStringList lines = notes();
    QVERIFY2(lines.size() >= 5, qPrintable(lines.join(QLatin1Char('|'))));
    const QString dump = lines.at(0);
    const QString copy = lines.at(1);
    QVERIFY2(dump.startsWith(dumpFolder() + QLatin1Char('/')), qPrintable(dump));
    QVERIFY(!copy.isEmpty());
    QCOMPARE(lines.at(2), QStringLiteral("Velmora Tessaron had a problem and crashed."));
    QCOMPARE(lines.mid(3), (QStringList{QStringLiteral("Message sent ok"), QStringLiteral("closed")}));
    const QString guid = QFileInfo(dump).completeBaseName();

    // Saved under the report's name in the chosen folder.
    const QString saved = reports + QStringLiteral("/velmora_tessaron_2.7.7_crash_report_") + guid + QStringLiteral(".cdp");
    QVERIFY2(QFileInfo::exists(saved), qPrintable(QDir(reports).entryList().join(QLatin1Char(' '))));
    int code = -1;
    const QStringList listing = QString::fromUtf8(runTool(QStringLiteral("tar"), {QStringLiteral("-tzvf"), saved}, &code))
                                    .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(code, 0);
    const QStringList names{guid + QStringLiteral(".dmp"), QStringLiteral("report.xml"),
                            guid + QLatin1Char('.') + crashTestIdentity().fileSuffix};
    QCOMPARE(listing.size(), names.size());
    for (int i = 0; i < names.size(); ++i) {
        QVERIFY2(listing.at(i).startsWith(QStringLiteral("-rw-r--r--")), qPrintable(listing.at(i)));
        QVERIFY2(listing.at(i).endsWith(QLatin1Char(' ') + names.at(i)), qPrintable(listing.at(i)));
    }
    const QString unpacked = reports + QStringLiteral("/unpacked");
    QVERIFY(QDir().mkpath(unpacked));
    runTool(QStringLiteral("tar"), {QStringLiteral("-xzf"), saved, QStringLiteral("-C"), unpacked}, &code);
    QCOMPARE(code, 0);

    // The dump opens in gdb, naming the crashing function.
    const QString trace = QString::fromLocal8Bit(runTool(
        QStringLiteral("gdb"), {QStringLiteral("-batch"), QStringLiteral("-nx"), QStringLiteral("-ex"), QStringLiteral("thread apply all bt"),
                                QStringLiteral(CRASHING_PROGRAM_PATH), unpacked + QLatin1Char('/') + guid + QStringLiteral(".dmp")}));
    QVERIFY2(trace.contains(function), qPrintable(trace));

    // report.xml as Python's XML reader sees it.
    const QString script = QStringLiteral(
        "import sys, xml.etree.ElementTree as ET\n"
        "root = ET.parse(sys.argv[1]).getroot()\n"
        "ns = '{' + sys.argv[2] + '}'\n"
        "assert root.tag == ns + 'CrashReport', root.tag\n"
        "print(root.find('Date').text)\n"
        "log = root.find('OutputLog')\n"
        "print(len(list(log)), repr(log.text))\n"
        "print(root.find('Comments').text)\n"
        "print(root.find('ApplicationInfo/Application').text)\n");
    const QStringList xml = QString::fromUtf8(runTool(QStringLiteral("python3"), {QStringLiteral("-c"), script,
                                                      unpacked + QStringLiteral("/report.xml"), Namespace}, &code))
                                .split(QLatin1Char('\n'));
    QCOMPARE(code, 0);
    QCOMPARE(xml.value(0), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    QCOMPARE(xml.value(1), QStringLiteral("0 None"));
    QCOMPARE(xml.value(2), QStringLiteral("<b>&"));
    QCOMPARE(xml.value(3), QStringLiteral("Velmora Tessaron"));

    // The mail.
    QCOMPARE(m_server.requests.size(), 1);
    const ReceivedRequest &request = m_server.requests.first();
    QCOMPARE(part(request, "from"), QByteArray("Tessaron Crash Reporter <crashreports@mg.example.org>"));
    QCOMPARE(part(request, "to"), QByteArray("crashes@maker.example"));
    QCOMPARE(part(request, "subject"), QStringLiteral("Velmora Tessaron 2.7.7 crash report %1").arg(guid).toUtf8());
    const QString text = QString::fromUtf8(part(request, "text"));
    QVERIFY2(text.startsWith(QStringLiteral("Application: Velmora Tessaron\nVersion: 2.7.7 (Revision 4321)\nPlatform: ")),
             qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("\nUUID: ") + guid + QStringLiteral("\n\n<b>&")));
    QCOMPARE(partCount(request, "attachment"), 1);
    QCOMPARE(part(request, "h:X-User-Agent"), QByteArray("VelmoraDraftel 2.7.7"));
    QCOMPARE(part(request, "h:X-Velmora-Support-Notification"), QByteArray("none"));
    QCOMPARE(partCount(request, "cc"), 0);
    QCOMPARE(partCount(request, "o:tag"), 0);

    // Nothing of the crash is left, and the record's segment is gone.
    QVERIFY(!QFileInfo::exists(dump));
    QVERIFY(!QFileInfo::exists(copy));
    QCOMPARE(QDir(dumpFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    QVERIFY(!QFileInfo::exists(keyFile(pid)));
}

// The record is gone by the time the reporter looks for it: the reporter still speaks the user's
// language, saves the dump it was given and mails it through the program's mail settings, only
// without the program's name.
void tst_CrashReporterEndToEnd::reportWithoutRecord()
{
    QFile::remove(m_dir.filePath(QStringLiteral("notes")));
    m_server.requests.clear();
    const QString reports = m_dir.filePath(QStringLiteral("reports/without-record"));
    QVERIFY(QDir().mkpath(reports));
    qputenv("DRIVEN_REPORT_FOLDER", QFile::encodeName(reports));
    VersionedSettings *settings = VersionedSettings::instance();
    settings->setValue(QStringLiteral("Preference/Language"), QStringLiteral("zh-CN"));
    settings->sync();
    auto english = qScopeGuard([settings] {
        settings->remove(QStringLiteral("Preference/Language"));
        settings->sync();
    });

    QProcess program;
    program.start(QStringLiteral(CRASHING_PROGRAM_PATH), {m_programs, Key, QStringLiteral("null-on-input")});
    QVERIFY(program.waitForStarted());
    QByteArray out;
    QTRY_VERIFY2_WITH_TIMEOUT((out += program.readAllStandardOutput()).contains("client active"), out.constData(),
                              TestBudget::leftMs(BoundMs));
    QVERIFY(QFile::remove(keyFile(program.processId())));
    program.write("crash\n");
    QTRY_VERIFY2_WITH_TIMEOUT(notes().contains(QStringLiteral("closed")),
                              qPrintable(QStringLiteral("the reporter never closed its dialog; its notes: ") + notes().join(QLatin1Char('|'))),
                              TestBudget::leftMs(BoundMs));
    QVERIFY2(program.state() == QProcess::NotRunning || program.waitForFinished(TestBudget::leftMs(BoundMs)),
             "the crashed program has not ended");

    const QStringList lines = notes();
    // No project copy: its empty line is not among them.
    QVERIFY2(lines.size() == 4, qPrintable(lines.join(QLatin1Char('|'))));
    const QString guid = QFileInfo(lines.at(0)).completeBaseName();
    QVERIFY2(lines.at(0).startsWith(dumpFolder() + QLatin1Char('/')), qPrintable(lines.at(0)));
    QCOMPARE(lines.at(1), QStringLiteral("该应用程序 遇到问题并已崩溃。"));
    QCOMPARE(lines.mid(2), (QStringList{QStringLiteral("消息已发送"), QStringLiteral("closed")}));
    const QString saved = reports + QStringLiteral("/unknown_unknown_crash_report_") + guid + QStringLiteral(".cdp");
    QVERIFY2(QFileInfo::exists(saved), qPrintable(QDir(reports).entryList().join(QLatin1Char(' '))));
    int code = -1;
    const QStringList listing = QString::fromUtf8(runTool(QStringLiteral("tar"), {QStringLiteral("-tzf"), saved}, &code))
                                    .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(code, 0);
    QCOMPARE(listing, (QStringList{guid + QStringLiteral(".dmp"), QStringLiteral("report.xml")}));
    QCOMPARE(m_server.requests.size(), 1);
    const ReceivedRequest &request = m_server.requests.first();
    QCOMPARE(part(request, "to"), QByteArray("crashes@maker.example"));
    QCOMPARE(part(request, "subject"), QStringLiteral("unknown unknown crash report %1").arg(guid).toUtf8());
    QCOMPARE(partCount(request, "attachment"), 1);
    QVERIFY(!QFileInfo::exists(lines.at(0)));
}

void tst_CrashReporterEndToEnd::pidOnlyPrintsConnectedAndExits()
{
    QProcess reporter;
    reporter.start(QStringLiteral(CRASH_REPORTER_PATH), {QString::number(::getpid())});
    QVERIFY2(reporter.waitForFinished(TestBudget::leftMs(BoundMs)), "the reporter has not ended");
    QCOMPARE(reporter.exitStatus(), QProcess::NormalExit);
    QCOMPARE(reporter.exitCode(), 0);
    QCOMPARE(reporter.readAllStandardOutput(), QByteArray("connected\n"));
}

void tst_CrashReporterEndToEnd::dumpHeldByAnotherReporterEndsThisOne_data()
{
    QTest::addColumn<bool>("offered");
    QTest::newRow("just crashed") << false;
    QTest::newRow("offered at a later start") << true;
}

// A second reporter started for a dump another one shows (a crash handed over twice, or offered
// while its reporter still runs) ends at once, without a dialog, and leaves the dump to it.
void tst_CrashReporterEndToEnd::dumpHeldByAnotherReporterEndsThisOne()
{
    QFETCH(bool, offered);
    QVERIFY(CrashHandover::preparePrivateFolder(CrashHandover::dumpFolder()));
    const QString dump = CrashHandover::dumpFolder() + QLatin1Char('/') + QUuid::createUuid().toString(QUuid::WithoutBraces)
        + QStringLiteral(".dmp");
    {
        QFile file(dump);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(CoreDumpBytes::bytes());
        QVERIFY(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    }
    auto removeDump = qScopeGuard([&dump] { QFile::remove(dump); });
    const int held = CrashHandover::claimDump(dump);
    QVERIFY(held >= 0);
    auto release = qScopeGuard([held] { ::close(held); });
    QTemporaryFile handover(CrashHandover::handoverFileTemplate());
    QVERIFY(handover.open());
    CrashHandover::HandoverFile file;
    file.dumpPath = dump;
    file.crashTime = QDateTime::currentDateTime();
    QVERIFY(CrashHandover::writeHandoverFile(handover, file));
    handover.close();

    QProcess reporter;
    QStringList arguments{QString::number(::getpid()), handover.fileName()};
    if (offered)
        arguments << QStringLiteral("offered");
    reporter.start(QStringLiteral(CRASH_REPORTER_PATH), arguments);
    // It shows no dialog, so ending is all it does; one that waits on a dialog is ended here.
    const bool ended = reporter.waitForFinished(TestBudget::leftMs(30000));
    if (!ended) {
        reporter.kill();
        reporter.waitForFinished();
    }
    const QByteArray errors = reporter.readAllStandardError();
    QVERIFY2(ended, qPrintable(QStringLiteral("the second reporter for a held dump has not ended within 30 s: ")
                               + QString::fromLocal8Bit(errors)));
    QCOMPARE(reporter.exitStatus(), QProcess::NormalExit);
    QCOMPARE(reporter.exitCode(), 0);
    QVERIFY2(errors.contains("is being reported already"), errors.constData());
    QVERIFY(QFileInfo::exists(dump));
    QVERIFY(!QFileInfo::exists(handover.fileName()));
}

QTEST_MAIN(tst_CrashReporterEndToEnd)
#include "tst_crashreporterendtoend.moc"
