/*
 * Runs ControllerSyncManager against three simulated controllers on loopback addresses and checks
 * which of them sync, in what order, and how a run ends. Control goes from startSync() to the
 * units; results come back as NodeController reports, seen in the manager's lists and the fake
 * dialog, and as lines printed by the simulation, which the tests count. The simulation, the node
 * controller, the builder and the open location live through all tests, while init() makes a new
 * manager for each. Line counts therefore run on and are compared with a count taken earlier in
 * the test. cleanup() has to leave the units logged in and idle for the next test.
 */
#include "freeport.h"
#include "installedsyncpreferences.h"
#include "model/draftelprojectstore.h"
#include "model/loginsalts.h"
#include "model/mediaclip.h"
#include "model/playlist.h"
#include "model/playlistbuilderinterface.h"
#include "model/project.h"
#include "model/showdatabaselayout.h"
#include "network/nodemessages.h"
#include "nodecontrollertesting.h"
#include "recordingprompt.h"
#include "shellwidgets/veskpreferences.h"
#include "showtesthelpers.h"
#include "simulatedcontroller.h"
#include "sync/controllersyncdialog.h"
#include "sync/controllersyncmanager.h"
#include "sync/syncserver.h"
#include "synctestsite.h"

#include "failfastwait.h"
#include "filetesthelpers.h"

#include "net/networksettings.h"
#include "testports.h"

#include <QDirIterator>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

#include <map>
#include <optional>

using namespace NodeTesting;

namespace {

const QUuid projectUuid(QStringLiteral("{5d7e8f90-a1b2-4c3d-9e4f-506172839405}"));
// Revision of the location's project. Units 0 and 1 run it and can sync; unit 2 is set up with 6
// and is left out.
constexpr quint32 revision = 7;
const QString password = QStringLiteral("sync-pass");
// The nonce the units start with. A login stored for it is refused after a challenge with another
// one, which controllerNotLoggedInIsLeftOut() uses to log a unit out.
constexpr uint32_t nonce = 77;
const QUuid clipOutput(QStringLiteral("{11111111-2222-4333-8444-555555555555}"));
const QUuid stillOutput(QStringLiteral("{66666666-7777-4888-8999-aaaaaaaaaaaa}"));

// Controller n of the project is played by the unit at 127.0.0.<n + 2>.
NodeKey nodeOf(int controller)
{
    // Serial and address end in the same number: controller 0 is "SY-2" at 127.0.0.2.
    return NodeKey(4, QStringLiteral("SY-%1").arg(controller + 2));
}

QString addressOf(int controller)
{
    return QStringLiteral("127.0.0.%1").arg(controller + 2);
}

Vesk::LoginSalts testSalts()
{
    return {QByteArrayLiteral("sync-test-salt-A"), QByteArrayLiteral("sync-test-salt-B")};
}

bool filesEqual(const QString &a, const QString &b)
{
    // cmp exits with 0 when the contents are the same. A missing file, or a cmp that cannot be
    // started, gives another value and so counts as not equal.
    return QProcess::execute(QStringLiteral("cmp"), {QStringLiteral("-s"), a, b}) == 0;
}

// Builds the outputs it was given when waited for, and reports the failures it was given.
class FakeBuilder : public PlaylistBuilderInterface
{
public:
    int queueSize() const override { return int(pending.size()); }
    // The flag is read once, at the start. When it is already set, pending stays as it is, so a
    // test can tell by queueSize() that nothing was built; otherwise all files are written before
    // the call returns.
    void waitUntilIdle(const std::atomic_bool *cancel) override
    {
        if (cancel && *cancel)
            return;
        for (const auto &output : pending)
            FileTest::writeFile(output.first, output.second);
        pending.clear();
    }
    QStringList failedOutputs(const QString &controllerFolder) const override { return failed.value(controllerFolder); }
    void cancelAll() override { pending.clear(); }
    void removeStaleOutputs() override {}

    // The path of each output still to be built, with the bytes to write there.
    std::map<QString, QByteArray> pending;
    // Keyed by the controller's folder exactly as folderOf() returns it; a folder without an entry
    // yields an empty list, which means no failures.
    QMap<QString, QStringList> failed;
};

// Records what the manager tells it, so that a test can check the course of a run afterwards.
// Being a QObject, it can be watched by a QPointer, which turns null once the dialog is deleted;
// the tests take that as the sign that the run has closed.
class FakeDialog : public QObject, public ControllerSyncDialog
{
public:
    explicit FakeDialog(PlaylistBuilderInterface *builder) : m_builder(builder) {}

    QObject *asObject() override { return this; }
    void setActions(std::function<void()> activate, std::function<void()> cancel) override
    {
        // Kept public so that a test can press the buttons by calling them. They are empty until
        // the manager has called setActions().
        activateClicked = std::move(activate);
        cancelClicked = std::move(cancel);
    }
    void showModal() override { shown = true; }
    void setScheduledTime(const QTime &time) override { scheduledTime = time; }
    void setStatusText(const QString &text) override { statusTexts.append(text); }
    bool waitForBackgroundTasks() override
    {
        // The flag gets its value before the wait begins, so a cancelled wait returns at once with
        // the builder's queue untouched, and the result false tells the manager not to go on.
        std::atomic_bool cancel{cancelWait};
        m_builder->waitUntilIdle(&cancel);
        return !cancel;
    }
    void setNodeState(const NodeKey &node, int state) override
    {
        // Kept twice: states gives the history of one controller, sequence the order across
        // controllers, which oneAtATime() needs.
        states[node].append(state);
        sequence.append({node, state});
    }
    void setNodeFailedFiles(const NodeKey &node, const QStringList &files) override { failedFiles[node] = files; }
    void setNodeFailed(const NodeKey &node, const QString &reason) override
    {
        // Goes through setNodeState() so that the failure also shows in states and sequence, with
        // the reason kept beside it.
        setNodeState(node, SyncFailed);
        failures[node] = reason;
    }
    void setNodeTimedOut(const NodeKey &node, const QString &reason) override
    {
        setNodeState(node, SyncTimedOut);
        failures[node] = reason;
    }
    void showSyncFinished(unsigned synced) override { finished = int(synced); }
    void showSyncRunning() override { finished = -1; }
    bool activatesAtSend() const override { return atSend; }

    std::function<void()> activateClicked;
    std::function<void()> cancelClicked;
    bool shown = false;
    bool cancelWait = false;
    // Tests set this after startSync() has returned, so it counts because the manager asks for it
    // later, as the run ends.
    bool atSend = false;
    QTime scheduledTime;
    QStringList statusTexts;
    std::map<NodeKey, QList<int>> states;
    QList<QPair<NodeKey, int>> sequence; // every state set, in order
    std::map<NodeKey, QStringList> failedFiles;
    std::map<NodeKey, QString> failures; // why the run lost the controller
    // The number of controllers synced when the run ended, or -1 while it is going on. 0 is a run
    // that ended without syncing one, as after a failed preparation.
    int finished = -1;

private:
    // Not owned. It points at the test object's builder, which outlives the dialogs.
    PlaylistBuilderInterface *m_builder;
};

} // namespace

