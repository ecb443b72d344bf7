// The main program as a site uses it: the real application object with its real main windows,
// its node controller on loopback and simulated controllers that speak the salts of the site's
// settings. Proves that the program is wired completely (every service the engine asks for is
// installed, and a missing one is reported with file and line), that its login uses the salts of
// the settings, and that Sync in the Controllers view runs a whole sync through the program's own
// dialog. One application object per process, in a private home, so main() makes it.
#include "applicationtestrun.h"
#include "shellwidgets/veskpreferences.h"
#include "commands/applycommand.h"
#include "commands/createpanoramacommand.h"
#include "commands/createpanoramacontentinstancecommand.h"
#include "commands/importdraftelprojectscommand.h"
#include "commands/importmediaclipcommand.h"
#include "commands/moveandresizepanoramacontentcommand.h"
#include "controllers/projectsviewwidget.h"
#include "location/tessaronproject.h"
#include "model/mediaresource.h"
#include "model/displaynames.h"
#include "model/panoramacontentinstance.h"
#include "model/project.h"
#include "commands/undocontroller.h"
#include "gui_kit/orviktabbar.h"
#include "gui_kit/shellservices.h"
#include "gui_kit/widgetfilechooser.h"
#include "gui_kit/widgetmessageprompt.h"
#include "model/draftelprojectstore.h"
#include "model/abstractissuetracker.h"
#include "model/issuesmodel.h"
#include "model/loginsalts.h"
#include "model/mediaclip.h"
#include "model/mediaclipmodel.h"
#include "media/objectfoldermodel.h"
#include "model/mediaplayaction.h"
#include "model/playlist.h"
#include "model/playlistoperations.h"
#include "model/resourcemanager.h"
#include "model/playlistbuilderinterface.h"
#include "model/locationservices.h"
#include "model/playlistoperations.h"
#include "model/tabstateedits.h"
#include "model/user.h"
#include "media/mediaclipfolderrecord.h"
#include "media/mediadecoder.h"
#include "network/controllerrowkey.h"
#include "network/playlistfeedbackmanager.h"
#include "playlists/playactionmimedata.h"
#include "playlists/playlistarchivemodel.h"
#include "sync/syncpreferences.h"
#include "model/showdatabaselayout.h"
#include "network/nodecontroller.h"
#include "nodecontrollertesting.h"
#include "shell/applicationlaunchedevent.h"
#include "shell/mainwindowsgui.h"
#include "shellwidgets/veskwindow.h"
#include "shell/showlaunchdialogevent.h"
#include "shell/tessaronapp.h"
#include "simulatedcontroller.h"
#include "sync/controllersyncmanager.h"
#include "sync/syncserver.h"
#include "synctestsite.h"
#include "windowmanagerclose.h"
#include "syncview/controllersyncwidget.h"
#include "testports.h"

#include "locationfile.h"
#include "mediatesthelpers.h"
#include "programhome.h"
#include "recordingprompt.h"
#include "scriptedfilechooser.h"

#include "archive/databases.h"
#include "archive/objectaccess.h"
#include "archive/objectiterator.h"
#include "archive/typediterator.h"
#include "utils/bitvector.h"
#include "net/networksettings.h"
#include "settings/filechooser.h"
#include "settings/versionedsettings.h"
#include "utils/messageprompt.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QListView>
#include <QTableView>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

const QUuid projectUuid(QStringLiteral("{5d0c7a1e-93b2-4c8e-a4f1-2b7e6d9c0a13}"));
constexpr quint32 revision = 4;
const QString password = QStringLiteral("site-pass");
constexpr uint32_t nonce = 57;

// The site's own salts, set in the settings before the program starts.
Vesk::LoginSalts siteSalts()
{
    return {QByteArrayLiteral("site-own-salt-A"), QByteArrayLiteral("site-own-salt-B")};
}

Vesk::LoginSalts otherSalts()
{
    return {QByteArrayLiteral("another-salt-A1"), QByteArrayLiteral("another-salt-B1")};
}

// The warnings while one is alive, passed on to the handler it replaced.
class WarningCollector
{
public:
    WarningCollector()
    {
        s_warnings.clear();
        m_previous = qInstallMessageHandler(collect);
        s_previous = m_previous;
    }
    ~WarningCollector() { qInstallMessageHandler(m_previous); }

    static QStringList warnings() { return s_warnings; }
    static QStringList missingServiceReports() { return s_warnings.filter(QStringLiteral("Service not installed")); }

private:
    static void collect(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        if (type == QtWarningMsg)
            s_warnings << text;
        if (s_previous)
            s_previous(type, context, text);
    }

    static inline QStringList s_warnings;
    static inline QtMessageHandler s_previous = nullptr;
    QtMessageHandler m_previous = nullptr;
};

// What was reported missing while the application was built.
QStringList s_startupReports;

// Puts the program's own prompt and chooser back once a test's recording ones are gone.
class KeepProgramPrompts
{
public:
    ~KeepProgramPrompts()
    {
        MessagePrompt::setInstance(m_prompt);
        FileChooser::setInstance(m_chooser);
    }

private:
    MessagePrompt *m_prompt = MessagePrompt::instance();
    FileChooser *m_chooser = FileChooser::instance();
};

NodeKey nodeOf(const QString &serial)
{
    return NodeKey(4, serial);
}

// What becomes of a clip's file after its import.
enum class AfterImport { Kept, SoundOnly, Removed, MissingAtOpen };

// What a controller does while its sync runs.
enum class Fault { Killed, StopsAnswering, DropsConnection };

// How the user tries to leave a sync that runs.
enum class Leave { DialogClose, Quit, MainWindowClose };

// What blocks the primary window when its close button is pressed.
enum class Blocker { RunningSync, EndedSync, OtherModalOverSync };

// The window of the sync run now open.
QPointer<ControllerSyncWidget> openSyncDialog()
{
    for (QWidget *widget : QApplication::allWidgets()) {
        if (auto *found = qobject_cast<ControllerSyncWidget *>(widget))
            return found;
    }
    return nullptr;
}

// A row that failed may leave its run's window open: the next run's is then the one found.
void closeLeftoverSyncDialogs()
{
    for (QWidget *widget : QApplication::allWidgets()) {
        if (auto *found = qobject_cast<ControllerSyncWidget *>(widget))
            found->deleteLater();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The status column of the controller's row in the dialog.
QString rowStatus(ControllerSyncWidget &dialog, const QString &serial)
{
    const QAbstractItemModel *rows = dialog.findChild<QTableView *>(QStringLiteral("controllerTable"))->model();
    for (int row = 0; row < rows->rowCount(); ++row) {
        if (rows->index(row, 1).data().toString() == serial)
            return rows->index(row, 3).data().toString();
    }
    return QStringLiteral("no row for ") + serial;
}

bool push(ArchiveCommand *command)
{
    return UndoController::instance()->pushIfExecutable(command);
}

// A new playlist named name on the panorama, playing the clip, stored as the editor's Apply does.
// Imports the project file through the program's Load wq2 road, the chooser answering with it;
// the id of the location's reference to the project, or -1.
qint32 importProject(ScriptedFileChooser &chooser, const QString &projectFile)
{
    chooser.answers = {{projectFile}};
    if (!push(new ImportDraftelProjectsCommand(QString())))
        return -1;
    Archive::ObjectIterator references = Archive::objectIterator(Vesk::ShowArray::Project, 0);
    return references.next() ? qint32(references.current()->objectId()) : -1;
}

bool addPlaylist(const QString &name, qint32 panorama, qint32 clip)
{
    const Archive::ObjectPtr<Vesk::Playlist> playlist = VeskOperations::makePlaylist(false);
    playlist->setName(name);
    playlist->setPanoramaId(Archive::ObjectId(panorama));
    Vesk::MediaPlayAction play;
    play.setMediaClipId(Archive::ObjectId(clip));
    playlist->insertAction(play, Vesk::Playlist::Main, quint32(-1));
    auto *apply = new ApplyCommand(std::make_shared<ApplyCommand::NewIds>());
    apply->setPlaylist(ApplyCommand::NewObject, playlist);
    return push(apply);
}

// Takes one service away and gives back what puts it back.
using Uninstall = std::function<std::function<void()>()>;
// What a user does that asks for the service.
using Ask = std::function<void()>;

} // namespace

Q_DECLARE_METATYPE(Uninstall)
Q_DECLARE_METATYPE(Ask)
Q_DECLARE_METATYPE(Vesk::LoginSalts)
Q_DECLARE_METATYPE(AfterImport)
Q_DECLARE_METATYPE(Fault)
Q_DECLARE_METATYPE(Leave)
Q_DECLARE_METATYPE(Blocker)

class tst_TessaronSync : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void servicesInstalled();
    void loginUsesSaltsOfSettings_data();
    void loginUsesSaltsOfSettings();
    void syncFromControllersView();
    void controllerFailureReportEndsTheRun();
    void revisionMismatchSaysWhatToDo_data();
    void revisionMismatchSaysWhatToDo();
    void unbuildableMediaEndsItsControllersSync_data();
    void unbuildableMediaEndsItsControllersSync();
    void controllerLostDuringSync_data();
    void controllerLostDuringSync();
    void stalledSyncGivesUpItsPlace_data();
    void stalledSyncGivesUpItsPlace();
    void leavingDuringSyncAsks_data();
    void leavingDuringSyncAsks();
    void titleBarCloseAsksOnlyForTheSync_data();
    void titleBarCloseAsksOnlyForTheSync();
    void updateFollowsTheChangedProject();
    void updateKeepsContentInsideItsPanorama_data();
    void updateKeepsContentInsideItsPanorama();
    void clipFileThatComesBackIsFound();
    void contentMovedBackKeepsItsCropNames();
    void missingServiceReported_data();
    void missingServiceReported();
    void everyServiceHasARow();
    void cleanupTestCase();

private:
    TessaronApp *app() const { return TessaronApp::instance(); }
    void ensureOpen();
    bool startNewLocation();
    // Waits for every unit to be online with the location's project, and logs in to those not
    // logged in yet (by an earlier row or test).
    bool unitsOnlineAndLoggedIn(QString *error);

    QTemporaryDir m_dir;
    QList<SyncTestSite::Unit> m_units;
    SimulatedController m_sim;
};

void tst_TessaronSync::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(app());
    const quint16 port = SyncTestSite::serveOnFreePort();
    QVERIFY(port != 0);

    // Discovery stays on loopback: the test sends nothing to other networks.
    NodeController *nodes = NodeController::instance();
    QVERIFY(nodes);
    nodes->stop();
    NodeTesting::useLoopbackOnly(*nodes);
    nodes->start();

    for (int n = 0; n < 2; ++n)
        m_units.append({QStringLiteral("TS-%1").arg(n + 1), revision,
                        m_dir.filePath(QStringLiteral("unit-%1").arg(n)), QString(), QString()});
    QString error;
    QVERIFY2(SyncTestSite::playUnits(m_sim, projectUuid, m_units, TestPorts::port(460), password, nonce, siteSalts(), &error),
             qPrintable(error));
}

void tst_TessaronSync::cleanupTestCase()
{
    if (app()->project() && app()->project()->databaseId() != -1) {
        app()->setModifiedState(false);
        app()->closeProject(nullptr);
    }
}

void tst_TessaronSync::ensureOpen()
{
    if (app()->project() && app()->project()->databaseId() != -1)
        return;
    QVERIFY(app()->newProject());
    app()->setModifiedState(false);
}

// Closes the open location, unsaved, and starts a new one marked unmodified.
bool tst_TessaronSync::startNewLocation()
{
    if (app()->project() && app()->project()->databaseId() != -1) {
        app()->setModifiedState(false);
        app()->closeProject(nullptr);
    }
    if (!app()->newProject())
        return false;
    app()->setModifiedState(false);
    return true;
}

bool tst_TessaronSync::unitsOnlineAndLoggedIn(QString *error)
{
    NodeController *nodes = NodeController::instance();
    if (!SyncTestSite::waitForUnits(*nodes, projectUuid, m_units, nonce, error))
        return false;
    for (const SyncTestSite::Unit &unit : qAsConst(m_units)) {
        if (!nodes->isAuthenticated(nodeOf(unit.serial)) && !nodes->login(nodeOf(unit.serial), password)) {
            *error = QStringLiteral("could not log in to %1").arg(unit.serial);
            return false;
        }
    }
    return true;
}

