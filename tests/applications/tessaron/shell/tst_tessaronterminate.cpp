// The built program left while a sync runs: ended as a logout or a shutdown ends it (SIGTERM),
// quit by its user (Ctrl+Q in the sync dialog, Stop Sync, Discard), or its main window's close
// button pressed behind the sync dialog (Stop Sync and Discard, or Cancel: the sync goes on to
// its end), after the path of tst_tessaronatspi up to a Sync whose controllers both hold their
// fetch. Each controller still syncing is sent the sync cancel before the program is gone, and
// the program ends on its own, with exit code 0. Killed outright (kill -9) after it saved the
// location, it leaves the file as saved, and started again on it syncs every controller. The
// program runs on its own X screen, D-Bus session and accessibility bus, in a network of its own
// with loopback alone, beside simulated controllers (atspisession.sh); the close button's rows
// also run under a window manager.
#include "model/loginsalts.h"
#include "network/discoverycontroller.h"
#include "net/networksettings.h"
#include "settings/versionedsettings.h"
#include "simulatedcontroller.h"
#include "synctestsite.h"
#include "testports.h"

#include "programhome.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <QRegularExpression>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <xcb/xcb.h>
#include <xcb/xproto.h>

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

// How the program is ended while it syncs, and by the main window's close button how the
// question it asks is answered. Killed saves the location before its Sync, and is then started
// again on it.
enum class End { Terminated, Quit, TitleBarCloseStop, TitleBarCloseKeep, Killed };

xcb_atom_t atomNamed(xcb_connection_t *connection, const char *name)
{
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, quint16(std::strlen(name)), name), nullptr);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return value;
}

// Whether a window manager runs on the screen (it names itself on the root window).
bool hasWindowManager(xcb_connection_t *connection, xcb_window_t root)
{
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, root, atomNamed(connection, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 0, 1),
        nullptr);
    const bool found = reply && xcb_get_property_value_length(reply) == 4;
    std::free(reply);
    return found;
}

// The main window's close button pressed, for each X window whose name ends as given: under a
// window manager, the close asked of it (_NET_CLOSE_WINDOW, as its title bar and a task bar ask),
// which it hands on as WM_DELETE_WINDOW; without one, WM_DELETE_WINDOW sent as a window manager
// sends it. Empty when sent, else why not.
QString pressCloseButton(const QString &nameEnd)
{
    QProcess search;
    search.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--name"),
                                             QRegularExpression::escape(nameEnd) + QStringLiteral("$")});
    if (!search.waitForFinished(30000))
        return QStringLiteral("xdotool search did not end");
    const QStringList ids =
        QString::fromLatin1(search.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (ids.isEmpty())
        return QStringLiteral("no window named ... ") + nameEnd;
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    const auto disconnect = qScopeGuard([connection] { xcb_disconnect(connection); });
    if (xcb_connection_has_error(connection))
        return QStringLiteral("no X connection");
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const bool managed = hasWindowManager(connection, root);
    for (const QString &id : ids) {
        xcb_client_message_event_t event = {};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = xcb_window_t(id.toULong());
        if (managed) {
            event.type = atomNamed(connection, "_NET_CLOSE_WINDOW");
            event.data.data32[0] = XCB_CURRENT_TIME;
            event.data.data32[1] = 2; // from a pager or task bar, as a user's own gesture
            xcb_send_event(connection, 0, root,
                           XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                           reinterpret_cast<const char *>(&event));
        } else {
            event.type = atomNamed(connection, "WM_PROTOCOLS");
            event.data.data32[0] = atomNamed(connection, "WM_DELETE_WINDOW");
            event.data.data32[1] = XCB_CURRENT_TIME;
            xcb_send_event(connection, 0, event.window, XCB_EVENT_MASK_NO_EVENT,
                           reinterpret_cast<const char *>(&event));
        }
    }
    // Taken by the X server before the connection closes: a request left in its buffer may be lost.
    xcb_generic_error_t *error = nullptr;
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), &error));
    const bool sent = !error;
    std::free(error);
    std::fprintf(stderr, "close %s for %s\n", managed ? "asked of the window manager" : "request sent",
                 qPrintable(ids.join(QLatin1Char(' '))));
    return sent ? QString() : QStringLiteral("the X server did not answer after the request");
}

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
    QTest::newRow("the main window's close button, Stop Sync") << End::TitleBarCloseStop;
    QTest::newRow("the main window's close button, kept syncing") << End::TitleBarCloseKeep;
    QTest::newRow("kill -9, started again") << End::Killed;
}