class tst_ControllerSyncManager : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void syncsMatchingControllers_data();
    void syncsMatchingControllers();
    void controllerNotLoggedInIsLeftOut();
    void oneAtATime();
    void noSyncsAtOnceMeansOne_data();
    void noSyncsAtOnceMeansOne();
    void failedReportEndsTheRun();
    void cancelReachesOnlyTheOneInProgress();
    void repeatedReportIsAStall_data();
    void repeatedReportIsAStall();
    void failedBuildIsAFailedSync();
    void missingIndexFileStopsPreparation();
    void unsavedShowArraysStopPreparation();
    void cancelledWaitStartsNothing();
    void scheduledTimeMidRunActivatesNothing();
    void lostControllerReturnsOnlyWhenItCanSync();
    void newRunForgetsTheLastRunsLosses();
    void startThatCannotLeaveIsAFailedSync(); // leaves unit 1 disconnected: last of the network tests
    void serverAddress_data();
    void serverAddress();
    void scheduledActivation_data();
    void scheduledActivation();

private:
    // Empty until initTestCase() fills it, after the test mode and the application names have been
    // set.
    std::optional<InstalledSyncPreferences> m_syncPreferences;
    // Callers append a file name directly, so the path has to end in a separator.
    QString folderOf(int controller) const
    {
        return DraftelProjectStore::instance()->controllerPath(projectUuid, controller);
    }
    QString syncFolderOf(int controller) const
    {
        return m_dir.filePath(QStringLiteral("unit-%1").arg(controller));
    }
    void queueMediaOutputs();
    void verifyCopies(int controller);
    int linesFor(const QString &event, int controller) const;
    // Starts a run whose dialog the test keeps.
    void startRun();
    // For FAILFAST_VERIFY: why the run cannot end as hoped (see SyncTestSite::syncTrouble).
    std::function<QString()> trouble(const QStringList &mayFail = {}) const
    {
        return [this, mayFail] { return SyncTestSite::syncTrouble(m_sim, m_firstLine, *m_manager, mayFail); };
    }
    // True once everything the program sent the unit so far has reached it: a message sent after
    // those has been printed.
    bool reachedUnit(int controller);

    QTemporaryDir m_dir;
    SimulatedController m_sim;
    std::unique_ptr<NodeController> m_nodes;
    FakeBuilder m_builder;
    std::unique_ptr<ControllerSyncManager> m_manager;
    // Turns null when the dialog is deleted, so it is checked again after each wait that could
    // have closed the run.
    QPointer<FakeDialog> m_dialog;
    // Counts the completion reports of the present test: init() clears it, but a second run in the
    // same test counts on.
    std::unique_ptr<QSignalSpy> m_reports;
    int m_firstLine = 0; // the simulation's first line of the present test
};

