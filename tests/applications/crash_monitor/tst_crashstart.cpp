// The crash client's start, through the real monitor: the monitor's ready signal cannot be
// missed, and a crash at any point after the handlers go in leaves a dump.

#include "platform/crashhandover.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <memory>
#include <vector>

namespace {

const QString Key = QStringLiteral("VelmoraTessaronCrashServices");
constexpr int ProgramBoundMs = 30000;

} // namespace

class tst_CrashStart : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void everyStartFindsTheMonitorReady();
    void crashDuringTheStartLeavesADump_data();
    void crashDuringTheStartLeavesADump();

private:
    QString dumpFolder() const { return m_dir.filePath(QStringLiteral("run/velmora/crash-dumps")); }
    QStringList dumps() const { return QDir(dumpFolder()).entryList({QStringLiteral("*.dmp")}, QDir::Files); }

    QTemporaryDir m_dir;
    QString m_program;
    QString m_monitorFolder;
};

void tst_CrashStart::initTestCase()
{
    QVERIFY(m_dir.isValid());
    for (const char *folder : {"data", "tmp", "run", "cache", "programs"})
        QVERIFY(QDir().mkpath(m_dir.filePath(QLatin1String(folder))));
    QVERIFY(QFile::setPermissions(m_dir.filePath(QStringLiteral("run")), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("data"))));
    qputenv("TMPDIR", QFile::encodeName(m_dir.filePath(QStringLiteral("tmp"))));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_dir.filePath(QStringLiteral("run"))));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("cache"))));
    qputenv("STUB_REPORTER_NOTES", QFile::encodeName(m_dir.filePath(QStringLiteral("reporter-notes"))));
    qputenv("LD_LIBRARY_PATH", QByteArray(STRELL_CORE_LIBRARY_DIR) + ':' + qgetenv("LD_LIBRARY_PATH"));
    m_program = QStringLiteral(CRASHING_PROGRAM_PATH);
    m_monitorFolder = m_dir.filePath(QStringLiteral("programs"));
    QVERIFY(QFile::copy(QStringLiteral(CRASH_MONITOR_PATH), m_monitorFolder + QStringLiteral("/velmora_monitor")));
    const QString reporter = m_monitorFolder + QStringLiteral("/velmora_reporter");
    QVERIFY(QFile::copy(QStringLiteral(STRELL_TEST_SOURCE_DIR) + QStringLiteral("/stubreporter.py"), reporter));
    QVERIFY(QFile::setPermissions(reporter, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
}

void tst_CrashStart::init()
{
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
            QVERIFY(program->waitForFinished(ProgramBoundMs));
            const QByteArray errors = program->readAllStandardError();
            if (program->exitCode() != 0 || !errors.contains("Registered with crash dump server")
                || errors.contains("was not ready"))
                failures << QString::fromLocal8Bit(errors);
        }
    }
    QVERIFY2(failures.isEmpty(), qPrintable(QStringLiteral("%1 of %2 starts:\n").arg(failures.size()).arg(Starts)
                                            + failures.join(QStringLiteral("\n---\n"))));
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
    QVERIFY(program.waitForFinished(ProgramBoundMs));
    QCOMPARE(program.exitStatus(), QProcess::CrashExit);
    QCOMPARE(program.exitCode(), int(SIGSEGV));
    const QStringList found = dumps();
    QVERIFY2(found.size() == 1, qPrintable(found.join(QLatin1Char(' ')) + QLatin1Char('\n') + QString::fromLocal8Bit(program.readAllStandardError())));
    QVERIFY(CrashHandover::isDumpFileName(found.first()));
}

QTEST_GUILESS_MAIN(tst_CrashStart)
#include "tst_crashstart.moc"
