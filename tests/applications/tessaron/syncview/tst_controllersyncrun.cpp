/*
 * Drives one sync from start to activation through the real manager, server and dialog, with two
 * simulated controllers at the other end. initTestCase opens the location, loads the project,
 * starts the server and then the units; both tests work on the node controller and simulator it
 * leaves behind. Qt Test calls the slots in the order they are declared, so the rows are checked
 * as Ready before the run changes anything.
 */
#include "installedsyncpreferences.h"
#include "model/draftelprojectstore.h"
#include "model/loginsalts.h"
#include "model/project.h"
#include "model/showdatabaselayout.h"
#include "nodecontrollertesting.h"
#include "shellwidgets/veskpreferences.h"
#include "showtesthelpers.h"
#include "simulatedcontroller.h"
#include "sync/controllersyncmanager.h"
#include "sync/syncserver.h"
#include "synctestsite.h"
#include "syncview/controllersyncmodel.h"
#include "syncview/controllersyncwidget.h"


#include "failfastwait.h"
#include "files/progressvariant.h"
#include "net/networksettings.h"
#include "testports.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

using namespace NodeTesting;

namespace {

const QUuid projectUuid(QStringLiteral("{8a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d}"));
constexpr quint32 revision = 3;
const QString password = QStringLiteral("run-pass");
constexpr uint32_t nonce = 91;

// The serial is offset by two: controller 0 is RN-2 and controller 1 is RN-3. The units' serials
// are taken from here as well, so a row's key can be compared with nodeOf() directly.
NodeKey nodeOf(int controller)
{
    return NodeKey(4, QStringLiteral("RN-%1").arg(controller + 2));
}

Vesk::LoginSalts testSalts()
{
    return {QByteArrayLiteral("run-test-salt-A"), QByteArrayLiteral("run-test-salt-B")};
}

} // namespace

// A whole sync run of the real dialog over two simulated controllers, both on the location's
// project and revision.
class tst_ControllerSyncRun : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void rowsOfTheLocation();
    void runEndsWithBothSynced();

private:
    // Empty until initTestCase has switched on test mode and set the application's names, so it is
    // not constructed along with the test object, before those are in place.
    std::optional<InstalledSyncPreferences> m_syncPreferences;
    QTemporaryDir m_dir;
    SimulatedController m_sim;
    // Filled by startUnits and reset first in the cleanup, while the server and the location are
    // still there.
    std::unique_ptr<NodeController> m_nodes;
};

void tst_ControllerSyncRun::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("VelmoraTests"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_controllersyncrun"));
    m_syncPreferences.emplace();
    QDir::setSearchPaths(QStringLiteral("vlmr"), {QStringLiteral(":/")});
    NetworkSettings::setLoopbackAdmitted(true);
    Vesk::LoginSalts::setCurrent(testSalts());
    QVERIFY(m_dir.isValid());

    ShowTest::openLocation();
    ShowTest::edit([] {
        auto *project = new Vesk::Project;
        project->setProjectUuid(projectUuid);
        project->setRevision(revision);
        ShowTest::add(Vesk::ShowArray::Project, project);
    });
    // Each unit gets its own folder below m_dir, unit-0 and unit-1, so the two do not write over
    // each other.
    QList<SyncTestSite::Unit> units;
    for (int n = 0; n < 2; ++n)
        units.append({nodeOf(n).serial, revision, m_dir.filePath(QStringLiteral("unit-%1").arg(n)), QString()});
    QString error;
    QVERIFY2(SyncTestSite::loadProject(m_dir, projectUuid, revision, units,
                                       {QStringLiteral("Foyer"), QStringLiteral("Atrium")}, &error),
             qPrintable(error));

    // Port 0 means that no port could be served, and the units are not started then.
    const quint16 port = SyncTestSite::serveOnFreePort();
    QVERIFY(port != 0);

    QVERIFY2(SyncTestSite::startUnits(m_sim, m_nodes, projectUuid, units, TestPorts::port(400), password, nonce, &error),
             qPrintable(error));
}