// Where the program is put together, everything the engine asks for is there: the widget forms
// of the prompts and the chooser, the shell's services, the login, the playlist builder, the
// node controller and the sync dialog's factory. Nothing was reported while it was built.
void tst_TessaronSync::servicesInstalled()
{
    QCOMPARE(app()->missingServices(), QStringList());
    QCOMPARE(s_startupReports, QStringList());
    QVERIFY(dynamic_cast<WidgetMessagePrompt *>(MessagePrompt::instance()));
    QVERIFY(dynamic_cast<WidgetFileChooser *>(FileChooser::instance()));
    QVERIFY(TessaronProject::breakLockPrompt());
    QVERIFY(ShellServices::instance());
    QVERIFY(app()->locationLogin());
    QVERIFY(PlaylistBuilderInterface::instance());
    QVERIFY(NodeController::instance());
    QVERIFY(app()->controllerSyncManager()->dialogFactory());
}

void tst_TessaronSync::loginUsesSaltsOfSettings_data()
{
    QTest::addColumn<Vesk::LoginSalts>("salts");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("the settings' salts") << siteSalts() << true;
    // What the program would speak had it ignored the settings.
    QTest::newRow("built-in salts") << Vesk::LoginSalts::builtIn() << false;
    QTest::newRow("other salts") << otherSalts() << false;
}

// A controller that shares the site's salts accepts the program's login; one with any other
// salts refuses it.
void tst_TessaronSync::loginUsesSaltsOfSettings()
{
    QFETCH(Vesk::LoginSalts, salts);
    QFETCH(bool, accepted);
    static int played = 0;
    const int n = played++;
    const QString address = QStringLiteral("127.0.0.%1").arg(10 + n);
    const QList<SyncTestSite::Unit> units{{QStringLiteral("LS-%1").arg(n), revision,
                                           m_dir.filePath(QStringLiteral("login-%1").arg(n)), QString(), address}};
    SimulatedController sim;
    QString error;
    QVERIFY2(SyncTestSite::playUnits(sim, projectUuid, units, TestPorts::port(480) + n, password, nonce, salts, &error),
             qPrintable(error));
    NodeController *nodes = NodeController::instance();
    QVERIFY2(SyncTestSite::waitForUnits(*nodes, projectUuid, units, nonce, &error), qPrintable(error));

    const NodeKey key = nodeOf(units.first().serial);
    QCOMPARE(nodes->login(key, password), accepted);
    QCOMPARE(nodes->isAuthenticated(key), accepted);
    QVERIFY(sim.waitForLine(QStringLiteral("login ")));
    QCOMPARE(sim.count(QStringLiteral("login %1 ok").arg(address)), accepted ? 1 : 0);
    QCOMPARE(sim.count(QStringLiteral("login %1 bad").arg(address)), accepted ? 0 : 1);
}

// A project imported as the user does, its two controllers found and logged in; Sync in the
// Controllers view opens the program's sync dialog, each controller is told where its manifest
// lies, fetches its files from the program's server and reports; the dialog ends with both synced
// and activates them.
void tst_TessaronSync::syncFromControllersView()
{
    ensureOpen();
    KeepProgramPrompts keep;
    RecordingPrompt prompt;
    ScriptedFileChooser chooser;

    const QString projectFile = SyncTestSite::writeProject(m_dir, projectUuid, revision, m_units,
                                                           {QStringLiteral("Lobby"), QStringLiteral("Garden")});
    QVERIFY(!projectFile.isEmpty());
    chooser.answers = {{projectFile}};
    QVERIFY(UndoController::instance()->pushIfExecutable(new ImportDraftelProjectsCommand(QString())));
    QCoreApplication::sendPostedEvents();
    QCOMPARE(chooser.shown.size(), 1);
    QCOMPARE(Archive::objectCount(Vesk::ShowArray::Project, Archive::defaultDatabase()), 1);
    QVERIFY(app()->syncAction()->isEnabled());

    NodeController *nodes = NodeController::instance();
    QString error;
    QVERIFY2(SyncTestSite::waitForUnits(*nodes, projectUuid, m_units, nonce, &error), qPrintable(error));
    for (const SyncTestSite::Unit &unit : qAsConst(m_units))
        QVERIFY2(nodes->login(nodeOf(unit.serial), password), qPrintable(unit.serial));

    auto *gui = qobject_cast<MainWindowsGui *>(TessaronGui::instance());
    QVERIFY(gui);
    auto *view = qobject_cast<ProjectsViewWidget *>(gui->viewWidget(0));
    QVERIFY(view);
    auto *syncButton = qobject_cast<QToolButton *>(view->headerBar()->widgetForAction(app()->syncAction()));
    QVERIFY(syncButton);
    QVERIFY(syncButton->isEnabled());
    {
        WarningCollector collector;
        syncButton->click();
        QCOMPARE(collector.missingServiceReports(), QStringList());
    }

    QPointer<ControllerSyncWidget> dialog;
    for (QWidget *widget : QApplication::allWidgets()) {
        if (auto *found = qobject_cast<ControllerSyncWidget *>(widget))
            dialog = found;
    }
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->windowModality(), Qt::ApplicationModal);
    auto *status = dialog->findChild<QLabel *>(QStringLiteral("statusLabel"));
    QVERIFY(status);
    QTRY_COMPARE_WITH_TIMEOUT(status->text(), QStringLiteral("2 of 2 controllers synced"), 90000);

    const QString content = DraftelProjectStore::instance()->contentPath();
    for (int n = 0; n < m_units.size(); ++n) {
        const QString address = QStringLiteral("127.0.0.%1").arg(n + 2);
        QCOMPARE(m_sim.count(QStringLiteral("syncstart %1 ").arg(address)), 1);
        QCOMPARE(m_sim.count(QStringLiteral("synced %1 complete").arg(address)), 1);
        // What the unit fetched is what the program prepared for it.
        QFile served(DraftelProjectStore::instance()->controllerPath(projectUuid, n) + QStringLiteral(".vesk_project"));
        QFile fetched(m_units.at(n).syncFolder + QStringLiteral("/archive.tolm/.vesk_project"));
        QVERIFY2(served.open(QIODevice::ReadOnly), qPrintable(served.fileName()));
        QVERIFY2(fetched.open(QIODevice::ReadOnly), qPrintable(fetched.fileName()));
        QCOMPARE(fetched.readAll(), served.readAll());
    }
    QVERIFY(!content.isEmpty());
    QCOMPARE(app()->controllerSyncManager()->synced().size(), 2);
    QCOMPARE(prompt.shown.size(), 0);

    const QString screenshot = qEnvironmentVariable("SYNC_DIALOG_SCREENSHOT");
    if (!screenshot.isEmpty())
        QVERIFY(dialog->grab().save(screenshot));

    auto *activate = dialog->findChild<QPushButton *>(QStringLiteral("activateButton"));
    QVERIFY(activate);
    QVERIFY(activate->isVisible());
    activate->click();
    for (int n = 0; n < m_units.size(); ++n)
        QTRY_COMPARE(m_sim.count(QStringLiteral("syncactivate 127.0.0.%1").arg(n + 2)), 1);
    QTRY_VERIFY(dialog.isNull());
}

// The second unit reports its sync failed while the first syncs: the run ends with
// "1 of 2 controllers synced", the Issues tab says why under its name, and Start new programming
// reaches the first unit only.
void tst_TessaronSync::controllerFailureReportEndsTheRun()
{
    QVERIFY(startNewLocation());
    KeepProgramPrompts keep;
    RecordingPrompt prompt;
    ScriptedFileChooser chooser;

    QTemporaryDir files;
    const QString projectFile = SyncTestSite::writeProject(files, projectUuid, revision, m_units, {}, true);
    QVERIFY(!projectFile.isEmpty());
    QVERIFY(importProject(chooser, projectFile) >= 0);
    QString error;
    QVERIFY2(unitsOnlineAndLoggedIn(&error), qPrintable(error));
    const int starts = m_sim.count(QStringLiteral("syncstart 127.0.0.3 "));
    const int reports = m_sim.count(QStringLiteral("synced 127.0.0.3 "));
    const int activations[] = {m_sim.count(QStringLiteral("syncactivate 127.0.0.2")),
                               m_sim.count(QStringLiteral("syncactivate 127.0.0.3"))};
    QVERIFY(m_sim.run(QStringLiteral("synchold 1")));
    const auto releaseHeld = qScopeGuard([&] {
        m_sim.run(QStringLiteral("release 1"));
        // Its held fetch goes on to its own report, which this run no longer waits for; a
        // clean-up, whatever it finds.
        static_cast<void>(QTest::qWaitFor([&] { return m_sim.count(QStringLiteral("synced 127.0.0.3 ")) > reports; }, 60000));
    });

    auto *gui = qobject_cast<MainWindowsGui *>(TessaronGui::instance());
    auto *view = qobject_cast<ProjectsViewWidget *>(gui->viewWidget(0));
    auto *syncButton = qobject_cast<QToolButton *>(view->headerBar()->widgetForAction(app()->syncAction()));
    QVERIFY(syncButton && syncButton->isEnabled());
    syncButton->click();
    const QPointer<ControllerSyncWidget> dialog = openSyncDialog();
    QVERIFY(dialog);
    QTRY_COMPARE_WITH_TIMEOUT(m_sim.count(QStringLiteral("syncstart 127.0.0.3 ")), starts + 1, 30000);
    QVERIFY(m_sim.run(QStringLiteral("send 1 sync [2, 0, 0, 0, 1]")));
    auto *status = dialog->findChild<QLabel *>(QStringLiteral("statusLabel"));
    QTRY_COMPARE_WITH_TIMEOUT(status->text(), QStringLiteral("1 of 2 controllers synced"), 90000);
    QCOMPARE(rowStatus(*dialog, m_units.at(0).serial), QStringLiteral("Sync complete"));
    QCOMPARE(rowStatus(*dialog, m_units.at(1).serial), QStringLiteral("Sync failed"));
    const QAbstractItemModel *issues = dialog->findChild<QListView *>(QStringLiteral("issuesList"))->model();
    QStringList listed;
    for (int row = 0; row < issues->rowCount(); ++row) {
        const QModelIndex index = issues->index(row, 0);
        listed << index.data(Vesk::IssuesModel::NameRole).toString() + QStringLiteral(" | ") + index.data().toString();
    }
    QVERIFY2(listed.filter(QStringLiteral("The controller reported that its sync failed.")).size() == 1
                 && listed.filter(QStringLiteral("The controller reported that its sync failed.")).first().contains(
                     QStringLiteral("Controller 2")),
             qPrintable(listed.join(QLatin1Char('\n'))));
    auto *activate = dialog->findChild<QPushButton *>(QStringLiteral("activateButton"));
    QVERIFY(activate->isVisible() && activate->isEnabled());
    QVERIFY(!dialog->findChild<QPushButton *>(QStringLiteral("cancelButton"))->isVisible());
    activate->click();
    QTRY_COMPARE(m_sim.count(QStringLiteral("syncactivate 127.0.0.2")), activations[0] + 1);
    QTRY_VERIFY(dialog.isNull());
    QCOMPARE(m_sim.count(QStringLiteral("syncactivate 127.0.0.3")), activations[1]);
    QCOMPARE(prompt.shown.size(), 0);
}

void tst_TessaronSync::revisionMismatchSaysWhatToDo_data()
{
    QTest::addColumn<bool>("otherProject");
    QTest::addColumn<quint32>("running"); // the second unit's; the location holds revision 4
    QTest::addColumn<QString>("text");
    QTest::newRow("older") << false << 3u
                           << "This controller is running an older revision of the project. Load the new revision "
                              "onto it with Draftel, then sync again.";
    QTest::newRow("newer") << false << 5u
                           << "This controller is running a newer revision of the project. Update the location with "
                              "the newer project file (Load wq2... in the Controllers view), then sync again.";
    QTest::newRow("other project") << true << 4u << "This controller is not running the correct project";
}

