// The user's first path through the built program, as a screen reader's user takes it: a new
// location from the launch dialog, a project imported through the file dialog, a login to each
// controller and a Sync run to its end, every step found by accessible name and role and done
// through the accessibility bus alone (atspipath.py). The program runs on its own X screen, D-Bus
// session and accessibility bus, in a network of its own with loopback alone, beside simulated
// controllers (atspisession.sh). Then a clip is imported into the media library and added to a new
// playlist by its Press in the playlist editor's Media tab, and a schedule is made, opened, moved
// and deleted on the Schedule view the same way, Up and Return on the calendar its only keys.
// Last, the calendar's focus events as a reader hears them, in English and in 中文.
#include "model/loginsalts.h"
#include "network/discoverycontroller.h"
#include "net/networksettings.h"
#include "settings/versionedsettings.h"
#include "simulatedcontroller.h"
#include "synctestsite.h"
#include "testports.h"

#include "mediatesthelpers.h"
#include "programhome.h"

#include <QCoreApplication>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>

namespace {

const QUuid projectUuid(QStringLiteral("{8e41b7c2-5a03-4d9f-b6e1-0c2f7a9d3e55}"));
constexpr quint32 revision = 3;
const QString password = QStringLiteral("lobby-pass");
constexpr uint32_t nonce = 91;

ProgramHome *s_home = nullptr;

// The names of the windows on the X screen.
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
    return {QByteArrayLiteral("atspi-salt-A-01"), QByteArrayLiteral("atspi-salt-B-01")};
}

} // namespace

class tst_TessaronAtspi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void pathThroughTheAccessibilityBus();
    void calendarFocusEventsNameTheFocus_data();
    void calendarFocusEventsNameTheFocus();

private:
    // Starts the built program on the screen as a user would; false, with the reason in
    // failure, when no window of it shows.
    bool startProgram(QProcess &program, const QString &log, QString *failure);
    // The walk's output, once atspipath.py ran with the arguments against the program; its
    // failure, or that of the wait for it, goes into failures.
    QByteArray walk(const QProcess &program, const QStringList &arguments, QStringList *failures);
    QTemporaryDir m_dir;
    QString m_clip;
    QList<SyncTestSite::Unit> m_units;
    SimulatedController m_sim;
};

void tst_TessaronAtspi::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The session the script starts: without it nothing could reach the program's tree.
    QVERIFY2(!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"), "no D-Bus session");
    QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "no X screen");
    for (int n = 0; n < 2; ++n)
        m_units.append({QStringLiteral("AT-%1").arg(n + 1), revision, m_dir.filePath(QStringLiteral("unit-%1").arg(n)),
                        QString(), QString()});
    m_clip = m_dir.filePath(QStringLiteral("dawn.mp4"));
    MediaTest::makeClip(m_clip, QStringLiteral("testsrc2=size=320x240:rate=25:duration=1"));
    QVERIFY(QFile::exists(m_clip));
    QString error;
    // The program asks on the protocol's own discovery port: the network is the test's alone.
    QVERIFY2(SyncTestSite::playUnits(m_sim, projectUuid, m_units, TestPorts::port(10), password, nonce, siteSalts(),
                                     &error, {QStringLiteral("--discovery-port"), QString::number(Discovery::defaultPort)}),
             qPrintable(error));
}

