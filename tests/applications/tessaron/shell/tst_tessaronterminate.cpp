// The built program ended while a sync runs, as a logout or a shutdown ends it (SIGTERM) and as
// its user quits it (Ctrl+Q in the sync dialog, Stop Sync, Discard): the path of tst_tessaronatspi
// up to a Sync whose controllers both hold their fetch, then the end. Each controller that was
// syncing is sent the sync cancel before the program is gone, and the program ends on its own,
// with exit code 0. The program runs on its own X screen, D-Bus session and accessibility bus, in
// a network of its own with loopback alone, beside simulated controllers (atspisession.sh).
#include "model/loginsalts.h"
#include "network/discoverycontroller.h"
#include "net/networksettings.h"
#include "settings/versionedsettings.h"
#include "simulatedcontroller.h"
#include "synctestsite.h"
#include "testports.h"

#include "programhome.h"

#include <QCoreApplication>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <cstdio>

#include <sys/types.h>

namespace {

const QUuid projectUuid(QStringLiteral("{2b6f1c84-7d3e-4a95-8c0b-e5d4f3a2b190}"));
constexpr quint32 revision = 5;
const QString password = QStringLiteral("gate-pass");
constexpr uint32_t nonce = 93;

ProgramHome *s_home = nullptr;

QString windowTitles()
{
    QProcess tree;
    tree.start(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")});
    if (!tree.waitForFinished(10000))
        return QString();
    return QString::fromLocal8Bit(tree.readAllStandardOutput());
}

Vesk::LoginSalts siteSalts()
{
    return {QByteArrayLiteral("term-salt-A-001"), QByteArrayLiteral("term-salt-B-001")};
}

// How the program is ended while it syncs.
enum class End { Terminated, Quit };

} // namespace

Q_DECLARE_METATYPE(End)

class tst_TessaronTerminate : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void endedWhileSyncing_data();
    void endedWhileSyncing();

private:
    QTemporaryDir m_dir;
    QList<SyncTestSite::Unit> m_units;
    SimulatedController m_sim;
};

void tst_TessaronTerminate::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY2(!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"), "no D-Bus session");
    QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "no X screen");
    for (int n = 0; n < 2; ++n)
        m_units.append({QStringLiteral("TE-%1").arg(n + 1), revision, m_dir.filePath(QStringLiteral("unit-%1").arg(n)),
                        QString(), QString()});
    QString error;
    QVERIFY2(SyncTestSite::playUnits(m_sim, projectUuid, m_units, TestPorts::port(10), password, nonce, siteSalts(),
                                     &error, {QStringLiteral("--discovery-port"), QString::number(Discovery::defaultPort)}),
             qPrintable(error));
}

void tst_TessaronTerminate::endedWhileSyncing_data()
{
    QTest::addColumn<End>("end");
    QTest::newRow("SIGTERM") << End::Terminated;
    QTest::newRow("Ctrl+Q, Stop Sync") << End::Quit;
}