// The second unit runs another revision or project than the location: Sync leaves it out and
// its row says which side is behind and what mends it; the first unit syncs.
void tst_TessaronSync::revisionMismatchSaysWhatToDo()
{
    QFETCH(bool, otherProject);
    QFETCH(quint32, running);
    QFETCH(QString, text);
    QVERIFY(startNewLocation());
    KeepProgramPrompts keep;
    RecordingPrompt prompt;
    ScriptedFileChooser chooser;

    QTemporaryDir files;
    const QString projectFile = SyncTestSite::writeProject(files, projectUuid, revision, m_units, {}, true);
    QVERIFY(!projectFile.isEmpty());
    QVERIFY(importProject(chooser, projectFile) >= 0);
    NodeController *nodes = NodeController::instance();
    QString error;
    QVERIFY2(unitsOnlineAndLoggedIn(&error), qPrintable(error));
    const QUuid runs = otherProject ? QUuid(QStringLiteral("{8c1d2e3f-4a5b-4c6d-9e7f-a0b1c2d3e4f5}")) : projectUuid;
    const auto putBack = qScopeGuard([this] {
        m_sim.run(QStringLiteral("status 1 {\"uuid\": \"%1\", \"projectRevision\": %2}")
                      .arg(projectUuid.toString()).arg(revision));
        // A clean-up, whatever it finds.
        static_cast<void>(QTest::qWaitFor([] {
            const NodeInfo info = NodeController::instance()->nodeInfo(nodeOf(QStringLiteral("TS-2")));
            return info.status.projectUuid == projectUuid && info.status.projectRevision == revision;
        }, 15000));
    });
    QVERIFY(m_sim.run(QStringLiteral("status 1 {\"uuid\": \"%1\", \"projectRevision\": %2}").arg(runs.toString()).arg(running)));
    const NodeKey second = nodeOf(m_units.at(1).serial);
    QTRY_VERIFY(nodes->nodeInfo(second).status.projectUuid == runs && nodes->nodeInfo(second).status.projectRevision == running);
    const int starts = m_sim.count(QStringLiteral("syncstart 127.0.0.3 "));

    auto *gui = qobject_cast<MainWindowsGui *>(TessaronGui::instance());
    auto *view = qobject_cast<ProjectsViewWidget *>(gui->viewWidget(0));
    auto *syncButton = qobject_cast<QToolButton *>(view->headerBar()->widgetForAction(app()->syncAction()));
    QVERIFY(syncButton && syncButton->isEnabled());
    syncButton->click();
    const QPointer<ControllerSyncWidget> dialog = openSyncDialog();
    QVERIFY(dialog);
    auto *status = dialog->findChild<QLabel *>(QStringLiteral("statusLabel"));
    QTRY_COMPARE_WITH_TIMEOUT(status->text(), QStringLiteral("1 of 2 controllers synced"), 90000);
    QCOMPARE(rowStatus(*dialog, m_units.at(0).serial), QStringLiteral("Sync complete"));
    QCOMPARE(rowStatus(*dialog, m_units.at(1).serial), text);
    QCOMPARE(m_sim.count(QStringLiteral("syncstart 127.0.0.3 ")), starts);

    const QString screenshot = qEnvironmentVariable("SYNC_REVISION_SCREENSHOT");
    if (!screenshot.isEmpty() && QByteArray(QTest::currentDataTag()) == "older")
        QVERIFY(dialog->grab().save(screenshot));
    dialog->findChild<QPushButton *>(QStringLiteral("closeButton"))->click();
    QTRY_VERIFY(dialog.isNull());
    QCOMPARE(prompt.shown.size(), 0);
}

void tst_TessaronSync::unbuildableMediaEndsItsControllersSync_data()
{
    QTest::addColumn<QString>("source");         // the lavfi source of the clip "Night" plays
    QTest::addColumn<AfterImport>("afterImport");
    QTest::addColumn<QString>("reason");         // %1: the clip's file

    // Another picture than "Day"'s: the library keeps one resource for files of the same content.
    const QString picture = QStringLiteral("testsrc=size=160x120:rate=25:duration=1");
    QTest::newRow("sound only") << picture << AfterImport::SoundOnly
                                << "it holds only sound, which controllers cannot play";
    QTest::newRow("file removed after import") << picture << AfterImport::Removed << "the file %1 is missing";
    QTest::newRow("file missing when the location opens") << picture << AfterImport::MissingAtOpen
                                                          << "the file %1 is missing";
    QTest::newRow("a clip ffmpeg refuses")
        << "testsrc2=size=4096x16:rate=5:duration=1" << AfterImport::Kept
        << "ffmpeg could not convert it (ffmpeg exited with 1): Width or Height are not allowed to be multiples of 4096";
}

// Two panoramas, each with one controller's composition: "Day" plays a good clip on the first
// unit's, "Night" a clip that cannot be built on the second's. Sync in the Controllers view
// syncs the first unit, gives the second "Sync failed" without a sync start, ends with
// "1 of 2 controllers synced" and Close, and the Issues tab names the clip, the playlist and why.
void tst_TessaronSync::unbuildableMediaEndsItsControllersSync()
{
    QFETCH(QString, source);
    QFETCH(AfterImport, afterImport);
    QFETCH(QString, reason);
    QVERIFY(startNewLocation());
    KeepProgramPrompts keep;
    RecordingPrompt prompt;
    ScriptedFileChooser chooser;

    QTemporaryDir files;
    const QString projectFile = SyncTestSite::writeProject(files, projectUuid, revision, m_units, {}, true);
    QVERIFY(!projectFile.isEmpty());
    const qint32 projectId = importProject(chooser, projectFile);
    QVERIFY(projectId >= 0);

    const QString day = files.filePath(QStringLiteral("day.mp4"));
    const QString night = files.filePath(QStringLiteral("night.mp4"));
    MediaTest::makeClip(day, QStringLiteral("testsrc2=size=160x120:rate=25:duration=1"));
    MediaTest::makeClip(night, source);
    // Made before the import: a process forked while the import's analysis threads run can hang
    // before it starts ffmpeg under the thread checker.
    const QString sound = files.filePath(QStringLiteral("sound.mp4"));
    if (afterImport == AfterImport::SoundOnly)
        MediaTest::makeClip(sound, QStringLiteral("sine=frequency=440:duration=1"));
    QVERIFY(push(new ImportMediaClipCommand({day, night}, qint32(Vesk::FixedObject::MediaLibraryRoot), -1)));
    const qint32 dayClip = SyncTestSite::clipOfFile(day);
    const qint32 nightClip = SyncTestSite::clipOfFile(night);
    QVERIFY(dayClip >= 0 && nightClip >= 0);
    if (afterImport == AfterImport::SoundOnly) {
        // As a file swapped under its name would bring one: the import itself may refuse sound.
        QVERIFY(QFile::remove(night) && QFile::rename(sound, night));
    } else if (afterImport == AfterImport::Removed) {
        QVERIFY(QFile::remove(night));
    }

    qint32 panoramas[2] = {-1, -1};
    for (int n = 0; n < 2; ++n) {
        auto *create = new CreatePanoramaCommand(SyncTestSite::compositionSize());
        QVERIFY(push(create));
        panoramas[n] = create->panoramaId();
        QVERIFY(push(new CreatePanoramaContentInstanceCommand(panoramas[n], projectId, n, QPoint(0, 0),
                                                              SyncTestSite::compositionSize(), 0)));
    }
    QVERIFY(addPlaylist(QStringLiteral("Day"), panoramas[0], dayClip));
    QVERIFY(addPlaylist(QStringLiteral("Night"), panoramas[1], nightClip));
    QCOMPARE(Archive::objectCount(Vesk::ShowArray::MediaResources, 0), 2);
    if (afterImport == AfterImport::MissingAtOpen) {
        const QString location = files.filePath(QStringLiteral("site.tsn"));
        chooser.answers = {{location}};
        app()->saveProjectAsNew();
        QCOMPARE(app()->filePath(), location);
        QVERIFY(QFile::remove(night));
        app()->closeProject(nullptr);
        QVERIFY(app()->openProject(location, nullptr, nullptr));
    }

    QString error;
    QVERIFY2(unitsOnlineAndLoggedIn(&error), qPrintable(error));
    const int starts[2] = {m_sim.count(QStringLiteral("syncstart 127.0.0.2 ")),
                           m_sim.count(QStringLiteral("syncstart 127.0.0.3 "))};
    const int completes = m_sim.count(QStringLiteral("synced 127.0.0.2 complete"));

    auto *gui = qobject_cast<MainWindowsGui *>(TessaronGui::instance());
    auto *view = qobject_cast<ProjectsViewWidget *>(gui->viewWidget(0));
    QVERIFY(view);
    auto *syncButton = qobject_cast<QToolButton *>(view->headerBar()->widgetForAction(app()->syncAction()));
    QVERIFY(syncButton && syncButton->isEnabled());
    syncButton->click();
    const QPointer<ControllerSyncWidget> dialog = openSyncDialog();
    QVERIFY(dialog);
    auto *status = dialog->findChild<QLabel *>(QStringLiteral("statusLabel"));
    auto *close = dialog->findChild<QPushButton *>(QStringLiteral("closeButton"));
    QVERIFY(close);
    // The run's end, however it went: a clip taken for buildable fails here, not at the bound.
    QTRY_VERIFY_WITH_TIMEOUT(close->isVisible(), 90000);
    QCOMPARE(status->text(), QStringLiteral("1 of 2 controllers synced"));

    QCOMPARE(rowStatus(*dialog, m_units.at(0).serial), QStringLiteral("Sync complete"));
    QCOMPARE(rowStatus(*dialog, m_units.at(1).serial), QStringLiteral("Sync failed"));
    QCOMPARE(m_sim.count(QStringLiteral("syncstart 127.0.0.2 ")), starts[0] + 1);
    QCOMPARE(m_sim.count(QStringLiteral("synced 127.0.0.2 complete")), completes + 1);
    QCOMPARE(m_sim.count(QStringLiteral("syncstart 127.0.0.3 ")), starts[1]);
    QVERIFY(!dialog->findChild<QPushButton *>(QStringLiteral("cancelButton"))->isVisible());

    const QString expected = QStringLiteral("Cannot prepare \"night.mp4\" for the controllers: %1")
                                 .arg(reason.contains(QLatin1String("%1")) ? reason.arg(night) : reason);
    const QAbstractItemModel *issues = dialog->findChild<QListView *>(QStringLiteral("issuesList"))->model();
    QStringList listed;
    for (int row = 0; row < issues->rowCount(); ++row) {
        const QModelIndex index = issues->index(row, 0);
        listed << index.data(Vesk::IssuesModel::NameRole).toString() + QStringLiteral(" | ") + index.data().toString();
    }
    const QStringList nightIssues = listed.filter(QStringLiteral("Night | "));
    QCOMPARE(nightIssues.size(), 1);
    QVERIFY2(nightIssues.first().split(QLatin1Char('\n')).contains(expected) || nightIssues.first().endsWith(expected),
             qPrintable(listed.join(QLatin1Char('\n'))));
    QVERIFY2(listed.filter(QStringLiteral("Day | ")).isEmpty(), qPrintable(listed.join(QLatin1Char('\n'))));
    if (afterImport == AfterImport::MissingAtOpen) {
        QVERIFY2(listed.contains(QStringLiteral("night.mp4 | Source media not found")),
                 qPrintable(listed.join(QLatin1Char('\n'))));
    }

    const QString screenshot = qEnvironmentVariable("SYNC_FAILED_SCREENSHOT");
    if (!screenshot.isEmpty() && QByteArray(QTest::currentDataTag()) == "sound only") {
        auto *pages = dialog->findChild<QStackedWidget *>(QStringLiteral("stackedWidget"));
        pages->setCurrentIndex(0);
        QVERIFY(dialog->grab().save(screenshot + QStringLiteral("-controllers.png")));
        pages->setCurrentIndex(1);
        QVERIFY(dialog->grab().save(screenshot + QStringLiteral("-issues.png")));
    }
    close->click();
    QTRY_VERIFY(dialog.isNull());
    QCOMPARE(prompt.shown.size(), 0);
}

void tst_TessaronSync::controllerLostDuringSync_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<bool>("comesBack");
    QTest::addColumn<int>("atTheAddress"); // controllers at the lost one's address, each at its own port
    QTest::newRow("killed during its sync") << Fault::Killed << false << 1;
    QTest::newRow("stops answering") << Fault::StopsAnswering << false << 1;
    QTest::newRow("drops its connection and comes back") << Fault::DropsConnection << true << 1;
    QTest::newRow("a whole address of two controllers killed") << Fault::Killed << false << 2;
}