void tst_TessaronAtspi::pathThroughTheAccessibilityBus()
{
    // Written before the program starts, but still unknown to it: the user imports it.
    const QString projectFile = SyncTestSite::writeProject(m_dir, projectUuid, revision, m_units,
                                                           {QStringLiteral("Lobby"), QStringLiteral("Garden")});
    QVERIFY(!projectFile.isEmpty());

    QProcess program;
    const QString programLog = m_dir.filePath(QStringLiteral("program.log"));
    auto stop = qScopeGuard([&program] {
        program.terminate();
        if (!program.waitForFinished(10000)) {
            program.kill();
            program.waitForFinished(10000);
        }
    });
    QString failure;
    QVERIFY2(startProgram(program, programLog, &failure), qPrintable(failure));

    QStringList failures;
    walk(program,
         {QStringLiteral("--project"), projectFile, QStringLiteral("--password"), password,
          QStringLiteral("--controllers"), QString::number(m_units.size()), QStringLiteral("--clip"), m_clip},
         &failures);
    // What the walk did reached the controllers: one login each, one whole sync each.
    for (int n = 0; n < m_units.size(); ++n) {
        const QString address = QStringLiteral("127.0.0.%1").arg(n + 2);
        if (m_sim.count(QStringLiteral("login %1 ok").arg(address)) < 1)
            failures << QStringLiteral("no login at ") + address;
        if (m_sim.count(QStringLiteral("synced %1 complete").arg(address)) != 1)
            failures << QStringLiteral("no whole sync at ") + address;
        if (!QFile::exists(m_units.at(n).syncFolder + QStringLiteral("/archive.tolm/.vesk_project")))
            failures << QStringLiteral("no project fetched by ") + address;
    }
    QFile log(programLog);
    const QByteArray programOutput = log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
    // The program's own sanitizer, which reports on its output and not in its exit code here.
    for (const char *report : {"ERROR: AddressSanitizer", "WARNING: ThreadSanitizer", "runtime error:"}) {
        if (programOutput.contains(report))
            failures << QStringLiteral("the program printed ") + QLatin1String(report);
    }
    if (!failures.isEmpty()) {
        // Whole: QTest cuts a long message.
        std::fprintf(stderr, "--- the program printed%s:\n%s\n--- the controllers printed:\n%s\n",
                     program.state() == QProcess::NotRunning
                         ? qPrintable(QStringLiteral(" (it ended with exit code %1)").arg(program.exitCode()))
                         : "",
                     programOutput.constData(), qPrintable(m_sim.lines().join(QLatin1Char('\n'))));
    }
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QStringLiteral("; "))));
}

bool tst_TessaronAtspi::startProgram(QProcess &program, const QString &log, QString *failure)
{
    QProcessEnvironment environment = s_home->environment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("QT_XCB_GL_INTEGRATION"), QStringLiteral("none"));
    environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    environment.insert(QStringLiteral("QT_ACCESSIBILITY"), QStringLiteral("1"));
    program.setProcessEnvironment(environment);
    // Into a file: nothing reads the program's pipes while the walk runs.
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.setStandardOutputFile(log);
    program.start(QStringLiteral(TESSARON_PROGRAM), QStringList());
    if (!program.waitForStarted()) {
        *failure = program.errorString();
        return false;
    }
    // The reader joins a program that runs, as a screen reader started after it does: Qt 5.15
    // joins an accessibility bus that comes up after it, but one that is there already only when
    // the bus's address is on the X root window as well, which Debian's launcher leaves out (its
    // registry is told "Not connected to D-Bus server").
    // A program that ended is said at once, with what it printed.
    const bool shown = QTest::qWaitFor(
                           [&program] {
                               return program.state() == QProcess::NotRunning
                                      || windowTitles().contains(QStringLiteral("Tessaron - "));
                           },
                           90000)
                       && program.state() != QProcess::NotRunning;
    if (!shown) {
        QFile printed(log);
        const QString text = printed.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(printed.readAll().right(4000)) : QString();
        *failure = QStringLiteral("no launch dialog on the screen; the windows:\n%1\nthe program's output:\n%2")
                       .arg(windowTitles(), text);
    }
    return shown;
}