void tst_TessaronTerminate::endedWhileSyncing()
{
    QFETCH(End, end);
    const QString projectFile = SyncTestSite::writeProject(m_dir, projectUuid, revision, m_units,
                                                           {QStringLiteral("Gate"), QStringLiteral("Hall")});
    QVERIFY(!projectFile.isEmpty());
    int starts[2];
    int cancels[2];
    for (int n = 0; n < m_units.size(); ++n) {
        const QString address = QStringLiteral("127.0.0.%1").arg(n + 2);
        starts[n] = m_sim.count(QStringLiteral("syncstart %1 ").arg(address));
        cancels[n] = m_sim.count(QStringLiteral("synccancel %1").arg(address));
        QVERIFY(m_sim.run(QStringLiteral("synchold %1").arg(n)));
    }
    const auto release = qScopeGuard([this] {
        for (int n = 0; n < m_units.size(); ++n)
            m_sim.run(QStringLiteral("release %1").arg(n));
    });

    QProcessEnvironment environment = s_home->environment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("QT_XCB_GL_INTEGRATION"), QStringLiteral("none"));
    environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    environment.insert(QStringLiteral("QT_ACCESSIBILITY"), QStringLiteral("1"));
    QProcess program;
    program.setProcessEnvironment(environment);
    const QString programLog = m_dir.filePath(QStringLiteral("program-%1.log").arg(int(end)));
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.setStandardOutputFile(programLog);
    program.start(QStringLiteral(TESSARON_PROGRAM), QStringList());
    QVERIFY2(program.waitForStarted(), qPrintable(program.errorString()));
    auto stop = qScopeGuard([&program] {
        if (program.state() == QProcess::NotRunning)
            return;
        program.kill();
        program.waitForFinished(10000);
    });
    const auto printed = [&programLog] {
        QFile log(programLog);
        return log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll().right(6000)) : QString();
    };
    const bool shown = QTest::qWaitFor(
                           [&program] {
                               return program.state() == QProcess::NotRunning
                                      || windowTitles().contains(QStringLiteral("Tessaron - "));
                           },
                           90000)
                       && program.state() != QProcess::NotRunning;
    QVERIFY2(shown, qPrintable(QStringLiteral("no launch dialog; the program printed:\n") + printed()));

    QStringList walkArguments{QStringLiteral(ATSPI_PATH_SCRIPT),   QStringLiteral("--pid"),
                              QString::number(program.processId()), QStringLiteral("--project"),
                              projectFile,                          QStringLiteral("--password"),
                              password,                             QStringLiteral("--controllers"),
                              QString::number(m_units.size()),      QStringLiteral("--until-syncing")};
    if (end == End::Quit)
        walkArguments << QStringLiteral("--quit");
    QProcess driver;
    driver.setProcessChannelMode(QProcess::MergedChannels);
    driver.start(QStringLiteral("/usr/bin/python3"), walkArguments);
    QVERIFY2(driver.waitForStarted(), qPrintable(driver.errorString()));
    const bool walked = QTest::qWaitFor([&driver] { return driver.state() == QProcess::NotRunning; }, 400000);
    if (!walked)
        driver.kill();
    driver.waitForFinished(5000);
    const QByteArray walk = driver.readAll();
    std::fprintf(stderr, "--- the walk:\n%s\n", walk.constData());
    QVERIFY2(walked && driver.exitStatus() == QProcess::NormalExit && driver.exitCode() == 0,
             "the walk did not get through");

    // Both controllers hold their fetch: each is in the middle of its sync.
    for (int n = 0; n < m_units.size(); ++n) {
        const QString address = QStringLiteral("127.0.0.%1").arg(n + 2);
        QTRY_COMPARE_WITH_TIMEOUT(m_sim.count(QStringLiteral("syncstart %1 ").arg(address)), starts[n] + 1, 60000);
    }
    if (end == End::Terminated)
        QCOMPARE(::kill(pid_t(program.processId()), SIGTERM), 0);
    const bool ended = QTest::qWaitFor([&program] { return program.state() == QProcess::NotRunning; }, 60000);
    QVERIFY2(ended, qPrintable(QStringLiteral("the program has not ended; it printed:\n") + printed()));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    for (int n = 0; n < m_units.size(); ++n) {
        const QString address = QStringLiteral("127.0.0.%1").arg(n + 2);
        QTRY_COMPARE(m_sim.count(QStringLiteral("synccancel %1").arg(address)), cancels[n] + 1);
        // The connection it would report over is gone with the program.
        QTRY_COMPARE(m_sim.count(QStringLiteral("closed %1").arg(address)) > 0, true);
    }
    const QString output = printed();
    for (const char *report : {"ERROR: AddressSanitizer", "WARNING: ThreadSanitizer", "runtime error:"})
        QVERIFY2(!output.contains(QLatin1String(report)), qPrintable(output));
}

int main(int argc, char **argv)
{
    ProgramHome home;
    if (!home.prepare())
        return 2;
    home.enter();
    s_home = &home;

    QCoreApplication::setOrganizationName(QStringLiteral("Velmora Ruvudeva"));
    QCoreApplication::setApplicationName(QStringLiteral("Tessaron"));
    VersionedSettings *settings = VersionedSettings::instance();
    settings->setValue(Vesk::LoginSalts::saltAKey(), QString::fromLatin1(siteSalts().saltA.toHex()));
    settings->setValue(Vesk::LoginSalts::saltBKey(), QString::fromLatin1(siteSalts().saltB.toHex()));
    settings->setValue(QLatin1String(NetworkSettings::admitLoopbackKey), true);
    VersionedSettings::releaseInstance();

    QCoreApplication app(argc, argv);
    tst_TessaronTerminate test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_tessaronterminate.moc"
