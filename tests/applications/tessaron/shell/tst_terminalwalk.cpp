// The built program as a desktop user walks it, under Xvfb with openbox (this test runs inside
// tests/scripts/withwindowmanager.sh), typed to with xdotool: a new location from the launch
// dialog, every view, a popover, Save into a file, Exit; then that location opened from the
// command line, every view again, Exit. What it prints on the terminal holds no X error and no
// slow-delivery warning, and each walk ends the program with exit code 0.
#include "programhome.h"
#include "freeport.h"

#include "settings/versionedsettings.h"
#include "shellwidgets/veskpreferences.h"

#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

namespace {

QString runTool(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished();
        return QString();
    }
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

// Waits, a bounded number of times, until the active window's name matches.
bool waitForActive(const QRegularExpression &name)
{
    for (int turn = 0; turn < 600; ++turn) {
        if (name.match(runTool({QStringLiteral("getactivewindow"), QStringLiteral("getwindowname")})).hasMatch())
            return true;
        QTest::qWait(100);
    }
    return false;
}

void keys(const QStringList &sequence)
{
    for (const QString &key : sequence)
        runTool({QStringLiteral("key"), key});
}

} // namespace

class tst_TerminalWalk : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void walk_data();
    void walk();

private:
    ProgramHome m_home;
    QString location() const { return m_home.filePath(QStringLiteral("walk.tsn")); }
};

void tst_TerminalWalk::initTestCase()
{
    QVERIFY(!qEnvironmentVariableIsEmpty("DISPLAY"));
    QVERIFY(m_home.prepare());
    m_home.enter();
    // A sync server port of its own, as a site sets it in Preferences.
    QCoreApplication::setOrganizationName(QStringLiteral("Velmora Ruvudeva"));
    QCoreApplication::setApplicationName(QStringLiteral("Tessaron"));
    VeskPreferences::instance()->setValue(VeskPreferences::WebServerPort, int(freeLoopbackPort()));
    VersionedSettings::instance()->sync();
}

void tst_TerminalWalk::walk_data()
{
    QTest::addColumn<bool>("fromLaunchDialog");
    // In this order: the second opens what the first saved.
    QTest::newRow("new location from the launch dialog, saved") << true;
    QTest::newRow("saved location from the command line") << false;
}

void tst_TerminalWalk::walk()
{
    QFETCH(bool, fromLaunchDialog);
    QProcess program;
    QProcessEnvironment environment = m_home.environment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(TESSARON_PROGRAM), fromLaunchDialog ? QStringList() : QStringList{location()});
    QVERIFY(program.waitForStarted());
    const auto stop = qScopeGuard([&program] {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished();
        }
    });

    if (fromLaunchDialog) {
        QVERIFY(waitForActive(QRegularExpression(QStringLiteral("^Tessaron - "))));
        // New... follows the list of recent locations.
        keys({QStringLiteral("Tab"), QStringLiteral("space")});
        QVERIFY(waitForActive(QRegularExpression(QStringLiteral("^Controllers - .*\\[Primary Window\\]$"))));
    } else {
        QVERIFY(waitForActive(QRegularExpression(QStringLiteral("^Controllers - walk\\.tsn "))));
    }
    // Every view, and the panorama's properties popover opened and closed.
    keys({QStringLiteral("F2"), QStringLiteral("ctrl+i"), QStringLiteral("Escape"), QStringLiteral("F3"),
          QStringLiteral("F4"), QStringLiteral("F1")});
    QVERIFY(waitForActive(QRegularExpression(QStringLiteral("^Controllers - "))));
    if (fromLaunchDialog) {
        keys({QStringLiteral("ctrl+s")});
        QVERIFY(waitForActive(QRegularExpression(QStringLiteral("^Choose a disk location"))));
        runTool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("5"), location()});
        keys({QStringLiteral("Return")});
        QVERIFY(waitForActive(QRegularExpression(QStringLiteral("^Controllers - walk\\.tsn "))));
        QVERIFY(QFileInfo::exists(location()));
    }
    keys({QStringLiteral("ctrl+q")});
    QVERIFY(program.waitForFinished(60000));
    const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QVERIFY2(program.exitCode() == 0, qPrintable(errors));
    for (const char *noise : {"XCB error", "BadWindow", "X Error", "transponders took"})
        QVERIFY2(!errors.contains(QLatin1String(noise)), qPrintable(errors));
}

QTEST_GUILESS_MAIN(tst_TerminalWalk)
#include "tst_terminalwalk.moc"