void tst_ControllerSyncManager::initTestCase()
{
    // Test mode and names decide where Qt's standard paths and settings lie, so they come before
    // the first use of preferences and project store.
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("VelmoraTests"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_controllersyncmanager"));
    m_syncPreferences.emplace();
    // The units have 127.0.0.x addresses, so loopback must be admitted before they are started.
    NetworkSettings::setLoopbackAdmitted(true);
    Vesk::LoginSalts::setCurrent(testSalts());
    QVERIFY(m_dir.isValid());
    // The instance is a pointer to a member of this object; cleanupTestCase() takes it back before
    // the object goes.
    PlaylistBuilderInterface::setInstance(&m_builder);

    // The location: one imported project with three controllers, a playlist and a clip.
    ShowTest::openLocation();
    ShowTest::edit([] {
        auto *project = new Vesk::Project;
        project->setProjectUuid(projectUuid);
        project->setRevision(revision);
        ShowTest::add(Vesk::ShowArray::Project, project);
        auto *playlist = new Vesk::Playlist;
        playlist->setName(QStringLiteral("Evening"));
        ShowTest::add(Vesk::ShowArray::Playlist, playlist);
        ShowTest::add(Vesk::ShowArray::MediaClip, new MediaClip);
    });
    QList<SyncTestSite::Unit> units;
    for (int n = 0; n < 3; ++n) // the third runs another revision of the project
        units.append({nodeOf(n).serial, n == 2 ? 6 : revision, syncFolderOf(n), QString()});
    QString error;
    QVERIFY2(SyncTestSite::loadProject(m_dir, projectUuid, revision, units, {}, &error), qPrintable(error));
    for (int n = 0; n < 3; ++n)
        QVERIFY(QFileInfo(folderOf(n)).isDir());

    // The port is found and stored before the first run, so that the tests do not depend on a
    // fixed port being free.
    const quint16 port = freeLoopbackPort();
    QVERIFY(port != 0);
    VeskPreferences::instance()->setValue(VeskPreferences::WebServerPort, int(port));

    // Three units logged in.
    QVERIFY2(SyncTestSite::startUnits(m_sim, m_nodes, projectUuid, units, TestPorts::port(300), password, nonce, &error),
             qPrintable(error));
    // The spy needs an existing sender, so it is made after startUnits() has filled m_nodes, and
    // it is dropped before m_nodes is.
    m_reports = std::make_unique<QSignalSpy>(m_nodes.get(), &NodeController::nodeTessaronSyncComplete);
}

void tst_ControllerSyncManager::cleanupTestCase()
{
    m_reports.reset();
    m_nodes.reset();
    SyncServer::instance()->stop();
    DraftelProjectStore::instance()->deleteEntry();
    ShowTest::closeLocation();
    PlaylistBuilderInterface::setInstance(nullptr);
}

void tst_ControllerSyncManager::init()
{
    VeskPreferences *preferences = VeskPreferences::instance();
    // Four is more than the two units that match, so both start at once unless a test lowers the
    // number.
    preferences->setValue(VeskPreferences::SimultaneousSyncNum, 4);
    preferences->setValue(VeskPreferences::WebServerAddress, QString());
    preferences->setValue(VeskPreferences::SyncAtTime, false);
    m_builder.pending.clear();
    m_builder.failed.clear();
    m_reports->clear();
    // Marks where this test's lines begin, so that trouble() does not take an earlier test's
    // failure for one of this test.
    m_firstLine = m_sim.lines().size();
    // Made after the preferences are reset, because the manager reads the schedule at
    // construction.
    m_manager = std::make_unique<ControllerSyncManager>(m_nodes.get());
    m_manager->setDialogFactory([this] {
        m_dialog = new FakeDialog(&m_builder);
        return m_dialog.data();
    });
}

void tst_ControllerSyncManager::cleanup()
{
    // The manager goes before the dialog it may still hold. Deleting the dialog is harmless when
    // the run has closed it already, as the QPointer is null then.
    m_manager.reset();
    delete m_dialog.data();
    // A unit still held by "synchold" would not end its sync, and the wait for idle units below
    // could not finish.
    for (int n = 0; n < 3; ++n)
        QVERIFY(m_sim.run(QStringLiteral("release %1").arg(n)));
    // A unit a test logged out is logged in again, also after a failed check: the stored login
    // answers a challenge with the unit's own nonce.
    for (int n = 0; n < 3; ++n) {
        if (m_nodes->isAuthenticated(nodeOf(n)))
            continue;
        QVERIFY(m_sim.run(QStringLiteral("send %1 challenge [0, %2]").arg(n).arg(nonce)));
        QTRY_VERIFY(m_nodes->isAuthenticated(nodeOf(n)));
    }
    // Reports of syncs still running must not reach the next test's manager. A released sync
    // fetches on after its test, and fails once the manager's files are gone: that line must not
    // fall into the next test's lines, where it reads as that test's failure.
    for (int n = 0; n < 3; ++n) {
        // A started sync ends in a "synced" line, which is printed for a failure too, or in a
        // "syncabandoned" line. When the counts match, the unit has none running; two starts on
        // one unit need two endings.
        QTRY_VERIFY_WITH_TIMEOUT(linesFor(QStringLiteral("syncstart"), n)
                                     == linesFor(QStringLiteral("synced"), n) + linesFor(QStringLiteral("syncabandoned"), n),
                                 60000);
    }
    // One pass through the event loop delivers what is already queued while there is no manager to
    // receive it.
    QTest::qWait(0);
}

void tst_ControllerSyncManager::queueMediaOutputs()
{
    // A clip on controller 0's content target, and a still on a pixel matrix both controllers drive.
    m_builder.pending[folderOf(0) + clipOutput.toString() + QStringLiteral(".mpg")] =
        FileTest::randomBytes(300 * 1000, 3);
    const QByteArray array = FileTest::randomBytes(50 * 1000, 4);
    // One file name goes into three folders, and controller 1 gets just the first 20000 of the
    // 50000 bytes. Equal names with different contents show whether each unit received its own
    // file. With the clip that makes four queued outputs, a number cancelledWaitStartsNothing()
    // relies on.
    m_builder.pending[folderOf(-1) + stillOutput.toString() + QStringLiteral(".fa")] = array;
    m_builder.pending[folderOf(0) + stillOutput.toString() + QStringLiteral(".fa")] = array;
    m_builder.pending[folderOf(1) + stillOutput.toString() + QStringLiteral(".fa")] = array.left(20000);
}

// Walks the files on the program's side and looks for each at the unit, so a file that did not
// arrive fails the comparison. It needs the unit's sync to be complete.
void tst_ControllerSyncManager::verifyCopies(int controller)
{
    const QString unit = syncFolderOf(controller);
    int compared = 0;
    QDirIterator common(DraftelProjectStore::instance()->commonPath(), QDir::Files | QDir::Hidden);
    while (common.hasNext()) {
        const QString path = common.next();
        if (path.endsWith(QLatin1String(".zsync")))
            continue;
        QVERIFY2(filesEqual(path, unit + QStringLiteral("/archive.tolm/") + common.fileName()), qPrintable(path));
        ++compared;
    }
    // Without a minimum, an empty folder would pass with nothing compared.
    QVERIFY(compared >= 3);
    QDirIterator own(folderOf(controller), QDir::Files | QDir::Hidden);
    while (own.hasNext()) {
        const QString path = own.next();
        // Preparation must not treat a .zsync file as data and make another one for it, which
        // repeated runs over the same folder would bring to light.
        QVERIFY2(!path.endsWith(QLatin1String(".zsync.zsync")), qPrintable(path));
        if (path.endsWith(QLatin1String(".zsync")))
            continue;
        // Media outputs are named by a QUuid, whose text starts with a brace, and land in the
        // unit's media folder; the other files land beside the show arrays.
        const QString prefix = own.fileName().startsWith(QLatin1Char('{')) ? QStringLiteral("/media/")
                                                                          : QStringLiteral("/archive.tolm/");
        QVERIFY2(filesEqual(path, unit + prefix + own.fileName()), qPrintable(path));
    }
}

int tst_ControllerSyncManager::linesFor(const QString &event, int controller) const
{
    return m_sim.count(event + QLatin1Char(' ') + addressOf(controller));
}

void tst_ControllerSyncManager::startRun()
{
    // Preparation and the first starts are done when startSync() returns, so a test can look at
    // inProgress() and queue() straight away.
    m_manager->startSync();
    // A failure here leaves startRun() alone; the calling test goes on.
    QVERIFY(m_dialog);
}

bool tst_ControllerSyncManager::reachedUnit(int controller)
{
    // The line the simulation prints for this very message: the unit's address and the message
    // bytes in hex.
    const QString marker = QStringLiteral("tcp ") + addressOf(controller) + QLatin1Char(' ')
        + QString::fromLatin1(buildPlaylistFeedbackRequest(projectUuid, false).toHex());
    // Earlier calls may have printed the same line, so the count has to grow; finding the line is
    // not enough.
    const int before = m_sim.count(marker);
    // TCP keeps the order of what is sent, so once this message is printed, an activation sent
    // before it would be too. That is what lets a test claim that none was sent. The result is
    // false when sending fails or 15 seconds pass.
    return m_nodes->sendPlaylistFeedbackRequest(nodeOf(controller), projectUuid, false)
        && QTest::qWaitFor([&] { return m_sim.count(marker) > before; }, 15000);
}

void tst_ControllerSyncManager::syncsMatchingControllers_data()
{
    QTest::addColumn<bool>("atSend");
    // Both rows end with one activation for each of the two units; they differ in whether the
    // manager or the user sets it off.
    QTest::newRow("activate at send") << true;
    QTest::newRow("wait for the user") << false;
}

void tst_ControllerSyncManager::syncsMatchingControllers()
{
    QFETCH(bool, atSend);
    queueMediaOutputs();
    const int activations[] = {linesFor(QStringLiteral("syncactivate"), 0),
                               linesFor(QStringLiteral("syncactivate"), 1)};
    const int starts = linesFor(QStringLiteral("syncstart"), 2);

    m_manager->startSync();
    QVERIFY(m_dialog);
    m_dialog->atSend = atSend;
    QVERIFY(m_dialog->shown);
    QCOMPARE(m_dialog->statusTexts, (QStringList{QStringLiteral("Preparing..."), QStringLiteral("Syncing...")}));
    // Unit 2 runs another revision and the limit of four is not reached, so two start and none is
    // queued.
    QCOMPARE(m_manager->inProgress().size(), 2);
    QVERIFY(m_manager->queue().isEmpty());
    // The path is made of the project's uuid with its braces, the controller number and the file
    // name, so controller 0 has to be first in the list.
    QCOMPARE(m_manager->inProgress().at(0).manifestUrl.path(),
             QLatin1Char('/') + projectUuid.toString() + QStringLiteral("/0/sync_manifest"));

    FAILFAST_VERIFY(m_manager->synced().size() == 2, trouble(), 60000);
    QVERIFY(m_manager->inProgress().isEmpty());
    // With activation at send the dialog has closed by now; otherwise the run has ended but waits
    // with the dialog open.
    QCOMPARE(m_dialog.isNull(), atSend);
    if (!atSend) {
        QCOMPARE(m_dialog->finished, 2);
        QCOMPARE(m_dialog->states[nodeOf(0)], (QList<int>{8, 11}));
        m_dialog->activateClicked();
    }
    QTRY_COMPARE(linesFor(QStringLiteral("syncactivate"), 0), activations[0] + 1);
    QTRY_COMPARE(linesFor(QStringLiteral("syncactivate"), 1), activations[1] + 1);
    QTRY_VERIFY(m_dialog.isNull());
    QCOMPARE(linesFor(QStringLiteral("syncstart"), 2), starts); // another revision: never queued
    for (int n = 0; n < 2; ++n)
        verifyCopies(n);
    // verifyCopies() compares just the files it finds, so a clip that was not built at all would
    // pass there. Here the file is named, and a missing one fails.
    QVERIFY(filesEqual(folderOf(0) + clipOutput.toString() + QStringLiteral(".mpg"),
                       syncFolderOf(0) + QStringLiteral("/media/") + clipOutput.toString() + QStringLiteral(".mpg")));
}

// A unit that matches in all but its login is not synced.
void tst_ControllerSyncManager::controllerNotLoggedInIsLeftOut()
{
    // A fresh challenge: the stored login answers it, for the old nonce the unit refuses (cleanup()
    // logs it in again).
    const QString address = addressOf(1);
    const int refusals = m_sim.count(QStringLiteral("login ") + address + QStringLiteral(" bad"));
    QVERIFY(m_sim.run(QStringLiteral("send 1 challenge [0, %1]").arg(nonce + 1)));
    QTRY_COMPARE(m_sim.count(QStringLiteral("login ") + address + QStringLiteral(" bad")), refusals + 1);
    QTRY_VERIFY(!m_nodes->isAuthenticated(nodeOf(1)));
    const int starts = linesFor(QStringLiteral("syncstart"), 1);

    startRun();
    m_dialog->atSend = true;
    // Unit 1 lacks its login and unit 2 runs another revision, which leaves unit 0.
    QCOMPARE(m_manager->inProgress().size(), 1);
    QCOMPARE(m_manager->inProgress().at(0).node, nodeOf(0));
    FAILFAST_VERIFY(m_manager->synced().size() == 1, trouble(), 60000);
    QTRY_VERIFY(m_dialog.isNull());
    QCOMPARE(linesFor(QStringLiteral("syncstart"), 1), starts);
}

void tst_ControllerSyncManager::oneAtATime()
{
    VeskPreferences::instance()->setValue(VeskPreferences::SimultaneousSyncNum, 1);
    // Holds unit 0's sync open until "release 0", so that the state with one running and one
    // queued can be examined.
    QVERIFY(m_sim.run(QStringLiteral("synchold 0")));
    const int first = linesFor(QStringLiteral("syncstart"), 0);
    const int second = linesFor(QStringLiteral("syncstart"), 1);
    startRun();
    QCOMPARE(m_manager->inProgress().size(), 1);
    QCOMPARE(m_manager->queue().size(), 1);
    QTRY_COMPARE(linesFor(QStringLiteral("syncstart"), 0), first + 1);
    // Unit 0's start has reached it by now, and unit 1 must still be waiting for its turn.
    QCOMPARE(linesFor(QStringLiteral("syncstart"), 1), second);

    QVERIFY(m_sim.run(QStringLiteral("release 0")));
    FAILFAST_VERIFY(linesFor(QStringLiteral("syncstart"), 1) == second + 1, trouble(), 60000);
    FAILFAST_VERIFY(m_manager->synced().size() == 2, trouble(), 60000);
    QVERIFY(m_dialog);
    QCOMPARE(m_dialog->finished, 2);
    // The second started only once the first had reported.
    const QList<QPair<NodeKey, int>> expected{{nodeOf(0), 8}, {nodeOf(0), 11}, {nodeOf(1), 8}, {nodeOf(1), 11}};
    QCOMPARE(m_dialog->sequence, expected);
}

void tst_ControllerSyncManager::noSyncsAtOnceMeansOne_data()
{
    QTest::addColumn<int>("syncs");
    QTest::newRow("none") << 0;
    QTest::newRow("negative") << -3;
}

// A settings file edited by hand must not leave every controller queued for ever.
void tst_ControllerSyncManager::noSyncsAtOnceMeansOne()
{
    QFETCH(int, syncs);
    VeskPreferences::instance()->setValue(VeskPreferences::SimultaneousSyncNum, syncs);
    startRun();
    // 0 and -3 both act like 1: one controller starts and the other waits in the queue.
    QCOMPARE(m_manager->inProgress().size(), 1);
    QCOMPARE(m_manager->queue().size(), 1);
    FAILFAST_VERIFY(m_manager->synced().size() == 2, trouble(), 60000);
}

void tst_ControllerSyncManager::failedReportEndsTheRun()
{
    QVERIFY(m_sim.run(QStringLiteral("synchold 0")));
    const int activations[] = {linesFor(QStringLiteral("syncactivate"), 0), linesFor(QStringLiteral("syncactivate"), 1)};
    startRun();
    m_dialog->atSend = true;
    // Unit 1 finishes while unit 0 is held, so the failure comes last and is what ends the run.
    FAILFAST_VERIFY(m_manager->synced().size() == 1, trouble(), 60000);
    // The first unit's fetch of its index file fails: it has no copy to start from, and the
    // server no file to give.
    const int failures = linesFor(QStringLiteral("synced"), 0);
    // The unit may not have a copy yet, so this result is not checked; the file on the server's
    // side must exist. Both have to be gone before the release, or the fetch could succeed.
    QFile::remove(syncFolderOf(0) + QStringLiteral("/archive.tolm/.vesk_project"));
    QVERIFY(QFile::remove(folderOf(0) + QStringLiteral(".vesk_project")));
    QVERIFY(m_sim.run(QStringLiteral("release 0")));
    // The manager may hear of the failure before the simulation's line of it arrives.
    FAILFAST_VERIFY(m_manager->failed().size() == 1, trouble({addressOf(0)}), 60000);
    QTRY_COMPARE(linesFor(QStringLiteral("synced"), 0), failures + 1);
    // A failed sync prints a "synced" line as well, marked " failed" after the address, so
    // counting the lines alone does not tell success from failure.
    QVERIFY(m_sim.lines().filter(QStringLiteral("synced ") + addressOf(0)).last().contains(QLatin1String(" failed")));
    QTRY_COMPARE(m_reports->size(), 2);

    // Nothing is left to wait for: the run ends with the one synced, and waits for the user
    // instead of activating at once, so that the failure stays in view.
    QVERIFY(m_dialog);
    QCOMPARE(m_dialog->states[nodeOf(0)], (QList<int>{8, 9}));
    QCOMPARE(m_dialog->failures[nodeOf(0)], QStringLiteral("The controller reported that its sync failed."));
    QVERIFY(m_manager->inProgress().isEmpty());
    QCOMPARE(m_manager->failed().size(), 1);
    // Counts the controllers synced, not the ones that took part.
    QCOMPARE(m_dialog->finished, 1);
    QCOMPARE(linesFor(QStringLiteral("syncactivate"), 1), activations[1]);

    m_dialog->activateClicked();
    QTRY_COMPARE(linesFor(QStringLiteral("syncactivate"), 1), activations[1] + 1);
    QTRY_VERIFY(m_dialog.isNull());
    // The marker has to arrive first: without it, an unchanged count could just mean that an
    // activation was still on its way.
    QVERIFY(reachedUnit(0));
    QCOMPARE(linesFor(QStringLiteral("syncactivate"), 0), activations[0]);
}

void tst_ControllerSyncManager::cancelReachesOnlyTheOneInProgress()
{
    // With a limit of one, unit 1 is still queued when the cancel comes.
    VeskPreferences::instance()->setValue(VeskPreferences::SimultaneousSyncNum, 1);
    QVERIFY(m_sim.run(QStringLiteral("synchold 0")));
    const int second = linesFor(QStringLiteral("syncstart"), 1);
    const int cancels[] = {linesFor(QStringLiteral("synccancel"), 0), linesFor(QStringLiteral("synccancel"), 1)};
    const int first = linesFor(QStringLiteral("syncstart"), 0);
    startRun();
    // The cancel must meet a sync the unit has really begun, so the start has to be seen there
    // first.
    QTRY_COMPARE(linesFor(QStringLiteral("syncstart"), 0), first + 1);
    QVERIFY(m_dialog);
    m_dialog->cancelClicked();
    QVERIFY(m_manager->queue().isEmpty());
    QTRY_COMPARE(linesFor(QStringLiteral("synccancel"), 0), cancels[0] + 1);
    QTRY_VERIFY(m_dialog.isNull());

    // The late report of the cancelled one starts nobody.
    QVERIFY(m_sim.run(QStringLiteral("release 0")));
    // The spy listens to the node controller, so it hears the late report although the run is
    // closed.
    FAILFAST_VERIFY(m_reports->size() == 1, trouble(), 60000);
    QVERIFY(m_sim.run(QStringLiteral("send 1 log [\"marker\"]")));
    QCOMPARE(linesFor(QStringLiteral("syncstart"), 1), second);
    QCOMPARE(linesFor(QStringLiteral("synccancel"), 0), cancels[0] + 1);
    // Unit 1 was queued and had not been started, so there is nothing to cancel on it.
    QCOMPARE(linesFor(QStringLiteral("synccancel"), 1), cancels[1]);
}

void tst_ControllerSyncManager::repeatedReportIsAStall_data()
{
    QTest::addColumn<bool>("moving");
    QTest::newRow("the same report again and again") << false;
    QTest::newRow("each report further on") << true;
}

// A controller that goes on sending one report has made no more progress than one that is silent.
void tst_ControllerSyncManager::repeatedReportIsAStall()
{
    QFETCH(bool, moving);
    constexpr int bound = 3000;
    QVERIFY(m_sim.run(QStringLiteral("synchold 0")));
    const int first = linesFor(QStringLiteral("syncstart"), 0);
    const int cancels = linesFor(QStringLiteral("synccancel"), 0);
    QSignalSpy heard(m_nodes.get(), &NodeController::nodeTessaronSyncProgress);
    // Set before the run begins, so that the first sync is already measured against the short
    // bound.
    m_manager->setStallTimeout(bound);
    startRun();
    QTRY_COMPARE(linesFor(QStringLiteral("syncstart"), 0), first + 1);

    // A report every tenth of the bound, for one and a half bounds at the least.
    const auto timedOut = [this] { return m_dialog && m_dialog->states[nodeOf(0)].contains(int(ControllerSyncDialog::SyncTimedOut)); };
    QElapsedTimer reporting;
    reporting.start();
    int sent = 0;
    // With a bound of 3000 ms a report goes out about every 300 ms. The loop runs for at least 15
    // reports and 4500 ms, so that a stall has time to be noticed, and gives up after 15000 ms; a
    // timeout ends it at once.
    while (!timedOut() && (sent < 15 || reporting.elapsed() < bound * 3 / 2) && reporting.elapsed() < bound * 5) {
        const int file = moving ? sent + 1 : 1;
        // In the moving row the second report reads [0, 20, 4096, 2, 100]; in the other row each
        // report is [0, 10, 4096, 1, 100].
        QVERIFY(m_sim.run(QStringLiteral("send 0 sync [0, %1, 4096, %2, 100]").arg(file * 10).arg(file)));
        ++sent;
        QTest::qWait(bound / 10);
    }
    // Shows that reports did arrive. Otherwise the timeout would prove no more than that silence
    // counts as a stall.
    QVERIFY(heard.size() > 0);
    QCOMPARE(timedOut(), !moving);
    // A stalled controller is told once to cancel; one that makes progress is left alone.
    QCOMPARE(linesFor(QStringLiteral("synccancel"), 0), cancels + (moving ? 0 : 1));
    QVERIFY(m_sim.run(QStringLiteral("release 0")));
    // The moving controller completes after its release, so both are synced. The one that timed
    // out stays out of the list even if its sync still ends.
    FAILFAST_VERIFY(m_manager->synced().size() == (moving ? 2 : 1), trouble(), 60000);
    QTRY_VERIFY(m_dialog && m_dialog->finished == (moving ? 2 : 1));
    QVERIFY(m_manager->inProgress().isEmpty());
}

void tst_ControllerSyncManager::failedBuildIsAFailedSync()
{
    const QStringList failed{QStringLiteral("unreadable.flv")};
    // The manager asks for failures by controller folder, so this one concerns controller 1 alone.
    m_builder.failed[folderOf(1)] = failed;
    const int second = linesFor(QStringLiteral("syncstart"), 1);
    startRun();
    m_dialog->atSend = true;
    QCOMPARE(m_manager->buildFailed().size(), 1);
    // One state and no more: the controller is marked as failed without having been started.
    QCOMPARE(m_dialog->states[nodeOf(1)], QList<int>{9});
    QCOMPARE(m_dialog->failedFiles[nodeOf(1)], failed);

    const int activations = linesFor(QStringLiteral("syncactivate"), 0);
    const int failedActivations = linesFor(QStringLiteral("syncactivate"), 1);
    FAILFAST_VERIFY(m_manager->synced().size() == 1, trouble(), 60000);
    // The run ends with the other unit; it waits for the user instead of activating at once, so
    // that the failure stays in view.
    QTRY_VERIFY(!m_dialog || m_dialog->finished == 1);
    // The wait above also accepts a closed dialog, so a run that activated itself fails here at
    // once and not after a full timeout.
    QVERIFY(m_dialog);
    QCOMPARE(m_dialog->finished, 1);
    QCOMPARE(linesFor(QStringLiteral("syncstart"), 1), second);
    QCOMPARE(linesFor(QStringLiteral("syncactivate"), 0), activations);
    m_dialog->activateClicked();
    QTRY_COMPARE(linesFor(QStringLiteral("syncactivate"), 0), activations + 1);
    QVERIFY(reachedUnit(1));
    QCOMPARE(linesFor(QStringLiteral("syncactivate"), 1), failedActivations);
}

void tst_ControllerSyncManager::missingIndexFileStopsPreparation()
{
    RecordingPrompt prompt;
    const QString source = DraftelProjectStore::instance()->workingPath(projectUuid)
        + QStringLiteral("/archive.tolm/.orvik_project");
    const QString aside = source + QStringLiteral(".aside");
    QVERIFY(QFile::rename(source, aside));
    startRun();
    // Put back before the first check, because a failing check leaves the test and the later tests
    // need the file.
    QVERIFY(QFile::rename(aside, source));
    // One message for the whole run, although two controllers were to be synced.
    QCOMPARE(prompt.shown.size(), 1);
    QCOMPARE(prompt.shown.at(0).text, QStringLiteral("Failed to create required files."));
    QVERIFY(m_manager->queue().isEmpty());
    QVERIFY(m_manager->inProgress().isEmpty());
    QVERIFY(m_dialog);
    // The run ends with no controller synced, and the dialog stays open.
    QCOMPARE(m_dialog->finished, 0);
    QVERIFY(!QFileInfo::exists(folderOf(0) + QStringLiteral(".vesk_project")));
}

void tst_ControllerSyncManager::unsavedShowArraysStopPreparation()
{
    // A file where the common folder belongs: no array can be saved, also not as root.
    RecordingPrompt prompt;
    const QString common = DraftelProjectStore::instance()->commonPath();
    const QString aside = common + QStringLiteral("-aside");
    QVERIFY(QDir().rename(common, aside));
    FileTest::writeFile(common, "in the way");
    const int starts = linesFor(QStringLiteral("syncstart"), 0);
    startRun();
    // Undone before the checks for the same reason as in the test above: the shared project store
    // must be whole again even if a check fails.
    QVERIFY(QFile::remove(common));
    QVERIFY(QDir().rename(aside, common));
    QCOMPARE(prompt.shown.size(), 1);
    QCOMPARE(prompt.shown.at(0).text, QStringLiteral("Failed to create required files."));
    QVERIFY(m_manager->queue().isEmpty());
    QVERIFY(m_manager->inProgress().isEmpty());
    QVERIFY(m_dialog);
    QCOMPARE(m_dialog->finished, 0);
    QCOMPARE(linesFor(QStringLiteral("syncstart"), 0), starts);
}

void tst_ControllerSyncManager::cancelledWaitStartsNothing()
{
    // Replaces the factory from init(), because cancelWait must be set before startSync() begins
    // to wait, and the dialog is made inside that call.
    m_manager->setDialogFactory([this] {
        m_dialog = new FakeDialog(&m_builder);
        m_dialog->cancelWait = true;
        return m_dialog.data();
    });
    queueMediaOutputs();
    const int starts = linesFor(QStringLiteral("syncstart"), 0);
    m_manager->startSync();
    QVERIFY(m_manager->inProgress().isEmpty());
    QTRY_VERIFY(m_dialog.isNull());
    // The four outputs of queueMediaOutputs() are still pending: the cancelled wait built none of
    // them.
    QCOMPARE(m_builder.queueSize(), 4);
    QCOMPARE(linesFor(QStringLiteral("syncstart"), 0), starts);
}

// The scheduled time falling due while a controller still syncs activates nothing: the run
// waits for it, and the user activates once all are done.
void tst_ControllerSyncManager::scheduledTimeMidRunActivatesNothing()
{
    VeskPreferences *preferences = VeskPreferences::instance();
    // The manager already exists here, so it has to take up the schedule while running, not just
    // at construction.
    preferences->setValue(VeskPreferences::SyncScheduleTime, QTime(14, 30, 0));
    preferences->setValue(VeskPreferences::SyncAtTime, true);
    QDateTime now(QDate(2026, 6, 1), QTime(14, 29, 59));
    // The clock reads now by reference, so moving the variable moves the manager's time.
    m_manager->setClock([&now] { return now; });
    QVERIFY(m_sim.run(QStringLiteral("synchold 1")));
    const int activations[] = {linesFor(QStringLiteral("syncactivate"), 0), linesFor(QStringLiteral("syncactivate"), 1)};
    startRun();
    FAILFAST_VERIFY(m_manager->synced().size() == 1, trouble(), 60000);
    // This tick is at 14:29:59 and the next at 14:30:00, so the scheduled time falls due between
    // them while unit 1 is still held.
    m_manager->pollTick();
    now = now.addSecs(1);
    m_manager->pollTick();
    // A dialog closed by deleteLater() goes away when its deferred delete is delivered. Forcing
    // that here makes a wrongly closed run visible in the very next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY2(m_dialog, "the run was activated while a controller still synced");
    QCOMPARE(m_manager->inProgress().size(), 1);
    QVERIFY(reachedUnit(0));
    QCOMPARE(linesFor(QStringLiteral("syncactivate"), 0), activations[0]);

    QVERIFY(m_sim.run(QStringLiteral("release 1")));
    FAILFAST_VERIFY(m_manager->synced().size() == 2, trouble(), 60000);
    QVERIFY(m_dialog);
    QCOMPARE(m_dialog->finished, 2);
    m_dialog->activateClicked();
    QTRY_COMPARE(linesFor(QStringLiteral("syncactivate"), 0), activations[0] + 1);
    QTRY_COMPARE(linesFor(QStringLiteral("syncactivate"), 1), activations[1] + 1);
    QTRY_VERIFY(m_dialog.isNull());
}

// A controller the run lost is queued again when it comes back only once it can sync: back
// with another revision of the project it is left out; back on the location's, it is synced in
// the same run.
void tst_ControllerSyncManager::lostControllerReturnsOnlyWhenItCanSync()
{
    QVERIFY(m_sim.run(QStringLiteral("synchold 1")));
    const int starts = linesFor(QStringLiteral("syncstart"), 1);
    startRun();
    QTRY_COMPARE(linesFor(QStringLiteral("syncstart"), 1), starts + 1);
    FAILFAST_VERIFY(m_manager->synced().size() == 1, trouble(), 60000);
    // The node controller lost sight of it while its sync was held.
    Q_EMIT m_nodes->nodeLost(nodeOf(1));
    // The signal is handled before the emit returns, so the lists can be checked without waiting.
    QCOMPARE(m_manager->lost().size(), 1);
    QVERIFY(m_manager->inProgress().isEmpty());
    QVERIFY(m_dialog);
    QCOMPARE(m_dialog->finished, 1);

    // Changes the unit's status, waits until the node controller has it, and then announces the
    // unit. Announced earlier, the unit would be judged by the revision it had before.
    const auto comeBackWith = [&](quint32 running) {
        QVERIFY(m_sim.run(QStringLiteral("status 1 {\"projectRevision\": %1}").arg(running)));
        QTRY_COMPARE(m_nodes->nodeInfo(nodeOf(1)).status.projectRevision, running);
        Q_EMIT m_nodes->nodeFound(nodeOf(1));
    };
    comeBackWith(revision + 1);
    // QVERIFY and QTRY_COMPARE inside the lambda return from the lambda alone, so the test has to
    // ask whether one failed.
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(m_manager->lost().size(), 1);
    QVERIFY(m_manager->queue().isEmpty());
    QVERIFY(m_manager->inProgress().isEmpty());
    QCOMPARE(linesFor(QStringLiteral("syncstart"), 1), starts + 1);
    QVERIFY(m_dialog);
    QCOMPARE(m_dialog->finished, 1);

    comeBackWith(revision);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(m_manager->lost().isEmpty());
    QCOMPARE(m_manager->inProgress().size(), 1);
    QVERIFY(m_dialog);
    // The run that had ended with one synced is running again, shown in the same dialog.
    QCOMPARE(m_dialog->finished, -1);
    // The unit is still held, so this second start reaches it while its first sync is open.
    QTRY_COMPARE(linesFor(QStringLiteral("syncstart"), 1), starts + 2);
    // Both of its syncs end and the run with them; the first one's report, which may come after
    // the second's, changes nothing.
    QVERIFY(m_sim.run(QStringLiteral("release 1")));
    FAILFAST_VERIFY(m_manager->synced().size() == 2, trouble(), 60000);
    // One report from unit 0 and two from unit 1, whose two syncs both come to an end.
    QTRY_VERIFY_WITH_TIMEOUT(m_reports->size() == 3, 60000);
    // Unit 1 reported twice but is listed once.
    QCOMPARE(m_manager->synced().size(), 2);
    QVERIFY(m_manager->inProgress().isEmpty());
    QVERIFY(m_dialog);
    QCOMPARE(m_dialog->finished, 2);
}

// A new run starts from empty lists: the controller the last run lost is no loss of this one,
// which activates at send once both controllers synced.
void tst_ControllerSyncManager::newRunForgetsTheLastRunsLosses()
{
    QVERIFY(m_sim.run(QStringLiteral("synchold 1")));
    startRun();
    FAILFAST_VERIFY(m_manager->synced().size() == 1, trouble(), 60000);
    Q_EMIT m_nodes->nodeLost(nodeOf(1));
    QCOMPARE(m_manager->lost().size(), 1);
    // Its late report changes nothing.
    QVERIFY(m_sim.run(QStringLiteral("release 1")));
    // Waits for unit 0's report and the late one of unit 1, so that the second run does not take
    // the late one for its own.
    QTRY_COMPARE_WITH_TIMEOUT(m_reports->size(), 2, 60000);
    QCOMPARE(m_manager->synced().size(), 1);

    const int activations[] = {linesFor(QStringLiteral("syncactivate"), 0), linesFor(QStringLiteral("syncactivate"), 1)};
    startRun();
    m_dialog->atSend = true;
    // Emptied at the start of the run. An entry kept here would make the run wait for the user at
    // its end, as a loss does in the tests around this one.
    QVERIFY(m_manager->lost().isEmpty());
    FAILFAST_VERIFY(m_manager->synced().size() == 2, trouble(), 60000);
    QTRY_VERIFY2(m_dialog.isNull(), "the run waits for the user instead of activating at send");
    QTRY_COMPARE(linesFor(QStringLiteral("syncactivate"), 0), activations[0] + 1);
    QTRY_COMPARE(linesFor(QStringLiteral("syncactivate"), 1), activations[1] + 1);
}

void tst_ControllerSyncManager::startThatCannotLeaveIsAFailedSync()
{
    // One at a time keeps unit 1 in the queue while unit 0 is held, which leaves time to take unit
    // 1 offline.
    VeskPreferences::instance()->setValue(VeskPreferences::SimultaneousSyncNum, 1);
    QVERIFY(m_sim.run(QStringLiteral("synchold 0")));
    const int first = linesFor(QStringLiteral("syncstart"), 0);
    const int second = linesFor(QStringLiteral("syncstart"), 1);
    startRun();
    m_dialog->atSend = true;
    QTRY_COMPARE(linesFor(QStringLiteral("syncstart"), 0), first + 1);
    // The queued unit goes away before its turn (no tick reconnects it).
    QVERIFY(m_sim.run(QStringLiteral("drop 1")));
    // The start must be tried on a unit known to be disconnected, so the flag has to be cleared
    // before unit 0 is released.
    QTRY_VERIFY(!(m_nodes->nodeInfo(nodeOf(1)).flags & NodeInfo::flagConnected));

    QVERIFY(m_sim.run(QStringLiteral("release 0")));
    FAILFAST_VERIFY(m_manager->synced().size() == 1, trouble(), 60000);
    QVERIFY(m_dialog);
    QCOMPARE(m_dialog->states[nodeOf(1)], QList<int>{9});
    QCOMPARE(m_dialog->failures[nodeOf(1)], QStringLiteral("The controller went offline during the sync."));
    // The controller counts as lost, and it leaves the queue, so the run does not wait for it.
    QCOMPARE(m_manager->lost().size(), 1);
    QVERIFY(m_manager->inProgress().isEmpty());
    QVERIFY(m_manager->queue().isEmpty());
    // The run ends without it, and waits for the user although it would activate at send.
    QVERIFY(m_dialog);
    QCOMPARE(m_dialog->finished, 1);
    QCOMPARE(linesFor(QStringLiteral("syncstart"), 1), second);
}

void tst_ControllerSyncManager::serverAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("host"); // empty: refused

    // An address without a scheme is accepted, and in the next row the port is kept out of the
    // host. A URL without a host is refused.
    QTest::newRow("bare IPv4") << "192.168.4.20" << "192.168.4.20";
    QTest::newRow("URL with port") << "http://sync.example:8080" << "sync.example";
    QTest::newRow("no host") << "http://" << "";
}