// Three controllers, the third ("Gate") played by a simulation of its own that holds its sync.
// While it holds, it is killed, stops answering, or drops its connection. Its row ends with
// "Sync failed", the Issues tab says why under its name, and the dialog reads "2 of 3
// controllers synced" with Start new programming, which reaches the other two. One that comes
// back is synced again, and the others go on unharmed. A simulation that plays two controllers on
// one address ("Gate" and "Gatehouse", a port each) takes both with it.
void tst_TessaronSync::controllerLostDuringSync()
{
    QFETCH(Fault, fault);
    QFETCH(bool, comesBack);
    QFETCH(int, atTheAddress);
    static int played = 0;
    const int n = played++;
    QVERIFY(startNewLocation());
    KeepProgramPrompts keep;
    RecordingPrompt prompt;
    ScriptedFileChooser chooser;

    QTemporaryDir files;
    QList<SyncTestSite::Unit> gates;
    for (int g = 0; g < atTheAddress; ++g) {
        gates.append({g == 0 ? QStringLiteral("GT-%1").arg(n) : QStringLiteral("GT-%1-%2").arg(n).arg(g), revision,
                      files.filePath(QStringLiteral("gate-%1").arg(g)), QString(),
                      QStringLiteral("127.0.0.%1").arg(20 + n)});
    }
    const SyncTestSite::Unit &gate = gates.first();
    SimulatedController gateSim;
    QString error;
    // Each row takes ports above the last row's.
    static int nextPort = 0;
    QVERIFY2(SyncTestSite::playUnits(gateSim, projectUuid, gates, TestPorts::port(470) + nextPort, password, nonce,
                                     siteSalts(), &error),
             qPrintable(error));
    nextPort += atTheAddress;
    const QList<SyncTestSite::Unit> units = m_units + gates;
    const QString projectFile =
        SyncTestSite::writeProject(files, projectUuid, revision, units,
                                   {QStringLiteral("Foyer"), QStringLiteral("Garden"), QStringLiteral("Gate"),
                                    QStringLiteral("Gatehouse")});
    QVERIFY(!projectFile.isEmpty());
    chooser.answers = {{projectFile}};
    QVERIFY(push(new ImportDraftelProjectsCommand(QString())));

    NodeController *nodes = NodeController::instance();
    QVERIFY2(SyncTestSite::waitForUnits(*nodes, projectUuid, units, nonce, &error), qPrintable(error));
    for (const SyncTestSite::Unit &unit : units) {
        if (!nodes->isAuthenticated(nodeOf(unit.serial)))
            QVERIFY2(nodes->login(nodeOf(unit.serial), password), qPrintable(unit.serial));
    }
    for (int g = 0; g < atTheAddress; ++g)
        QVERIFY(gateSim.run(QStringLiteral("synchold %1").arg(g)));
    int completes[2];
    int activations[2];
    for (int u = 0; u < 2; ++u) {
        completes[u] = m_sim.count(QStringLiteral("synced 127.0.0.%1 complete").arg(u + 2));
        activations[u] = m_sim.count(QStringLiteral("syncactivate 127.0.0.%1").arg(u + 2));
    }
    const int cancels = m_sim.count(QStringLiteral("synccancel "));

    auto *gui = qobject_cast<MainWindowsGui *>(TessaronGui::instance());
    auto *view = qobject_cast<ProjectsViewWidget *>(gui->viewWidget(0));
    QVERIFY(view);
    auto *syncButton = qobject_cast<QToolButton *>(view->headerBar()->widgetForAction(app()->syncAction()));
    QVERIFY(syncButton && syncButton->isEnabled());
    syncButton->click();
    const QPointer<ControllerSyncWidget> dialog = openSyncDialog();
    QVERIFY(dialog);
    auto *status = dialog->findChild<QLabel *>(QStringLiteral("statusLabel"));
    QTRY_COMPARE_WITH_TIMEOUT(gateSim.count(QStringLiteral("syncstart ")), atTheAddress, 60000);

    switch (fault) {
    case Fault::Killed:
        gateSim.kill();
        break;
    case Fault::StopsAnswering:
        QVERIFY(gateSim.pause());
        break;
    case Fault::DropsConnection:
        QVERIFY(gateSim.run(QStringLiteral("drop 0")));
        break;
    }
    // The node controller forgets a silent unit after 10 s and looks every 2.5 s: the row fails
    // by then, not only once the others are done.
    for (const SyncTestSite::Unit &lost : gates)
        QTRY_COMPARE_WITH_TIMEOUT(rowStatus(*dialog, lost.serial), QStringLiteral("Sync failed"), 30000);

    const QAbstractItemModel *rows = dialog->findChild<QTableView *>(QStringLiteral("controllerTable"))->model();
    const auto nameOf = [rows](const QString &serial) {
        for (int row = 0; row < rows->rowCount(); ++row) {
            if (rows->index(row, 1).data().toString() == serial)
                return rows->index(row, 0).data().toString();
        }
        return QString();
    };
    const QString gateName = nameOf(gate.serial);
    QVERIFY2(gateName.startsWith(QLatin1String("3: Gate")), qPrintable(gateName));
    const auto listedIssues = [&dialog] {
        const QAbstractItemModel *issues = dialog->findChild<QListView *>(QStringLiteral("issuesList"))->model();
        QStringList listed;
        for (int row = 0; row < issues->rowCount(); ++row) {
            const QModelIndex index = issues->index(row, 0);
            listed << index.data(Vesk::IssuesModel::NameRole).toString() + QStringLiteral(" | ") + index.data().toString();
        }
        return listed;
    };
    const QString lostIssue = gateName + QStringLiteral(" | The controller went offline during the sync.");
    QVERIFY2(listedIssues().contains(lostIssue), qPrintable(listedIssues().join(QLatin1Char('\n'))));
    if (atTheAddress > 1) {
        const QString other = nameOf(gates.at(1).serial);
        QVERIFY2(other.startsWith(QLatin1String("4: Gatehouse")), qPrintable(other));
        QVERIFY2(listedIssues().contains(other + QStringLiteral(" | The controller went offline during the sync.")),
                 qPrintable(listedIssues().join(QLatin1Char('\n'))));
    }

    auto *activate = dialog->findChild<QPushButton *>(QStringLiteral("activateButton"));
    if (comesBack) {
        // Found again, logged in with its stored login, and sent its sync once more.
        QVERIFY(gateSim.waitForLine(QStringLiteral("syncstart "), nullptr, 30000));
        QVERIFY(gateSim.run(QStringLiteral("release 0")));
        QTRY_COMPARE_WITH_TIMEOUT(status->text(), QStringLiteral("3 of 3 controllers synced"), 60000);
        QCOMPARE(rowStatus(*dialog, gate.serial), QStringLiteral("Sync complete"));
        QVERIFY2(!listedIssues().contains(lostIssue), qPrintable(listedIssues().join(QLatin1Char('\n'))));
        QCOMPARE(gateSim.count(QStringLiteral("syncstart ")), 2);
        QCOMPARE(gateSim.count(QStringLiteral("syncabandoned ")), 1);
        QCOMPARE(gateSim.count(QStringLiteral("synced %1 complete").arg(gate.address)), 1);
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(status->text(),
                                  QStringLiteral("2 of %1 controllers synced").arg(units.size()), 60000);
        const QString screenshot = qEnvironmentVariable("SYNC_LOST_SCREENSHOT");
        if (!screenshot.isEmpty() && fault == Fault::StopsAnswering) {
            auto *pages = dialog->findChild<QStackedWidget *>(QStringLiteral("stackedWidget"));
            pages->setCurrentIndex(0);
            QVERIFY(dialog->grab().save(screenshot + QStringLiteral("-controllers.png")));
            pages->setCurrentIndex(1);
            QVERIFY(dialog->grab().save(screenshot + QStringLiteral("-issues.png")));
            pages->setCurrentIndex(0);
        }
    }
    for (int u = 0; u < 2; ++u)
        QCOMPARE(m_sim.count(QStringLiteral("synced 127.0.0.%1 complete").arg(u + 2)), completes[u] + 1);
    QCOMPARE(m_sim.count(QStringLiteral("synccancel ")), cancels);

    QVERIFY(activate && activate->isVisible() && activate->isEnabled());
    activate->click();
    for (int u = 0; u < 2; ++u)
        QTRY_COMPARE(m_sim.count(QStringLiteral("syncactivate 127.0.0.%1").arg(u + 2)), activations[u] + 1);
    QTRY_VERIFY(dialog.isNull());
    if (comesBack)
        QTRY_COMPARE(gateSim.count(QStringLiteral("syncactivate ")), 1);
    QCOMPARE(prompt.shown.size(), 0);
}

void tst_TessaronSync::stalledSyncGivesUpItsPlace_data()
{
    QTest::addColumn<int>("count");       // units of the site
    QTest::addColumn<QList<int>>("hung"); // those whose storage hangs after their first file
    QTest::addColumn<bool>("resumes");    // the hung ones go on once they were timed out
    QTest::newRow("one hung") << 2 << QList<int>{1} << false;
    // As many as sync at once, first in the queue: the others get a place only from a timed-out one.
    QTest::newRow("four hung, four at once") << 6 << QList<int>{0, 1, 2, 3} << false;
    QTest::newRow("one resumes after the bound") << 2 << QList<int>{1} << true;
}