void tst_TessaronTerminate::endedWhileSyncing()
{
    QFETCH(End, end);
    const QString projectFile = SyncTestSite::writeProject(m_dir, projectUuid, revision, m_units,
                                                           {QStringLiteral("Gate"), QStringLiteral("Hall")});
    QVERIFY(!projectFile.isEmpty());
    int starts[2];
    int cancels[2];
    int synced[2];
    for (int n = 0; n < m_units.size(); ++n) {
        const QString address = QStringLiteral("127.0.0.%1").arg(n + 2);
        starts[n] = m_sim.count(QStringLiteral("syncstart %1 ").arg(address));
        cancels[n] = m_sim.count(QStringLiteral("synccancel %1").arg(address));
        synced[n] = m_sim.count(QStringLiteral("synced %1 ").arg(address));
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
    const QString location = m_dir.filePath(QStringLiteral("killed.tsn"));
    QFile::remove(location);
    QProcess program;
    const QString programLog = m_dir.filePath(QStringLiteral("program-%1.log").arg(int(end)));
    // Started on its own X screen, showing its first window (the launch dialog, or the location
    // given); false, and why, when it ended first.
    const auto startProgram = [&environment](QProcess &started, const QString &log, const QStringList &arguments,
                                             const QString &title) {
        started.setProcessEnvironment(environment);
        started.setProcessChannelMode(QProcess::MergedChannels);
        started.setStandardOutputFile(log);
        started.start(QStringLiteral(TESSARON_PROGRAM), arguments);
        if (!started.waitForStarted())
            return false;
        return QTest::qWaitFor(
                   [&started, &title] {
                       return started.state() == QProcess::NotRunning || windowTitles().contains(title);
                   },
                   90000)
            && started.state() != QProcess::NotRunning;
    };
    const auto stopGuard = [](QProcess &started) {
        if (started.state() == QProcess::NotRunning)
            return;
        started.kill();
        started.waitForFinished(10000);
    };
    auto stop = qScopeGuard([&] { stopGuard(program); });
    const auto printedOf = [](const QString &log) {
        QFile file(log);
        return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll().right(6000)) : QString();
    };
    const auto printed = [&] { return printedOf(programLog); };
    QVERIFY2(startProgram(program, programLog, {}, QStringLiteral("Tessaron - ")),
             qPrintable(QStringLiteral("no launch dialog; the program printed:\n") + printed()));

    const bool closeButton = end == End::TitleBarCloseStop || end == End::TitleBarCloseKeep;
    // The walk through the program's accessibility tree; true when it got through.
    const auto walkThrough = [&](const QProcess &target, const QStringList &options, QString *closeTrouble) {
        QProcess driver;
        driver.setProcessChannelMode(QProcess::MergedChannels);
        driver.start(QStringLiteral("/usr/bin/python3"),
                     QStringList{QStringLiteral(ATSPI_PATH_SCRIPT), QStringLiteral("--pid"),
                                 QString::number(target.processId()), QStringLiteral("--controllers"),
                                 QString::number(m_units.size())}
                         + options);
        if (!driver.waitForStarted())
            return false;
        QByteArray walk;
        bool closeSent = false;
        const bool ended = QTest::qWaitFor(
            [&] {
                walk += driver.readAll();
                if (closeButton && !closeSent && walk.contains("close the main window now")) {
                    *closeTrouble = pressCloseButton(QStringLiteral("[Primary Window]"));
                    closeSent = closeTrouble->isEmpty();
                }
                return driver.state() == QProcess::NotRunning;
            },
            400000);
        if (!ended)
            driver.kill();
        driver.waitForFinished(5000);
        walk += driver.readAll();
        std::fprintf(stderr, "--- the walk:\n%s\n", walk.constData());
        if (closeButton && !closeSent && closeTrouble->isEmpty())
            *closeTrouble = QStringLiteral("the walk never asked for the close");
        return ended && driver.exitStatus() == QProcess::NormalExit && driver.exitCode() == 0;
    };

    QStringList walkOptions{QStringLiteral("--project"), projectFile, QStringLiteral("--password"), password,
                            QStringLiteral("--until-syncing")};
    if (end == End::Quit)
        walkOptions << QStringLiteral("--quit");
    if (closeButton)
        walkOptions << QStringLiteral("--answer-close")
                    << QLatin1String(end == End::TitleBarCloseStop ? "stop" : "keep");
    if (end == End::Killed)
        walkOptions << QStringLiteral("--save-as") << location;
    QString closeTrouble;
    const bool walked = walkThrough(program, walkOptions, &closeTrouble);
    QVERIFY2(!closeButton || closeTrouble.isEmpty(), qPrintable(closeTrouble));
    QVERIFY2(walked, "the walk did not get through");

    // Both controllers hold their fetch: each is in the middle of its sync.
    for (int n = 0; n < m_units.size(); ++n) {
        const QString address = QStringLiteral("127.0.0.%1").arg(n + 2);
        QTRY_COMPARE_WITH_TIMEOUT(m_sim.count(QStringLiteral("syncstart %1 ").arg(address)), starts[n] + 1, 60000);
    }
    if (end == End::Killed) {
        QFile file(location);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray saved = file.readAll();
        file.close();
        QVERIFY(!saved.isEmpty());
        QCOMPARE(::kill(pid_t(program.processId()), SIGKILL), 0);
        QVERIFY(program.waitForFinished(60000));
        QCOMPARE(program.exitStatus(), QProcess::CrashExit);
        // The file as saved, and nothing half-written beside it.
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll() == saved);
        file.close();
        QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("killed*")}, QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("killed.tsn")});
        // The held fetches went with the connections; the next syncs run through.
        for (int n = 0; n < m_units.size(); ++n) {
            const QString address = QStringLiteral("127.0.0.%1").arg(n + 2);
            QTRY_COMPARE(m_sim.count(QStringLiteral("closed %1").arg(address)) > 0, true);
            QVERIFY(m_sim.run(QStringLiteral("release %1").arg(n)));
        }

        QProcess again;
        const QString againLog = m_dir.filePath(QStringLiteral("program-again.log"));
        auto stopAgain = qScopeGuard([&] { stopGuard(again); });
        QVERIFY2(startProgram(again, againLog, {location}, QStringLiteral("[Primary Window]")),
                 qPrintable(QStringLiteral("the location did not open; the program printed:\n") + printedOf(againLog)));
        QVERIFY2(walkThrough(again, {QStringLiteral("--reopened")}, &closeTrouble),
                 "the sync of the location opened again did not get through");
        for (int n = 0; n < m_units.size(); ++n) {
            const QString address = QStringLiteral("127.0.0.%1").arg(n + 2);
            QCOMPARE(m_sim.count(QStringLiteral("syncstart %1 ").arg(address)), starts[n] + 2);
            QTRY_COMPARE(m_sim.count(QStringLiteral("synced %1 complete").arg(address)), synced[n] + 1);
            QCOMPARE(m_sim.count(QStringLiteral("synccancel %1").arg(address)), cancels[n]);
        }
        QCOMPARE(::kill(pid_t(again.processId()), SIGTERM), 0);
        QVERIFY2(again.waitForFinished(60000), qPrintable(printedOf(againLog)));
        QCOMPARE(again.exitStatus(), QProcess::NormalExit);
        QCOMPARE(again.exitCode(), 0);
        for (const QString &output : {printed(), printedOf(againLog)}) {
            for (const char *report : {"ERROR: AddressSanitizer", "WARNING: ThreadSanitizer", "runtime error:"})
                QVERIFY2(!output.contains(QLatin1String(report)), qPrintable(output));
        }
        return;
    }
    if (end == End::TitleBarCloseStop) {
        // The location closed with its window, and the program waits in its launch dialog.
        for (int n = 0; n < m_units.size(); ++n) {
            const QString address = QStringLiteral("127.0.0.%1").arg(n + 2);
            QTRY_COMPARE(m_sim.count(QStringLiteral("synccancel %1").arg(address)), cancels[n] + 1);
        }
        QVERIFY(program.state() == QProcess::Running);
    }
    if (end == End::TitleBarCloseKeep) {
        // Kept: the held controllers go on to the end of their sync once they may.
        for (int n = 0; n < m_units.size(); ++n) {
            const QString address = QStringLiteral("127.0.0.%1").arg(n + 2);
            QVERIFY(m_sim.run(QStringLiteral("release %1").arg(n)));
            QTRY_COMPARE_WITH_TIMEOUT(m_sim.count(QStringLiteral("synced %1 ").arg(address)), synced[n] + 1, 60000);
        }
        QVERIFY(program.state() == QProcess::Running);
    }
    if (end != End::Quit)
        QCOMPARE(::kill(pid_t(program.processId()), SIGTERM), 0);
    const bool ended = QTest::qWaitFor([&program] { return program.state() == QProcess::NotRunning; }, 60000);
    QVERIFY2(ended, qPrintable(QStringLiteral("the program has not ended; it printed:\n") + printed()));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    for (int n = 0; n < m_units.size(); ++n) {
        const QString address = QStringLiteral("127.0.0.%1").arg(n + 2);
        // A run that ended is not cancelled.
        QTRY_COMPARE(m_sim.count(QStringLiteral("synccancel %1").arg(address)),
                     cancels[n] + (end == End::TitleBarCloseKeep ? 0 : 1));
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