void tst_ControllerSyncManager::serverAddress()
{
    QFETCH(QString, address);
    QFETCH(QString, host);
    // Must exist before the preference changes, because the change itself already raises the
    // message.
    RecordingPrompt prompt;
    VeskPreferences::instance()->setValue(VeskPreferences::WebServerAddress, address);
    QCOMPARE(prompt.shown.size(), host.isEmpty() ? 1 : 0); // the change alone warns
    const std::optional<QUrl> result = ControllerSyncManager::checkServerAddress();
    QCOMPARE(result.has_value(), !host.isEmpty());
    if (result)
        QCOMPARE(result->host(), host);
    else
        QCOMPARE(prompt.shown.last().title, QStringLiteral("Error"));
    VeskPreferences::instance()->setValue(VeskPreferences::WebServerAddress, QString());
}

void tst_ControllerSyncManager::scheduledActivation_data()
{
    QTest::addColumn<QTime>("scheduled");
    QTest::addColumn<bool>("setBeforeStart"); // read at construction, as after a restart
    QTest::addColumn<QTime>("changedTo"); // when valid, the time set once the manager runs
    QTest::addColumn<QList<QDateTime>>("ticks"); // the first is read when the timer starts
    QTest::addColumn<QList<int>>("activations"); // indexes of the ticks that activate

    const QDate day(2026, 6, 1);
    auto at = [](const QDate &date, int h, int m, int s) { return QDateTime(date, QTime(h, m, s)); };
    const QTime half(14, 30, 0);
    // The timer starts at 14:29:58; the tick at index 1 is early, the one at index 2 hits 14:30:00
    // and activates, and the two after it must not activate again.
    QTest::newRow("exact second, once") << half << false << QTime()
                                        << QList<QDateTime>{at(day, 14, 29, 58), at(day, 14, 29, 59),
                                                            at(day, 14, 30, 0), at(day, 14, 30, 1), at(day, 14, 30, 2)}
                                        << QList<int>{2};
    // No tick falls on 14:30:00. The one at 14:30:01 activates because the scheduled time lies
    // between it and the tick before, so comparing for an equal second would not do.
    QTest::newRow("second skipped, once") << half << false << QTime()
                                          << QList<QDateTime>{at(day, 14, 29, 58), at(day, 14, 29, 59),
                                                              at(day, 14, 30, 1), at(day, 14, 30, 2)}
                                          << QList<int>{2};
    QTest::newRow("after a restart") << half << true << QTime()
                                     << QList<QDateTime>{at(day, 14, 29, 57), at(day, 14, 29, 59), at(day, 14, 30, 2)}
                                     << QList<int>{2};
    // The old time, 14:30:00, passes at index 1 without effect; the new one is reached at index 3.
    QTest::newRow("time changed after the start")
        << half << true << QTime(14, 31, 0)
        << QList<QDateTime>{at(day, 14, 29, 58), at(day, 14, 30, 0), at(day, 14, 30, 59), at(day, 14, 31, 0),
                            at(day, 14, 31, 1)}
        << QList<int>{3};
    QTest::newRow("not yet") << half << false << QTime()
                             << QList<QDateTime>{at(day, 14, 29, 50), at(day, 14, 29, 59)} << QList<int>{};
    // The timer starts five seconds after the scheduled time, which must not be made up for.
    QTest::newRow("passed before the timer") << half << false << QTime()
                                             << QList<QDateTime>{at(day, 14, 30, 5), at(day, 14, 30, 6)}
                                             << QList<int>{};
    // The time lies between 23:59:59 and 00:00:01 of the next day, where the time of day jumps
    // back, so the date has to be taken into account.
    QTest::newRow("midnight") << QTime(0, 0, 0) << false << QTime()
                              << QList<QDateTime>{at(day, 23, 59, 58), at(day, 23, 59, 59), at(day.addDays(1), 0, 0, 1)}
                              << QList<int>{2};
    QTest::newRow("midnight, once") << QTime(0, 0, 0) << false << QTime()
                                    << QList<QDateTime>{at(day, 23, 59, 58), at(day, 23, 59, 59),
                                                        at(day.addDays(1), 0, 0, 0), at(day.addDays(1), 0, 0, 1)}
                                    << QList<int>{2};
    // Today's time has passed when the timer starts. The tick at 14:29:59 the next day is still
    // early, and the one a second later activates.
    QTest::newRow("next day") << half << false << QTime()
                              << QList<QDateTime>{at(day, 14, 30, 1), at(day.addDays(1), 14, 29, 59),
                                                  at(day.addDays(1), 14, 30, 0)}
                              << QList<int>{2};
}