// A site whose hung units stay online and connected but stop reporting in the middle of their
// sync. Each is timed out after the stall bound: its row reads "Sync timed out", it is sent the
// sync cancel, the Issues tab says why, and its place goes to the next unit waiting. The run ends
// "N of M controllers synced" with Start new programming for those that synced. One that reports
// success after the bound counts as synced.
void tst_TessaronSync::stalledSyncGivesUpItsPlace()
{
    QFETCH(int, count);
    QFETCH(QList<int>, hung);
    QFETCH(bool, resumes);
    static int played = 0;
    const int n = played++;
    closeLeftoverSyncDialogs();
    QVERIFY(startNewLocation());
    KeepProgramPrompts keep;
    RecordingPrompt prompt;
    ScriptedFileChooser chooser;

    QTemporaryDir files;
    QList<SyncTestSite::Unit> units;
    for (int u = 0; u < count; ++u) {
        units.append({QStringLiteral("ST-%1-%2").arg(n).arg(u), revision,
                      files.filePath(QStringLiteral("unit-%1").arg(u)), QString(),
                      QStringLiteral("127.0.0.%1").arg(40 + 10 * n + u)});
    }
    SimulatedController sim;
    QString error;
    QVERIFY2(SyncTestSite::playUnits(sim, projectUuid, units, TestPorts::port(400) + 10 * n, password, nonce,
                                     siteSalts(), &error),
             qPrintable(error));
    const QString projectFile = SyncTestSite::writeProject(files, projectUuid, revision, units, {});
    QVERIFY(!projectFile.isEmpty());
    QVERIFY(importProject(chooser, projectFile) >= 0);
    NodeController *nodes = NodeController::instance();
    QVERIFY2(SyncTestSite::waitForUnits(*nodes, projectUuid, units, nonce, &error), qPrintable(error));
    for (const SyncTestSite::Unit &unit : qAsConst(units)) {
        if (!nodes->isAuthenticated(nodeOf(unit.serial)))
            QVERIFY2(nodes->login(nodeOf(unit.serial), password), qPrintable(unit.serial));
    }
    for (const int u : hung)
        QVERIFY(sim.run(QStringLiteral("stallafter %1 1").arg(u)));
    const auto releaseHung = qScopeGuard([&] {
        for (const int u : hung)
            sim.run(QStringLiteral("release %1").arg(u));
    });
    ControllerSyncManager *manager = app()->controllerSyncManager();
    // Long enough for a unit that does move on, under the sanitizers on a loaded machine.
    manager->setStallTimeout(4000);
    const auto defaultBound = qScopeGuard([manager] { manager->setStallTimeout(ControllerSyncManager::defaultStallTimeout); });
    VeskPreferences::instance()->setValue(VeskPreferences::SimultaneousSyncNum, 4);

    auto *gui = qobject_cast<MainWindowsGui *>(TessaronGui::instance());
    auto *view = qobject_cast<ProjectsViewWidget *>(gui->viewWidget(0));
    QVERIFY(view);
    auto *syncButton = qobject_cast<QToolButton *>(view->headerBar()->widgetForAction(app()->syncAction()));
    QVERIFY(syncButton && syncButton->isEnabled());
    syncButton->click();
    const QPointer<ControllerSyncWidget> dialog = openSyncDialog();
    QVERIFY(dialog);
    auto *status = dialog->findChild<QLabel *>(QStringLiteral("statusLabel"));
    const auto addressOf = [&](int u) { return units.at(u).address; };
    // The user watches the Issues tab while the run goes: its end shows Start new programming
    // all the same.
    auto *tabs = dialog->findChild<OrvikTabBar *>(QStringLiteral("tabBar"));
    QVERIFY(tabs);
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(1).center());
    QCOMPARE(dialog->findChild<QStackedWidget *>(QStringLiteral("stackedWidget"))->currentIndex(), 1);

    if (resumes) {
        const int u = hung.first();
        QTRY_COMPARE_WITH_TIMEOUT(rowStatus(*dialog, units.at(u).serial), QStringLiteral("Sync timed out"), 60000);
        QTRY_COMPARE(sim.count(QStringLiteral("synccancel %1").arg(addressOf(u))), 1);
        QVERIFY(sim.run(QStringLiteral("release %1").arg(u)));
        QTRY_COMPARE_WITH_TIMEOUT(status->text(), QStringLiteral("%1 of %1 controllers synced").arg(count), 60000);
        QCOMPARE(rowStatus(*dialog, units.at(u).serial), QStringLiteral("Sync complete"));
        QCOMPARE(sim.count(QStringLiteral("synced %1 complete").arg(addressOf(u))), 1);
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(status->text(),
                                  QStringLiteral("%1 of %2 controllers synced").arg(count - hung.size()).arg(count),
                                  90000);
    }

    // The cancels were sent before the run ended; the units print them as they read them.
    QTRY_COMPARE(sim.count(QStringLiteral("synccancel ")), int(hung.size()));
    const QStringList lines = sim.lines();
    const auto firstLine = [&lines](const QString &prefix) {
        for (int i = 0; i < lines.size(); ++i) {
            if (lines.at(i).startsWith(prefix))
                return i;
        }
        return -1;
    };
    const int firstCancel = firstLine(QStringLiteral("synccancel "));
    for (int u = 0; u < count; ++u) {
        const bool isHung = hung.contains(u);
        const QString serial = units.at(u).serial;
        QCOMPARE(sim.count(QStringLiteral("syncstart %1 ").arg(addressOf(u))), 1);
        if (isHung && !resumes) {
            QCOMPARE(rowStatus(*dialog, serial), QStringLiteral("Sync timed out"));
            QCOMPARE(sim.count(QStringLiteral("syncstalled %1").arg(addressOf(u))), 1);
        } else {
            QCOMPARE(rowStatus(*dialog, serial), QStringLiteral("Sync complete"));
        }
        QCOMPARE(sim.count(QStringLiteral("synccancel %1").arg(addressOf(u))), isHung ? 1 : 0);
        // With every place held by a hung unit, the others start only once one was timed out.
        if (!isHung && hung.size() >= 4)
            QVERIFY2(firstLine(QStringLiteral("syncstart %1 ").arg(addressOf(u))) > firstCancel,
                     qPrintable(lines.join(QLatin1Char('\n'))));
    }

    const QAbstractItemModel *issues = dialog->findChild<QListView *>(QStringLiteral("issuesList"))->model();
    QStringList listed;
    for (int row = 0; row < issues->rowCount(); ++row)
        listed << issues->index(row, 0).data().toString();
    const QString reason = QStringLiteral("The controller's sync made no progress for 4 seconds, so it was cancelled.");
    QVERIFY2(listed.count(reason) == (resumes ? 0 : hung.size()), qPrintable(listed.join(QLatin1Char('\n'))));

    const QString screenshot = qEnvironmentVariable("SYNC_STALL_SCREENSHOT");
    if (!screenshot.isEmpty() && QByteArray(QTest::currentDataTag()) == "four hung, four at once")
        QVERIFY(dialog->grab().save(screenshot));
    const int activations = sim.count(QStringLiteral("syncactivate "));
    auto *activate = dialog->findChild<QPushButton *>(QStringLiteral("activateButton"));
    QVERIFY(activate->isVisible() && activate->isEnabled());
    activate->click();
    const int switched = resumes ? count : count - hung.size();
    QTRY_COMPARE(sim.count(QStringLiteral("syncactivate ")), activations + switched);
    QTRY_VERIFY(dialog.isNull());
    for (int u = 0; u < count; ++u) {
        QCOMPARE(sim.count(QStringLiteral("syncactivate %1").arg(addressOf(u))),
                 hung.contains(u) && !resumes ? 0 : 1);
    }
    QCOMPARE(prompt.shown.size(), 0);
}

void tst_TessaronSync::leavingDuringSyncAsks_data()
{
    QTest::addColumn<Leave>("leave");
    QTest::addColumn<bool>("stop"); // the user's answer
    QTest::newRow("the dialog's close, kept syncing") << Leave::DialogClose << false;
    QTest::newRow("the dialog's close, stopped") << Leave::DialogClose << true;
    QTest::newRow("Ctrl+Q, kept syncing") << Leave::Quit << false;
    QTest::newRow("the main window's close, kept syncing") << Leave::MainWindowClose << false;
    QTest::newRow("the main window's close, stopped") << Leave::MainWindowClose << true;
}

// The second unit holds its sync. Closing the dialog, Quit's shortcut in it, or closing the main
// window ask whether to stop the sync: kept, the run goes on to its end; stopped, the unit that
// syncs is sent the sync cancel and the dialog goes. (Quit answered with Stop Sync ends the
// program: tst_tessaronterminate.)
void tst_TessaronSync::leavingDuringSyncAsks()
{
    QFETCH(Leave, leave);
    QFETCH(bool, stop);
    closeLeftoverSyncDialogs();
    QVERIFY(startNewLocation());
    KeepProgramPrompts keep;
    RecordingPrompt prompt;
    ScriptedFileChooser chooser;

    QTemporaryDir files;
    const QString projectFile = SyncTestSite::writeProject(files, projectUuid, revision, m_units, {});
    QVERIFY(!projectFile.isEmpty());
    QVERIFY(importProject(chooser, projectFile) >= 0);
    app()->setModifiedState(false);
    QString error;
    QVERIFY2(unitsOnlineAndLoggedIn(&error), qPrintable(error));
    const QString held = QStringLiteral("127.0.0.3");
    const int starts = m_sim.count(QStringLiteral("syncstart %1 ").arg(held));
    const int cancels = m_sim.count(QStringLiteral("synccancel %1").arg(held));
    const int reports = m_sim.count(QStringLiteral("synced %1 ").arg(held));
    QVERIFY(m_sim.run(QStringLiteral("synchold 1")));
    const auto releaseHeld = qScopeGuard([&] {
        m_sim.run(QStringLiteral("release 1"));
        // A clean-up, whatever it finds.
        static_cast<void>(QTest::qWaitFor([&] { return m_sim.count(QStringLiteral("synced %1 ").arg(held)) > reports; }, 60000));
    });

    auto *gui = qobject_cast<MainWindowsGui *>(TessaronGui::instance());
    auto *view = qobject_cast<ProjectsViewWidget *>(gui->viewWidget(0));
    auto *syncButton = qobject_cast<QToolButton *>(view->headerBar()->widgetForAction(app()->syncAction()));
    QVERIFY(syncButton && syncButton->isEnabled());
    syncButton->click();
    const QPointer<ControllerSyncWidget> dialog = openSyncDialog();
    QVERIFY(dialog);
    QTRY_COMPARE_WITH_TIMEOUT(m_sim.count(QStringLiteral("syncstart %1 ").arg(held)), starts + 1, 30000);
    QVERIFY(app()->controllerSyncManager()->isRunning());

    prompt.answers = {stop};
    QKeySequence quitKeys = StrellApp::exitAction()->shortcut();
    const auto keepQuitKeys = qScopeGuard([&quitKeys] { StrellApp::exitAction()->setShortcut(quitKeys); });
    switch (leave) {
    case Leave::DialogClose:
        QVERIFY(!dialog->close());
        break;
    case Leave::Quit:
        // The offscreen platform's key scheme (Windows') binds no key to Quit; X11's binds Ctrl+Q.
        quitKeys = StrellApp::exitAction()->shortcut();
        if (quitKeys.isEmpty())
            StrellApp::exitAction()->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
        QApplication::setActiveWindow(dialog);
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        QTest::keyClick(dialog.data(), Qt::Key_Q, Qt::ControlModifier);
        break;
    case Leave::MainWindowClose:
        QVERIFY(gui->primaryWindow());
        gui->primaryWindow()->close();
        break;
    }
    QCOMPARE(prompt.asked.size(), 1);
    QCOMPARE(prompt.asked.first().informativeText, QStringLiteral("Stop Sync"));
    if (stop) {
        QTRY_COMPARE(m_sim.count(QStringLiteral("synccancel %1").arg(held)), cancels + 1);
        QTRY_VERIFY(dialog.isNull());
        QVERIFY(!app()->controllerSyncManager()->isRunning());
        // The location was unmodified: closing the main window closed it.
        if (leave == Leave::MainWindowClose)
            QVERIFY(!app()->project() || app()->project()->databaseId() == -1);
        return;
    }
    QVERIFY(dialog && dialog->isVisible());
    QVERIFY(app()->project() && app()->project()->databaseId() != -1);
    QVERIFY(m_sim.run(QStringLiteral("release 1")));
    auto *status = dialog->findChild<QLabel *>(QStringLiteral("statusLabel"));
    QTRY_COMPARE_WITH_TIMEOUT(status->text(), QStringLiteral("2 of 2 controllers synced"), 60000);
    QCOMPARE(m_sim.count(QStringLiteral("synccancel %1").arg(held)), cancels);
    dialog->findChild<QPushButton *>(QStringLiteral("closeButton"))->click();
    QTRY_VERIFY(dialog.isNull());
}

void tst_TessaronSync::titleBarCloseAsksOnlyForTheSync_data()
{
    QTest::addColumn<Blocker>("blocker");
    QTest::addColumn<bool>("stop"); // the user's answer, if asked
    QTest::newRow("the sync running, kept syncing") << Blocker::RunningSync << false;
    QTest::newRow("the sync running, stopped") << Blocker::RunningSync << true;
    QTest::newRow("the sync ended") << Blocker::EndedSync << true;
    QTest::newRow("another modal window over the sync") << Blocker::OtherModalOverSync << true;
}