QByteArray tst_TessaronAtspi::walk(const QProcess &program, const QStringList &arguments, QStringList *failures)
{
    QProcess driver;
    driver.setProcessChannelMode(QProcess::MergedChannels);
    // Debian's own interpreter, beside which python3-pyatspi is installed.
    driver.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral(ATSPI_PATH_SCRIPT), QStringLiteral("--pid"),
                                                                  QString::number(program.processId())}
                                                          + arguments);
    if (!driver.waitForStarted()) {
        *failures << driver.errorString();
        return QByteArray();
    }
    // The script bounds each of its own waits; this is the bound of them all. The event loop
    // runs meanwhile, so that the controllers' lines are read as they come.
    const bool ended = QTest::qWaitFor([&driver] { return driver.state() == QProcess::NotRunning; }, 480000);
    if (!ended)
        driver.kill();
    driver.waitForFinished(5000);
    const QByteArray walked = driver.readAll();
    std::fprintf(stderr, "--- the walk:\n%s\n", walked.constData());
    if (!ended || driver.exitStatus() != QProcess::NormalExit || driver.exitCode() != 0)
        *failures << QStringLiteral("the walk did not get through");
    return walked;
}

void tst_TessaronAtspi::calendarFocusEventsNameTheFocus_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("texts");
    QTest::newRow("English") << QString() << QString();
    QTest::newRow("中文") << QStringLiteral("zh-CN") << QStringLiteral(TESSARON_CHINESE_TEXTS);
}

// A screen reader's user moves over the calendar of a new location by keys, the program in each
// of its languages: every focus event on the bus names the quarter hour, schedule or day that has
// the focus then, also on coming back into the calendar and from an object that never named
// another, and Return makes the schedule at the time the last event said.
void tst_TessaronAtspi::calendarFocusEventsNameTheFocus()
{
    QFETCH(QString, language);
    QFETCH(QString, texts);
    VersionedSettings::instance()->setValue(QStringLiteral("Preference/Language"), language);
    VersionedSettings::releaseInstance();
    const auto english = qScopeGuard([] {
        VersionedSettings::instance()->setValue(QStringLiteral("Preference/Language"), QString());
        VersionedSettings::releaseInstance();
    });
    QProcess program;
    const QString programLog = m_dir.filePath(QStringLiteral("calendar-%1.log").arg(QTest::currentDataTag()));
    auto stop = qScopeGuard([&program] {
        program.terminate();
        if (!program.waitForFinished(10000)) {
            program.kill();
            program.waitForFinished(10000);
        }
    });
    QString failure;
    QVERIFY2(startProgram(program, programLog, &failure), qPrintable(failure));
    QStringList failures;
    QStringList arguments{QStringLiteral("--calendar-focus")};
    if (!texts.isEmpty())
        arguments << QStringLiteral("--texts") << texts;
    walk(program, arguments, &failures);
    QFile log(programLog);
    const QByteArray programOutput = log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
    for (const char *report : {"ERROR: AddressSanitizer", "WARNING: ThreadSanitizer", "runtime error:"}) {
        if (programOutput.contains(report))
            failures << QStringLiteral("the program printed ") + QLatin1String(report);
    }
    if (!failures.isEmpty())
        std::fprintf(stderr, "--- the program printed:\n%s\n", programOutput.constData());
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QStringLiteral("; "))));
}

int main(int argc, char **argv)
{
    ProgramHome home;
    if (!home.prepare())
        return 2;
    home.enter();
    s_home = &home;

    // The program's settings as the site's installer leaves them: its salts and loopback admitted
    // for the controllers; the sync server keeps its own port and activation is left to the user.
    QCoreApplication::setOrganizationName(QStringLiteral("Velmora Ruvudeva"));
    QCoreApplication::setApplicationName(QStringLiteral("Tessaron"));
    VersionedSettings *settings = VersionedSettings::instance();
    settings->setValue(Vesk::LoginSalts::saltAKey(), QString::fromLatin1(siteSalts().saltA.toHex()));
    settings->setValue(Vesk::LoginSalts::saltBKey(), QString::fromLatin1(siteSalts().saltB.toHex()));
    settings->setValue(QLatin1String(NetworkSettings::admitLoopbackKey), true);
    VersionedSettings::releaseInstance();

    QCoreApplication app(argc, argv);
    tst_TessaronAtspi test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_tessaronatspi.moc"