// After each activation a new run opens, so that a second activation at the same time would end
// it as well.
void tst_ControllerSyncManager::scheduledActivation()
{
    QFETCH(QTime, scheduled);
    QFETCH(bool, setBeforeStart);
    QFETCH(QTime, changedTo);
    QFETCH(QList<QDateTime>, ticks);
    QFETCH(QList<int>, activations);

    VeskPreferences *preferences = VeskPreferences::instance();
    preferences->setValue(VeskPreferences::SyncScheduleTime, scheduled);
    if (setBeforeStart)
        preferences->setValue(VeskPreferences::SyncAtTime, true);
    // A finished run with its dialog open: no controller matches without a node controller.
    auto manager = std::make_unique<ControllerSyncManager>(nullptr);
    // The counterpart of the switch before construction: here the running manager has to notice
    // the change itself.
    if (!setBeforeStart)
        preferences->setValue(VeskPreferences::SyncAtTime, true);
    if (changedTo.isValid())
        preferences->setValue(VeskPreferences::SyncScheduleTime, changedTo);
    const QTime effective = changedTo.isValid() ? changedTo : scheduled;
    QCOMPARE(manager->scheduledTime(), effective);
    QPointer<FakeDialog> dialog;
    manager->setDialogFactory([&] {
        dialog = new FakeDialog(&m_builder);
        return dialog.data();
    });
    // The clock lambda reads tick by reference, so the loop below sets the time by counting it up.
    // At 0 it gives the time at which the timer starts.
    int tick = 0;
    manager->setClock([&] { return ticks.at(tick); });
    manager->startSync();
    QVERIFY(dialog);
    // With no controllers the run is over at once, but its dialog stays open, ready to be
    // activated by the schedule.
    QCOMPARE(dialog->finished, 0);
    QCOMPARE(dialog->scheduledTime, effective);
    manager->startPollTimer();
    QList<int> activated;
    for (tick = 1; tick < ticks.size(); ++tick) {
        manager->pollTick();
        // Delivers the deferred delete of a closed dialog, so that dialog is null in the next line
        // if this tick activated.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!dialog) {
            activated.append(tick);
            manager->startSync();
            QVERIFY(dialog);
        }
    }
    QCOMPARE(activated, activations);
    // A dialog is still open at the end of each row, as an activation is followed by a new run.
    delete dialog.data();
}

QTEST_GUILESS_MAIN(tst_ControllerSyncManager)
#include "tst_controllersyncmanager.moc"