// The primary window's close button (the window manager's close request, through the X server)
// while the sync dialog blocks it: during the run it asks as the window's own close does, and
// does what the answer says; behind a finished run or another modal window it is dropped, as Qt
// drops it for every blocked window. Needs an X server (tst_tessaronsync_xcb).
void tst_TessaronSync::titleBarCloseAsksOnlyForTheSync()
{
    QFETCH(Blocker, blocker);
    QFETCH(bool, stop);
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("the window manager's close request needs an X server");
    WindowManagerClose x;
    QVERIFY(x.isValid());
    closeLeftoverSyncDialogs();
    QVERIFY(startNewLocation());
    KeepProgramPrompts keep;
    RecordingPrompt prompt;
    ScriptedFileChooser chooser;

    QTemporaryDir files;
    const QString projectFile = SyncTestSite::writeProject(files, projectUuid, revision, m_units, {});
    QVERIFY(!projectFile.isEmpty());
    QVERIFY(importProject(chooser, projectFile) >= 0);
    app()->setModifiedState(false);
    QString error;
    QVERIFY2(unitsOnlineAndLoggedIn(&error), qPrintable(error));
    const QString held = QStringLiteral("127.0.0.3");
    const int starts = m_sim.count(QStringLiteral("syncstart %1 ").arg(held));
    const int cancels = m_sim.count(QStringLiteral("synccancel %1").arg(held));
    const int reports = m_sim.count(QStringLiteral("synced %1 ").arg(held));
    QVERIFY(m_sim.run(QStringLiteral("synchold 1")));
    const auto releaseHeld = qScopeGuard([&] {
        m_sim.run(QStringLiteral("release 1"));
        // A clean-up, whatever it finds.
        static_cast<void>(QTest::qWaitFor([&] { return m_sim.count(QStringLiteral("synced %1 ").arg(held)) > reports; }, 60000));
    });

    auto *gui = qobject_cast<MainWindowsGui *>(TessaronGui::instance());
    QWidget *primary = gui->primaryWindow();
    QVERIFY(primary);
    auto *view = qobject_cast<ProjectsViewWidget *>(gui->viewWidget(0));
    auto *syncButton = qobject_cast<QToolButton *>(view->headerBar()->widgetForAction(app()->syncAction()));
    QVERIFY(syncButton && syncButton->isEnabled());
    syncButton->click();
    const QPointer<ControllerSyncWidget> dialog = openSyncDialog();
    QVERIFY(dialog);
    QTRY_COMPARE_WITH_TIMEOUT(m_sim.count(QStringLiteral("syncstart %1 ").arg(held)), starts + 1, 30000);
    auto *status = dialog->findChild<QLabel *>(QStringLiteral("statusLabel"));
    if (blocker == Blocker::EndedSync) {
        QVERIFY(m_sim.run(QStringLiteral("release 1")));
        QTRY_COMPARE_WITH_TIMEOUT(status->text(), QStringLiteral("2 of 2 controllers synced"), 60000);
    }
    QDialog other;
    other.setWindowModality(Qt::ApplicationModal);
    if (blocker == Blocker::OtherModalOverSync)
        other.show();
    QCOMPARE(QApplication::activeModalWidget(), blocker == Blocker::OtherModalOverSync ? &other : dialog.data());

    prompt.answers = {stop};
    ArrivedCloseRequests arrived(x);
    qApp->installNativeEventFilter(&arrived);
    const auto removeArrived = qScopeGuard([&arrived] { qApp->removeNativeEventFilter(&arrived); });
    QVERIFY(x.send(*primary));
    QTRY_COMPARE(arrived.count, 1);
    // The close taken from the request is posted: it has run once the events posted now have.
    QTest::qWait(0);
    QCoreApplication::sendPostedEvents();

    if (blocker != Blocker::RunningSync) {
        QCOMPARE(prompt.asked.size(), 0);
        QVERIFY(dialog && app()->project() && app()->project()->databaseId() != -1);
        QCOMPARE(gui->primaryWindow(), primary);
        other.hide();
        if (blocker == Blocker::OtherModalOverSync) {
            QVERIFY(m_sim.run(QStringLiteral("release 1")));
            QTRY_COMPARE_WITH_TIMEOUT(status->text(), QStringLiteral("2 of 2 controllers synced"), 60000);
        }
        QCOMPARE(m_sim.count(QStringLiteral("synccancel %1").arg(held)), cancels);
        dialog->findChild<QPushButton *>(QStringLiteral("closeButton"))->click();
        QTRY_VERIFY(dialog.isNull());
        return;
    }
    QCOMPARE(prompt.asked.size(), 1);
    QCOMPARE(prompt.asked.first().informativeText, QStringLiteral("Stop Sync"));
    if (stop) {
        QTRY_COMPARE(m_sim.count(QStringLiteral("synccancel %1").arg(held)), cancels + 1);
        QTRY_VERIFY(dialog.isNull());
        // The location was unmodified: closing the main window closed it.
        QVERIFY(!app()->project() || app()->project()->databaseId() == -1);
        return;
    }
    QVERIFY(dialog && dialog->isVisible());
    QVERIFY(app()->project() && app()->project()->databaseId() != -1);
    QVERIFY(m_sim.run(QStringLiteral("release 1")));
    QTRY_COMPARE_WITH_TIMEOUT(status->text(), QStringLiteral("2 of 2 controllers synced"), 60000);
    QCOMPARE(m_sim.count(QStringLiteral("synccancel %1").arg(held)), cancels);
    dialog->findChild<QPushButton *>(QStringLiteral("closeButton"))->click();
    QTRY_VERIFY(dialog.isNull());
}

// The media file a unit fetched for the content instance: the name of the instance's resource.
QString fetchedMedia(const SyncTestSite::Unit &unit, Archive::ObjectId instance)
{
    Archive::TypedIterator<Vesk::MediaResource> resources(Archive::objectIterator(Vesk::ShowArray::MediaResources, 0));
    while (resources.next()) {
        if (resources.current()->key().contentInstanceId != instance)
            continue;
        const QDir media(unit.syncFolder + QStringLiteral("/media"));
        const QStringList files =
            media.entryList({resources.current()->resourceUuid().toString() + QStringLiteral(".*")}, QDir::Files);
        for (const QString &file : files) {
            if (!file.endsWith(QLatin1String(".zsync")))
                return media.filePath(file);
        }
    }
    return QString();
}

// A project imported and its two content targets placed on a panorama, the first then resized
// by the user; the project file is replaced by a newer revision that renames the second
// controller and resizes both targets. The program offers Update; after it the item the user
// had not resized has the new size, the resized one keeps its size, both have the new default
// size, the Controllers view shows the new name, and the next Sync builds the new size.
void tst_TessaronSync::updateFollowsTheChangedProject()
{
    QVERIFY(startNewLocation());
    KeepProgramPrompts keep;
    RecordingPrompt prompt;
    ScriptedFileChooser chooser;
    const auto runRevision = [this](quint32 running) {
        for (int u = 0; u < m_units.size(); ++u) {
            if (!m_sim.run(QStringLiteral("status %1 {\"projectRevision\": %2}").arg(u).arg(running)))
                return false;
        }
        return true;
    };
    const auto runsOld = qScopeGuard([&] { runRevision(revision); });

    QTemporaryDir files;
    // Made before the import: a fork while the location's threads run can hang under
    // the thread checker.
    const QString clipFile = files.filePath(QStringLiteral("hall.mp4"));
    MediaTest::makeClip(clipFile, QStringLiteral("testsrc2=size=160x120:rate=25:duration=1"));
    const QStringList oldNames{QStringLiteral("Foyer"), QStringLiteral("Gate")};
    const QList<QSize> oldSizes{QSize(160, 120), QSize(64, 48)};
    const QString projectFile = SyncTestSite::writeProject(files, projectUuid, revision, m_units, oldNames, true, oldSizes);
    QVERIFY(!projectFile.isEmpty());
    const qint32 projectId = importProject(chooser, projectFile);
    QVERIFY(projectId >= 0);
    QVERIFY(push(new ImportMediaClipCommand({clipFile}, qint32(Vesk::FixedObject::MediaLibraryRoot), -1)));
    const qint32 clip = SyncTestSite::clipOfFile(clipFile);
    QVERIFY(clip >= 0);
    auto *create = new CreatePanoramaCommand(SyncTestSite::compositionSize());
    QVERIFY(push(create));
    const qint32 panorama = create->panoramaId();
    Archive::ObjectId placed[2];
    for (int n = 0; n < 2; ++n) {
        auto *place = new CreatePanoramaContentInstanceCommand(panorama, projectId, n, QPoint(0, 0), oldSizes.at(n), 0);
        QVERIFY(push(place));
        placed[n] = place->instanceId();
    }
    bitvector first(placed[0] + 1);
    first.set(placed[0]);
    QVERIFY(push(new MoveAndResizePanoramaContentCommand(first, {QRectF(0, 0, 100, 80)}, panorama)));
    QVERIFY(addPlaylist(QStringLiteral("Hall"), panorama, clip));

    NodeController *nodes = NodeController::instance();
    QString error;
    QVERIFY2(unitsOnlineAndLoggedIn(&error), qPrintable(error));
    auto *gui = qobject_cast<MainWindowsGui *>(TessaronGui::instance());
    auto *view = qobject_cast<ProjectsViewWidget *>(gui->viewWidget(0));
    QVERIFY(view);
    auto *syncButton = qobject_cast<QToolButton *>(view->headerBar()->widgetForAction(app()->syncAction()));
    QVERIFY(syncButton);
    const auto syncAll = [&] {
        syncButton->click();
        const QPointer<ControllerSyncWidget> dialog = openSyncDialog();
        QVERIFY(dialog);
        auto *status = dialog->findChild<QLabel *>(QStringLiteral("statusLabel"));
        QTRY_COMPARE_WITH_TIMEOUT(status->text(), QStringLiteral("2 of 2 controllers synced"), 90000);
        dialog->findChild<QPushButton *>(QStringLiteral("closeButton"))->click();
        QTRY_VERIFY(dialog.isNull());
    };
    syncAll();
    QCOMPARE(MediaTest::probeStreams(fetchedMedia(m_units.at(1), placed[1])).value(0).section(QLatin1Char(','), 2),
             QStringLiteral("64,48"));

    // The newer revision, written over the imported file as the authoring tool saves it.
    const QList<QSize> newSizes{QSize(120, 90), QSize(72, 48)};
    QVERIFY(!SyncTestSite::writeProject(files, projectUuid, revision + 1, m_units,
                                        {QStringLiteral("Foyer"), QStringLiteral("Gate West")}, true, newSizes)
                 .isEmpty());
    prompt.answers = {true};
    QTRY_VERIFY_WITH_TIMEOUT(([this, &prompt] {
                                 QEvent activate(QEvent::ApplicationActivate);
                                 QCoreApplication::sendEvent(app(), &activate);
                                 return !prompt.detailed.isEmpty();
                             }()),
                             20000);
    QCOMPARE(prompt.detailed.first().acceptText, QStringLiteral("Update"));
    QTRY_COMPARE(Archive::ObjectPtr<Vesk::Project>(Archive::findObject(Vesk::ShowArray::Project, projectId, 0))->revision(),
                 revision + 1);

    const auto sizesOf = [](Archive::ObjectId id) {
        const Archive::ObjectPtr<Vesk::PanoramaContentInstance> instance =
            Archive::findObject(Vesk::ShowArray::PanoramaContent, id, 0);
        return instance ? QStringLiteral("%1x%2 default %3x%4")
                              .arg(instance->width())
                              .arg(instance->height())
                              .arg(instance->sourceWidth())
                              .arg(instance->sourceHeight())
                        : QStringLiteral("gone");
    };
    QCOMPARE(sizesOf(placed[0]), QStringLiteral("100x80 default 120x90"));
    QCOMPARE(sizesOf(placed[1]), QStringLiteral("72x48 default 72x48"));

    QStringList controllerNames;
    const QAbstractItemModel *rows = view->findChild<QTableView *>()->model();
    for (int row = 0; row < rows->rowCount(); ++row)
        controllerNames << rows->index(row, 2).data().toString();
    QVERIFY2(controllerNames.filter(QStringLiteral("Gate West")).size() == 1, qPrintable(controllerNames.join(QLatin1Char('|'))));

    QVERIFY(runRevision(revision + 1));
    QTRY_VERIFY(nodes->nodeInfo(nodeOf(m_units.at(1).serial)).status.projectRevision == revision + 1);
    syncAll();
    QCOMPARE(MediaTest::probeStreams(fetchedMedia(m_units.at(1), placed[1])).value(0).section(QLatin1Char(','), 2),
             QStringLiteral("72,48"));
    QCOMPARE(MediaTest::probeStreams(fetchedMedia(m_units.at(0), placed[0])).value(0).section(QLatin1Char(','), 2),
             QStringLiteral("100,80"));
}

// A screen placed against its panorama's right edge grows with the project's newer revision:
// 481 x 539 at x 1439 on a panorama 1920 wide becomes 500 x 500. After Update its item lies
// inside the panorama, against the edge as the editor places content, the user is told which
// item moved and where to, and its built crop is the picture at the item's own place. The same
// when the newer revision is met as the saved location opens again.
void tst_TessaronSync::updateKeepsContentInsideItsPanorama_data()
{
    QTest::addColumn<bool>("reopen");
    QTest::newRow("update offered") << false;
    QTest::newRow("location reopened") << true;
}