void tst_ControllerSyncRun::cleanupTestCase()
{
    m_nodes.reset();
    SyncServer::instance()->stop();
    DraftelProjectStore::instance()->deleteEntry();
    ShowTest::closeLocation();
}

void tst_ControllerSyncRun::rowsOfTheLocation()
{
    const QVector<ControllerSyncModel::Row> rows = ControllerSyncModel::locationRows(m_nodes.get());
    QCOMPARE(rows.size(), 2);
    for (int n = 0; n < 2; ++n) {
        QCOMPARE(rows.at(n).key, nodeOf(n));
        QCOMPARE(rows.at(n).state, qint32(ControllerSyncModel::Ready));
        QVERIFY(rows.at(n).name.startsWith(QStringLiteral("%1: ").arg(n + 1)));
    }
    QVERIFY(rows.at(0).name.contains(QLatin1String("Foyer")));
}

void tst_ControllerSyncRun::runEndsWithBothSynced()
{
    ControllerSyncManager manager(m_nodes.get());
    // The manager creates the dialog through the factory during startSync(). The QPointer turns
    // null when the dialog is deleted, which the last check of this test relies on.
    QPointer<ControllerSyncWidget> dialog;
    manager.setDialogFactory([&] {
        dialog = new ControllerSyncWidget(nullptr, m_nodes.get(), nullptr);
        return dialog.data();
    });
    // Holds controller 0 until the release below. Without it the row could pass through Syncing
    // and reach Complete before the checks look at it.
    QVERIFY(m_sim.run(QStringLiteral("synchold 0")));
    // Taken before the start, so a failure report can begin at this run's own output.
    const int firstLine = m_sim.lines().size();
    manager.startSync();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    ControllerSyncModel *model = dialog->model();
    const QModelIndex held = model->index(0, ControllerSyncModel::StatusColumn);
    QTRY_COMPARE(model->rows().at(0).state, qint32(ControllerSyncModel::Syncing));
    // Emitted by hand to get known numbers: 2 and 5 must come out as "file 2 of 5". The next line
    // does not wait, so the row has to be updated within the emit.
    Q_EMIT m_nodes->nodeTessaronSyncProgress(nodeOf(0), 2, 5, 40, 100);
    QCOMPARE(held.data().value<ProgressVariant>().text, QStringLiteral("Syncing file 2 of 5"));
    const QString screenshot = qEnvironmentVariable("SYNC_DIALOG_SCREENSHOT");
    if (!screenshot.isEmpty()) {
        dialog->resize(dialog->sizeHint());
        QVERIFY(dialog->grab().save(screenshot));
    }

    QVERIFY(m_sim.run(QStringLiteral("release 0")));
    FAILFAST_VERIFY(manager.synced().size() == 2,
                    [&] { return SyncTestSite::syncTrouble(m_sim, firstLine, manager); }, 60000);
    QVERIFY(dialog);
    QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("statusLabel"))->text(),
             QStringLiteral("2 of 2 controllers synced"));
    auto *activate = dialog->findChild<QPushButton *>(QStringLiteral("activateButton"));
    QVERIFY(activate->isVisible());
    QVERIFY(activate->isEnabled());
    QCOMPARE(model->rows().at(1).state, qint32(ControllerSyncModel::Complete));

    // The simulator's count runs on over the whole process, so the click is measured as one more
    // than before it.
    const int activations = m_sim.count(QStringLiteral("syncactivate 127.0.0.2"));
    activate->click();
    QTRY_COMPARE(m_sim.count(QStringLiteral("syncactivate 127.0.0.2")), activations + 1);
    // Activating also ends the dialog. Its deletion may need a turn of the event loop, hence the
    // retrying check.
    QTRY_VERIFY(dialog.isNull());
}

QTEST_MAIN(tst_ControllerSyncRun)
#include "tst_controllersyncrun.moc"