void tst_TessaronSync::updateKeepsContentInsideItsPanorama()
{
    QFETCH(bool, reopen);
    QVERIFY(startNewLocation());
    KeepProgramPrompts keep;
    RecordingPrompt prompt;
    ScriptedFileChooser chooser;

    QTemporaryDir files;
    // Made before the import: a fork while the location's threads run can hang under
    // the thread checker.
    const QString clipFile = files.filePath(QStringLiteral("wall.mp4"));
    MediaTest::makeClip(clipFile, QStringLiteral("testsrc2=size=1920x540:rate=25:duration=0.4"));
    const QString projectFile =
        SyncTestSite::writeProject(files, projectUuid, revision, m_units, {}, true, {QSize(481, 539)});
    QVERIFY(!projectFile.isEmpty());
    const qint32 projectId = importProject(chooser, projectFile);
    QVERIFY(projectId >= 0);
    QVERIFY(push(new ImportMediaClipCommand({clipFile}, qint32(Vesk::FixedObject::MediaLibraryRoot), -1)));
    const qint32 clip = SyncTestSite::clipOfFile(clipFile);
    QVERIFY(clip >= 0);
    auto *create = new CreatePanoramaCommand(QSize(1920, 540));
    QVERIFY(push(create));
    // The commands go with the undo history that the update clears.
    const qint32 panorama = create->panoramaId();
    auto *place = new CreatePanoramaContentInstanceCommand(panorama, projectId, 0, QPoint(1439, 0), QSize(481, 539), 0);
    QVERIFY(push(place));
    const Archive::ObjectId placed = place->instanceId();
    QVERIFY(addPlaylist(QStringLiteral("Wall"), panorama, clip));

    if (reopen) {
        const QString location = files.filePath(QStringLiteral("wall.tsn"));
        chooser.answers = {{location}};
        app()->saveProjectAsNew();
        QCOMPARE(app()->filePath(), location);
        app()->closeProject(nullptr);
        QVERIFY(!SyncTestSite::writeProject(files, projectUuid, revision + 1, m_units, {}, true, {QSize(500, 500)})
                     .isEmpty());
        QVERIFY(app()->openProject(location, nullptr, nullptr));
    } else {
        QVERIFY(!SyncTestSite::writeProject(files, projectUuid, revision + 1, m_units, {}, true, {QSize(500, 500)})
                     .isEmpty());
        prompt.answers = {true};
        QTRY_VERIFY_WITH_TIMEOUT(([this, &prompt] {
                                     QEvent activate(QEvent::ApplicationActivate);
                                     QCoreApplication::sendEvent(app(), &activate);
                                     return !prompt.detailed.isEmpty();
                                 }()),
                                 20000);
        QCOMPARE(prompt.detailed.first().acceptText, QStringLiteral("Update"));
    }
    QTRY_COMPARE(Archive::ObjectPtr<Vesk::Project>(Archive::findObject(Vesk::ShowArray::Project, projectId, 0))->revision(),
                 revision + 1);

    const Archive::ObjectPtr<Vesk::PanoramaContentInstance> instance =
        Archive::findObject(Vesk::ShowArray::PanoramaContent, placed, 0);
    QVERIFY(instance);
    QCOMPARE(QRect(instance->position(), QSize(instance->width(), instance->height())), QRect(1420, 0, 500, 500));
    QStringList told;
    for (const auto &shown : qAsConst(prompt.shown)) {
        if (shown.title == QLatin1String(reopen ? "Content moved" : "Import Project"))
            told << shown.text << shown.informativeText;
    }
    QCOMPARE(told.size(), 2);
    QCOMPARE(told.at(0), reopen ? QStringLiteral("A newer revision of a project made some content larger. It was moved "
                                                 "to stay inside its panorama; save the location to keep the change.")
                                : QStringLiteral("The update made some content larger. It was moved to stay inside "
                                                 "its panorama."));
    QCOMPARE(told.at(1),
             Vesk::panoramaContentName(qint32(placed), DraftelProjectStore::instance()->projectIndex(projectUuid))
                 + QStringLiteral(" on ") + Vesk::panoramaName(panorama)
                 + QStringLiteral(" was moved from 1439, 0 to 1420, 0."));

    PlaylistBuilderInterface::instance()->waitUntilIdle(nullptr);
    QString built;
    Archive::TypedIterator<Vesk::MediaResource> resources(Archive::objectIterator(Vesk::ShowArray::MediaResources, 0));
    while (resources.next()) {
        if (resources.current()->key().contentInstanceId == placed)
            built = DraftelProjectStore::instance()->controllerPath(projectUuid, 0)
                    + resources.current()->resourceUuid().toString() + QStringLiteral(".mp4");
    }
    QVERIFY2(QFileInfo(built).size() > 0, qPrintable(built));
    QCOMPARE(MediaTest::probeStreams(built), QStringList{QStringLiteral("mpeg2video,video,500,500")});
    const double own = MediaTest::psnr(built, QStringLiteral("null"), {QStringLiteral("-i"), clipFile},
                                       QStringLiteral("crop=500:500:%1:%2")
                                           .arg(instance->position().x())
                                           .arg(instance->position().y()));
    QVERIFY2(own > 35.0, qPrintable(QString::number(own)));
}

// The library's row of the clip named name: its missing flag and resolution, "none" without a row.
QString libraryRow(const QString &name)
{
    const QAbstractItemModel *library = MediaClipModel::instance()->folderModel();
    for (int row = 0; library && row < library->rowCount(); ++row) {
        const QModelIndex index = library->index(row, 0);
        if (index.data().toString() != name)
            continue;
        return (index.data(MediaClipModel::MediaMissingRole).toBool() ? QStringLiteral("missing ")
                                                                       : QStringLiteral("present "))
            + library->index(row, 1).data().toString();
    }
    return QStringLiteral("none");
}

// A clip's file is deleted and the location reopened: the library shows it missing and the
// Issues list says so. The file is put back and Sync clicked at once: the clip is found and
// built, and its controller gets its crop. Then the file is replaced by a larger picture, and
// within seconds, with no reopen, the library shows the new picture's size.
void tst_TessaronSync::clipFileThatComesBackIsFound()
{
    QVERIFY(startNewLocation());
    KeepProgramPrompts keep;
    RecordingPrompt prompt;
    ScriptedFileChooser chooser;

    QTemporaryDir files;
    // Made before the import: a fork while the location's threads run can hang under
    // the thread checker.
    const QString clipFile = files.filePath(QStringLiteral("lobby.mp4"));
    const QString kept = files.filePath(QStringLiteral("kept.mp4"));
    MediaTest::makeClip(clipFile, QStringLiteral("testsrc2=size=160x120:rate=25:duration=1"));
    MediaTest::makeClip(files.filePath(QStringLiteral("larger.mp4")), QStringLiteral("testsrc2=size=320x240:rate=25:duration=1"));
    const QString projectFile = SyncTestSite::writeProject(files, projectUuid, revision, m_units, {}, true);
    QVERIFY(!projectFile.isEmpty());
    const qint32 projectId = importProject(chooser, projectFile);
    QVERIFY(projectId >= 0);
    QVERIFY(QFile::copy(clipFile, kept));
    QVERIFY(push(new ImportMediaClipCommand({clipFile}, qint32(Vesk::FixedObject::MediaLibraryRoot), -1)));
    const qint32 clip = SyncTestSite::clipOfFile(clipFile);
    QVERIFY(clip >= 0);
    auto *create = new CreatePanoramaCommand(SyncTestSite::compositionSize());
    QVERIFY(push(create));
    auto *place = new CreatePanoramaContentInstanceCommand(create->panoramaId(), projectId, 0, QPoint(0, 0),
                                                           SyncTestSite::compositionSize(), 0);
    QVERIFY(push(place));
    const Archive::ObjectId placed = place->instanceId(); // the command goes with the undo history
    QVERIFY(addPlaylist(QStringLiteral("Lobby"), create->panoramaId(), clip));
    const QString location = files.filePath(QStringLiteral("lobby.tsn"));
    chooser.answers = {{location}};
    app()->saveProjectAsNew();
    QCOMPARE(app()->filePath(), location);

    QVERIFY(QFile::remove(clipFile));
    app()->closeProject(nullptr);
    QVERIFY(app()->openProject(location, nullptr, nullptr));
    QCOMPARE(libraryRow(QStringLiteral("lobby.mp4")).section(QLatin1Char(' '), 0, 0), QStringLiteral("missing"));
    auto *gui = qobject_cast<MainWindowsGui *>(TessaronGui::instance());
    const auto issueTexts = [gui] {
        gui->locationIssues()->flush();
        QStringList texts;
        for (const auto &entry : gui->locationIssues()->entries())
            texts << entry.second.issues;
        return texts;
    };
    QVERIFY2(issueTexts().contains(QStringLiteral("Source media not found")), qPrintable(issueTexts().join('|')));

    QString error;
    QVERIFY2(unitsOnlineAndLoggedIn(&error), qPrintable(error));
    // Put back, and Sync before the program had a moment to look.
    QVERIFY(QFile::copy(kept, clipFile));
    auto *view = qobject_cast<ProjectsViewWidget *>(gui->viewWidget(0));
    auto *syncButton = qobject_cast<QToolButton *>(view->headerBar()->widgetForAction(app()->syncAction()));
    QVERIFY(syncButton && syncButton->isEnabled());
    syncButton->click();
    const QPointer<ControllerSyncWidget> dialog = openSyncDialog();
    QVERIFY(dialog);
    auto *status = dialog->findChild<QLabel *>(QStringLiteral("statusLabel"));
    QTRY_COMPARE_WITH_TIMEOUT(status->text(), QStringLiteral("2 of 2 controllers synced"), 90000);
    dialog->findChild<QPushButton *>(QStringLiteral("closeButton"))->click();
    QTRY_VERIFY(dialog.isNull());
    const QString fetched = fetchedMedia(m_units.at(0), placed);
    QVERIFY2(!fetched.isEmpty(), "no crop reached the controller");
    QCOMPARE(MediaTest::probeStreams(fetched).value(0).section(QLatin1Char(','), 2), QStringLiteral("160,120"));
    QTRY_COMPARE(libraryRow(QStringLiteral("lobby.mp4")), QStringLiteral("present 160x120"));
    QVERIFY2(!issueTexts().contains(QStringLiteral("Source media not found")), qPrintable(issueTexts().join('|')));

    // Another picture under the same name, seen without a reopen.
    QVERIFY(QFile::remove(clipFile));
    QVERIFY(QFile::copy(files.filePath(QStringLiteral("larger.mp4")), clipFile));
    QTRY_COMPARE_WITH_TIMEOUT(libraryRow(QStringLiteral("lobby.mp4")), QStringLiteral("present 320x240"), 20000);
    app()->setModifiedState(false);
}

// The bytes zsync fetched of the unit's files from the lines after first, by target ("media/..."
// or "archive.tolm/...").
QMap<QString, qint64> fetchedBytes(const SimulatedController &sim, int first, const QString &address)
{
    QMap<QString, qint64> bytes;
    const QStringList lines = sim.lines().mid(first);
    for (const QString &line : lines) {
        const QStringList words = line.split(QLatin1Char(' '));
        if (words.size() == 4 && words.at(0) == QLatin1String("fetched") && words.at(1) == address)
            bytes[words.at(2)] += words.at(3).toLongLong();
    }
    return bytes;
}

// A content item is moved and the move undone, then moved and moved back by hand: each time
// its crop gets the name it had, and the controller, which holds that file, fetches none of it.
void tst_TessaronSync::contentMovedBackKeepsItsCropNames()
{
    QVERIFY(startNewLocation());
    KeepProgramPrompts keep;
    RecordingPrompt prompt;
    ScriptedFileChooser chooser;

    QTemporaryDir files;
    // Made before the import: a fork while the location's threads run can hang under
    // the thread checker.
    const QString clipFile = files.filePath(QStringLiteral("foyer.mp4"));
    MediaTest::makeClip(clipFile, QStringLiteral("testsrc2=size=160x120:rate=25:duration=2"));
    const QString projectFile = SyncTestSite::writeProject(files, projectUuid, revision, m_units, {}, true,
                                                           {QSize(80, 60), QSize(80, 60)});
    QVERIFY(!projectFile.isEmpty());
    const qint32 projectId = importProject(chooser, projectFile);
    QVERIFY(projectId >= 0);
    QVERIFY(push(new ImportMediaClipCommand({clipFile}, qint32(Vesk::FixedObject::MediaLibraryRoot), -1)));
    const qint32 clip = SyncTestSite::clipOfFile(clipFile);
    auto *create = new CreatePanoramaCommand(SyncTestSite::compositionSize());
    QVERIFY(push(create));
    const qint32 panorama = create->panoramaId();
    auto *place = new CreatePanoramaContentInstanceCommand(panorama, projectId, 0, QPoint(0, 0), QSize(80, 60), 0);
    QVERIFY(push(place));
    const Archive::ObjectId placed = place->instanceId();
    QVERIFY(addPlaylist(QStringLiteral("Foyer"), panorama, clip));

    QString error;
    QVERIFY2(unitsOnlineAndLoggedIn(&error), qPrintable(error));
    auto *gui = qobject_cast<MainWindowsGui *>(TessaronGui::instance());
    auto *view = qobject_cast<ProjectsViewWidget *>(gui->viewWidget(0));
    auto *syncButton = qobject_cast<QToolButton *>(view->headerBar()->widgetForAction(app()->syncAction()));
    QVERIFY(syncButton);
    const QString unit = QStringLiteral("127.0.0.2");
    // The media bytes the first unit fetched in one sync, by file.
    const auto syncMedia = [&](QMap<QString, qint64> &media) {
        const int first = m_sim.lines().size();
        syncButton->click();
        const QPointer<ControllerSyncWidget> dialog = openSyncDialog();
        QVERIFY(dialog);
        auto *status = dialog->findChild<QLabel *>(QStringLiteral("statusLabel"));
        QTRY_COMPARE_WITH_TIMEOUT(status->text(), QStringLiteral("2 of 2 controllers synced"), 90000);
        dialog->findChild<QPushButton *>(QStringLiteral("closeButton"))->click();
        QTRY_VERIFY(dialog.isNull());
        media.clear();
        const QMap<QString, qint64> all = fetchedBytes(m_sim, first, unit);
        for (auto it = all.cbegin(); it != all.cend(); ++it) {
            if (it.key().startsWith(QLatin1String("media/")))
                media.insert(it.key(), it.value());
        }
    };
    const auto move = [&](const QRectF &to) {
        bitvector selection(placed + 1);
        selection.set(placed);
        return push(new MoveAndResizePanoramaContentCommand(selection, {to}, panorama));
    };

    QMap<QString, qint64> first;
    syncMedia(first);
    QCOMPARE(first.size(), 1);
    QVERIFY2(first.first() > 0, "the first sync fetched no crop");

    QVERIFY(move(QRectF(40, 30, 80, 60)));
    QVERIFY(UndoController::instance()->undoAction()->isEnabled());
    UndoController::instance()->undoAction()->trigger();
    QMap<QString, qint64> undone;
    syncMedia(undone);
    QCOMPARE(undone.keys(), first.keys());
    QCOMPARE(undone.first(), qint64(0));

    QVERIFY(move(QRectF(40, 30, 80, 60)));
    QVERIFY(move(QRectF(0, 0, 80, 60)));
    QMap<QString, qint64> movedBack;
    syncMedia(movedBack);
    QCOMPARE(movedBack.keys(), first.keys());
    QCOMPARE(movedBack.first(), qint64(0));
}

namespace {

// One service of the program's list: how to take it away, a real caller that asks for it, and
// the file that reports it missing (empty where the caller carries on with a fallback unasked).
struct ServiceRow
{
    const char *tag;
    Uninstall uninstall;
    Ask ask;
    QString service;
    QString file;
};

// Installs none of the service; what is returned puts back the one installed before.
template<typename Service>
std::function<void()> takeAway(Service *(*installed)(), void (*install)(Service *))
{
    Service *previous = installed();
    install(nullptr);
    return [install, previous] { install(previous); };
}

std::vector<ServiceRow> serviceRows()
{
    return {
        {"sync dialog factory", [] {
             ControllerSyncManager *manager = TessaronApp::instance()->controllerSyncManager();
             const ControllerSyncManager::DialogFactory factory = manager->dialogFactory();
             manager->setDialogFactory(nullptr);
             return std::function<void()>([manager, factory] { manager->setDialogFactory(factory); });
         }, [] { TessaronApp::instance()->controllerSyncManager()->startSync(); },
         QStringLiteral("ControllerSyncDialog factory"), QStringLiteral("controllersyncmanager.cpp")},
        {"message prompt", [] { return takeAway(&MessagePrompt::instance, &MessagePrompt::setInstance); },
         [] { MessagePrompt::show(nullptr, QStringLiteral("Title"), QStringLiteral("Text"), QString()); },
         QStringLiteral("MessagePrompt"), QStringLiteral("messageprompt.cpp")},
        {"file chooser", [] { return takeAway(&FileChooser::instance, &FileChooser::setInstance); },
         [] { QVERIFY(UndoController::instance()->pushIfExecutable(new ImportDraftelProjectsCommand(QString())) == false); },
         QStringLiteral("FileChooser"), QStringLiteral("filechooser.cpp")},
        {"break lock prompt",
         [] { return takeAway(&TessaronProject::breakLockPrompt, &TessaronProject::setBreakLockPrompt); },
         [] { QVERIFY(!TessaronProject(false).confirmBreakLock()); }, QStringLiteral("BreakLockPrompt"),
         QStringLiteral("tessaronproject.cpp")},
        {"playlist builder",
         [] { return takeAway(&PlaylistBuilderInterface::instance, &PlaylistBuilderInterface::setInstance); },
         [] {
             TessaronApp::instance()->setModifiedState(false);
             TessaronApp::instance()->closeProject(nullptr);
         }, QStringLiteral("PlaylistBuilderInterface"), QStringLiteral("tessaronapp.cpp")},
        // A tab state edit that commits marks the location modified.
        {"location services", [] { return takeAway(&LocationServices::instance, &LocationServices::setInstance); },
         [] { TabStateEdits::clearTabs(Vesk::FixedObject::PanoramaViewState); }, QStringLiteral("LocationServices"),
         QStringLiteral("locationservices.cpp")},
        {"media decoder", [] { return takeAway(&MediaDecoder::instance, &MediaDecoder::setInstance); },
         [] {
             KeepProgramPrompts keep;
             RecordingPrompt prompt;
             QTemporaryFile clip;
             QVERIFY(clip.open());
             QVERIFY(!UndoController::instance()->pushIfExecutable(new ImportMediaClipCommand(
                 {clip.fileName()}, qint32(Vesk::FixedObject::MediaLibraryRoot), -1)));
         }, QStringLiteral("MediaDecoder"), QStringLiteral("mediadecoder.cpp")},
        {"sync preferences", [] { return takeAway(&SyncPreferences::installed, &SyncPreferences::setInstance); },
         [] { QVERIFY(SyncServer::workerCount() > 0); }, QStringLiteral("SyncPreferences"),
         QStringLiteral("syncpreferences.cpp")},
        // These callers carry on with the plain services, a declined login or nothing to do.
        {"shell services", [] { return takeAway(&ShellServices::instance, &ShellServices::setInstance); },
         [] {
             const MediaClipFolderPayload none{ShellServices::instance()->clipboardGeneration(), {}};
             QCOMPARE(PlayActionMime::mediaClipOf(none.write()), -1);
         }, QStringLiteral("ShellServices"), QString()},
        {"location login", [] {
             TessaronApp *app = TessaronApp::instance();
             LocationLogin *login = app->locationLogin();
             app->setLocationLogin(nullptr);
             return std::function<void()>([app, login] { app->setLocationLogin(login); });
         }, [] {
             QTemporaryDir dir;
             const QString path = writeLocationFile(dir.filePath(QStringLiteral("with_user.tsn")), [](int db) {
                 Archive::ObjectId id = Archive::NoObject;
                 Archive::addObject(Vesk::ShowArray::User, id, Archive::ObjectPtr<>(new Vesk::User), db);
             }, true);
             QVERIFY(!path.isEmpty());
             KeepProgramPrompts keep;
             RecordingPrompt prompt;
             TessaronApp::instance()->setModifiedState(false);
             QVERIFY(!TessaronApp::instance()->openProject(path, nullptr, nullptr));
         }, QStringLiteral("LocationLogin"), QString()},
        {"media clip model", [] { return takeAway(&MediaClipModel::instance, &MediaClipModel::setInstance); },
         [] {
             Vesk::Playlist playlist;
             Vesk::MediaPlayAction play;
             play.setMediaClipId(Archive::ObjectId(1));
             playlist.insertAction(play, Vesk::Playlist::Main, quint32(-1));
             QVERIFY(VeskOperations::playlistLength(playlist) >= 0);
         }, QStringLiteral("MediaClipModel"), QString()},
        {"node controller", [] {
             NodeController *nodes = NodeControllerTestAccess::exchangeInstance(nullptr);
             return std::function<void()>([nodes] { NodeControllerTestAccess::exchangeInstance(nodes); });
         }, [] {
             QVERIFY(!PlaylistFeedbackManager::instance()->setFeedbackEnabled(ControllerRowKey(), nodeOf(QStringLiteral("TS-1")),
                                                                               projectUuid, false));
         }, QStringLiteral("NodeController"), QString()},
        {"playlist feedback", [] {
             PlaylistFeedbackManager::destroyInstance();
             return std::function<void()>([] { PlaylistFeedbackManager::createInstance(); });
         }, [] {
             QVERIFY(addPlaylist(QStringLiteral("Fed back"), 0, -1));
             PlaylistArchiveModel playlists;
             playlists.reload();
             QVERIFY(playlists.rowCount() > 0);
             playlists.pollFeedback();
         }, QStringLiteral("PlaylistFeedbackManager"), QString()},
    };
}

} // namespace

void tst_TessaronSync::missingServiceReported_data()
{
    QTest::addColumn<Uninstall>("uninstall");
    QTest::addColumn<Ask>("ask");
    QTest::addColumn<QString>("service");
    QTest::addColumn<QString>("file");
    for (const ServiceRow &row : serviceRows())
        QTest::newRow(row.tag) << row.uninstall << row.ask << row.service << row.file;
}

// A service added to the program's list without its row above fails here.
void tst_TessaronSync::everyServiceHasARow()
{
    QStringList covered;
    for (const ServiceRow &row : serviceRows())
        covered << row.service;
    QStringList names = app()->serviceNames();
    covered.sort();
    names.sort();
    QCOMPARE(covered, names);
}

// Each service taken away shows: the wiring check names it, and the place that asked for it
// reports it with its file and line instead of returning silently, or carries on unasked where
// the row names no file.
void tst_TessaronSync::missingServiceReported()
{
    QFETCH(Uninstall, uninstall);
    QFETCH(Ask, ask);
    QFETCH(QString, service);
    QFETCH(QString, file);
    ensureOpen();
    QCOMPARE(app()->missingServices(), QStringList());

    const std::function<void()> reinstall = uninstall();
    const auto restore = qScopeGuard(reinstall);
    QCOMPARE(app()->missingServices(), QStringList{service});
    WarningCollector collector;
    ask();

    const QRegularExpression report(QStringLiteral("^Service not installed: %1 \\(.*/%2:\\d+\\)$")
                                        .arg(QRegularExpression::escape(service),
                                             file.isEmpty() ? QStringLiteral("[^/]*") : QRegularExpression::escape(file)));
    const QStringList warnings = collector.warnings();
    QVERIFY2(warnings.filter(report).isEmpty() == file.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
}

int main(int argc, char **argv)
{
    // A private home: settings, working folders and the single-instance lock of this run only.
    ProgramHome home;
    if (!home.prepare())
        return 2;
    home.enter();

    // The site's salts in the program's settings store, as an installer would leave them.
    QCoreApplication::setOrganizationName(QStringLiteral("Velmora Ruvudeva"));
    QCoreApplication::setApplicationName(QStringLiteral("Tessaron"));
    VersionedSettings::instance()->setValue(Vesk::LoginSalts::saltAKey(), QString::fromLatin1(siteSalts().saltA.toHex()));
    VersionedSettings::instance()->setValue(Vesk::LoginSalts::saltBKey(), QString::fromLatin1(siteSalts().saltB.toHex()));
    VersionedSettings::releaseInstance();
    NetworkSettings::setLoopbackAdmitted(true);

    static int appArgc = 1;
    static char *appArgv[] = {argv[0], nullptr};
    TessaronApp *app = nullptr;
    {
        WarningCollector collector;
        app = TessaronApp::createInstance(appArgc, appArgv);
        s_startupReports = collector.missingServiceReports();
    }
    if (!app)
        return 3;
    LaunchDialogCatcher catcher;
    const int result = runInApplication<tst_TessaronSync>(app, catcher, argc, argv);
    return result;
}

#include "tst_tessaronsync.moc"
