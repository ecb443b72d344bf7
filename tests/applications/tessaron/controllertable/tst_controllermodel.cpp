/*
 * Tests the controller table against a location of generated project files, a node controller
 * whose clock is moved by hand, and node replies that are either injected directly or sent by a
 * simulated controller. A test imports projects, optionally announces nodes, and then starts the
 * model; rows, colours, the online count and the status notification are compared afterwards. Node
 * events reach the model through the node controller's signals, while project changes are passed
 * to it by calling onProjectsArrayChange with a hand-made signal. The login tests need real event
 * loops, because a login waits inside one of its own.
 */
#include "../network/controllerlocationfixture.h"
#include "../network/controllerslots.h"
#include "../network/nodecontrollertesting.h"
#include "../network/simulatedcontroller.h"

#include "draftelprojectfiles.h"
#include "lx_objects/draftellayout.h"

#include "controllertable/controllermodel.h"
#include "lx_objects/controller.h"
#include "lx_objects/projectreplication.h"
#include "model/draftelprojectstoreholder.h"
#include "model/loginsalts.h"
#include "model/passwordstore.h"
#include "model/project.h"
#include "network/nodeframing.h"
#include "network/nodemessages.h"

#include "archive/arraychangesignal.h"
#include "archive/objectaccess.h"
#include "archive/objectiterator.h"
#include "net/networksettings.h"
#include "notifications/notificationcontroller.h"
#include "testports.h"

#include <QColor>
#include <QtEndian>
#include <QtTest>

using namespace NodeTesting;

namespace {

// With project a imported first, these three units stand in rows 0, 1 and 2. S1 is also the unit
// of project c, which makes it the one serial that can occupy two rows.
const QString S1 = QStringLiteral("CM-1");
const QString S2 = QStringLiteral("CM-2");
const QString S3 = QStringLiteral("CM-3");
using ControllerSlots::Gvj;

using ControllerSlots::Slots;

QList<qint32> projectIds()
{
    QList<qint32> ids;
    Archive::ObjectIterator it = Archive::objectIterator(Vesk::ShowArray::Project, 0);
    while (it.next())
        ids.append(qint32(it.current()->objectId()));
    return ids;
}

// The pairs of a discovery reply. The default version is the one the model accepts as right
// firmware; wrongFirmware() passes 2.7.6 to get the other case.
DiscoveryPairs gvj(const QString &serial, const QString &version = QStringLiteral("2.7.7"))
{
    return DiscoveryPairs{{"type", "GVJ"}, {"port", TestPorts::text(199)}, {"serial", serial}, {"version", version},
                          {"subnet", "24"}};
}

QHostAddress local(int last)
{
    return QHostAddress(QStringLiteral("127.0.0.%1").arg(last));
}

QString statusText()
{
    const auto notification = NotificationController::notification(ControllerModel::controllerStatusNotificationId());
    // The text is a callable that may be unset, so it is tested before it is called. The
    // placeholder makes a missing notification fail a comparison with readable output.
    return notification && notification->text ? notification->text() : QStringLiteral("<none>");
}

int statusType()
{
    const auto notification = NotificationController::notification(ControllerModel::controllerStatusNotificationId());
    // -1 keeps a missing notification apart from type 0, which is expected when all controllers
    // are online.
    return notification ? notification->type : -1;
}

// The signal the show database sends after a commit that replaced the project.
Archive::ArrayChangeSignal projectChanged(qint32 id, const Archive::ObjectPtr<> &before)
{
    auto changes = std::make_shared<Archive::ArrayChangeSet>();
    Archive::ArrayObjectChange change;
    change.objectId = Archive::ObjectId(id);
    change.previousVersion = before;
    change.newVersion = Archive::findObject(Vesk::ShowArray::Project, Archive::ObjectId(id), 0);
    changes->insert(change);
    return Archive::ArrayChangeSignal(0, qint32(Vesk::ShowArray::Project), changes);
}

// The signal the show database sends after a commit that removed the project.
Archive::ArrayChangeSignal projectRemoved(qint32 id)
{
    auto changes = std::make_shared<Archive::ArrayChangeSet>();
    Archive::ArrayObjectChange change;
    change.objectId = Archive::ObjectId(id);
    // The project is still in the database when this runs, so its last version can be found there.
    // newVersion stays null, which is what marks the change as a removal; nothing is deleted from
    // the database itself.
    change.previousVersion = Archive::findObject(Vesk::ShowArray::Project, Archive::ObjectId(id), 0);
    changes->insert(change);
    return Archive::ArrayChangeSignal(0, qint32(Vesk::ShowArray::Project), changes);
}

// A NodeStatus message (type 33) as a node sends it, with the fields the model reads.
QByteArray statusMessage(const QUuid &project, quint32 revision, quint64 lastLoad)
{
    // A status request supplies a valid header to start from. The body is then zeroed, and the
    // length at offset 6 and the type at offset 8 are overwritten, since both still describe the
    // request.
    QByteArray m = buildStatusRequest();
    m.resize(221);
    std::fill(m.begin() + NodeProtocol::headerSize, m.end(), '\0');
    qToBigEndian<quint16>(quint16(m.size()), m.data() + 6);
    qToBigEndian<quint16>(quint16(NodeMessageType::NodeStatus), m.data() + 8);
    const QByteArray uuid = project.toRfc4122();
    // The 16 bytes of the UUID fill offsets 65 to 80. The revision takes 209 to 212 and the load
    // time 213 to 220, so the last field ends exactly at the message size of 221. All numbers are
    // big-endian.
    std::copy(uuid.begin(), uuid.end(), m.begin() + 65);
    qToBigEndian<quint32>(revision, m.data() + 209);
    qToBigEndian<quint64>(lastLoad, m.data() + 213);
    return m;
}

const QString password = QStringLiteral("Kolvar-pass");
constexpr uint32_t nonce = 5151;

// The salts of these tests, handed to the simulated controller as well.
Vesk::LoginSalts testSalts()
{
    return {QByteArrayLiteral("model-test-A-15"), QByteArrayLiteral("model-test-B-15")};
}

// Stores the right password for the node, for the model to find when it is populated. The login
// tests call this before the model starts, so that the stored login is due as soon as the rows
// exist.
void storePassword(const NodeKey &key)
{
    ShowTest::edit([&] {
        Archive::ObjectPtr<Vesk::PasswordStore> store =
            Archive::editObject(Vesk::ShowArray::Misc, Vesk::FixedObject::PasswordStore, 0);
        store->setPassword(key, password);
    });
}

} // namespace

// QTest calls initTestCase() once, and init() and cleanup() around each test and each data row.
// Every row therefore gets a newly opened location and no model; a test starts the model itself,
// since what was imported or announced before that point is part of the case.
class tst_ControllerModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void emptyLocationIsAllOnline();
    void rowsPerReplication();
    void columns_data();
    void columns();
    void unassignedReplicationIsGrey();
    void onlineCountFollowsNodes();
    void wrongFirmware();
    void unitInTwoProjects();
    void revisionToolTips_data();
    void revisionToolTips();
    void changedProjectKeepsRows_data();
    void changedProjectKeepsRows();
    void addressEdit_data();
    void addressEdit();
    void addressEditsAreUndoSteps();
    void storedPasswordLogsIn();
    void closingEndsWaitingLogin();
    void storedLoginFollowsAWaitingLogin();

private:
    void startModel();
    // Announces the node on the loopback interface as the node controller hears it.
    void announce(const QString &serial, int last, const QString &version = QStringLiteral("2.7.7"));
    // Starts a simulated controller for S1 that asks for the password; false when it did not
    // connect and challenge.
    bool startProtectedNode(SimulatedController &sim, const QJsonObject &extra);

    ControllerLocationFixture m_location;
    // Declared after m_location and so destroyed before it, as the model holds a plain pointer to
    // the location's node controller.
    std::unique_ptr<ControllerModel> m_model;
    // Created once per run, not per test: the project files written in initTestCase() carry these
    // ids, and revisionToolTips() has to report the same one to count as the right project.
    QUuid m_a = QUuid::createUuid();
    QUuid m_b = QUuid::createUuid();
    QUuid m_c = QUuid::createUuid();
};

void tst_ControllerModel::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    // All nodes of these tests live on 127.0.0.x addresses, so loopback has to be admitted before
    // any of them is announced.
    NetworkSettings::setLoopbackAdmitted(true);
    Vesk::LoginSalts::setCurrent(testSalts());
    QVERIFY(m_location.files.isValid());
    const QString scratch = m_location.files.filePath(QStringLiteral("scratch"));
    // Project A: controller 0 in two replications, controller 3 in one. Project B: controller 0
    // without a unit in its replication.
    const Slots a{{0, {{0, S1}, {1, S2}}}, {3, {{0, S3}}}};
    // An empty serial number makes the replication exist without a unit, the case that is shown in
    // grey.
    const Slots b{{0, {{0, QString()}}}};
    QVERIFY(DraftelProjectFiles::writeProjectWith(m_location.file(QStringLiteral("a")), scratch, m_a, 4,
                                                  [&](int db) { ControllerSlots::fill(a, db); }));
    QVERIFY(DraftelProjectFiles::writeProjectWith(m_location.file(QStringLiteral("b")), scratch, m_b, 1,
                                                  [&](int db) { ControllerSlots::fill(b, db); }));
    // Project C: its controller 0 is the unit S1 of project A.
    const Slots c{{0, {{0, S1}}}};
    QVERIFY(DraftelProjectFiles::writeProjectWith(m_location.file(QStringLiteral("c")), scratch, m_c, 2,
                                                  [&](int db) { ControllerSlots::fill(c, db); }));
}

void tst_ControllerModel::init()
{
    m_location.open();
}

void tst_ControllerModel::cleanup()
{
    // The order matters: the model is cleared and destroyed while the node controller it points to
    // still exists, and only then is the location closed. Tests that never started a model skip
    // the first step.
    if (m_model)
        m_model->clear();
    m_model.reset();
    m_location.close();
}

void tst_ControllerModel::startModel()
{
    // The rows are built by populate(), not by the constructor. Nodes announced before this call
    // must be picked up from the node controller's present state, those announced later through
    // its signals.
    m_model = std::make_unique<ControllerModel>(nullptr, m_location.nodes.get());
    m_model->populate();
}

void tst_ControllerModel::announce(const QString &serial, int last, const QString &version)
{
    // Hands the reply straight to the node controller, without a socket, so the node is known when
    // this returns and no waiting is needed.
    NodeControllerTestAccess::reply(*m_location.nodes, gvj(serial, version), local(last), TestPorts::port(199), loopbackIndex());
}

void tst_ControllerModel::emptyLocationIsAllOnline()
{
    startModel();
    QCOMPARE(m_model->rowCount(), 0);
    // With no rows, 0 of 0 counts as all online, and not as an error.
    QCOMPARE(statusText(), QStringLiteral("All controllers are online"));
    QCOMPARE(statusType(), 0);
    QCOMPARE(NotificationController::notification(ControllerModel::controllerStatusNotificationId())->value, 5);
}

void tst_ControllerModel::rowsPerReplication()
{
    m_location.import({QStringLiteral("a")});
    startModel();
    QCOMPARE(m_model->rowCount(), 3);
    // Rows 0 and 1 are the same controller in two replications, told apart only by the replication
    // id and the unit.
    const ControllerEntry &first = m_model->entry(0);
    const ControllerEntry &second = m_model->entry(1);
    QCOMPARE(first.controllerId, second.controllerId);
    QCOMPARE(first.replicationId, 0u);
    QCOMPARE(second.replicationId, 1u);
    QCOMPARE(m_model->index(0, ControllerModel::SerialColumn).data().toString(), S1);
    QCOMPARE(m_model->index(1, ControllerModel::SerialColumn).data().toString(), S2);
    QCOMPARE(m_model->index(2, ControllerModel::SerialColumn).data().toString(), S3);
    QCOMPARE(m_model->index(0, ControllerModel::ReplicationColumn).data().toString(), QStringLiteral("Default"));
    QCOMPARE(m_model->index(1, ControllerModel::ReplicationColumn).data().toString(), QStringLiteral("Replication 1"));
    QCOMPARE(m_model->index(0, ControllerModel::TypeColumn).data().toString(), typeName(Gvj, 0));
    QCOMPARE(m_model->index(0, ControllerModel::OnlineColumn).data().toString(), QStringLiteral("Offline"));
    QCOMPARE(m_model->index(0, ControllerModel::OnlineColumn).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    // The firmware of a unit that is not heard is unknown, so the cell has no value at all instead
    // of an empty text.
    QVERIFY(!m_model->index(0, ControllerModel::FirmwareColumn).data().isValid());
    QCOMPARE(m_model->index(0, ControllerModel::ProjectIdRole).data(ControllerModel::ProjectIdRole).toUInt(),
             uint(projectIds().value(0)));
    QCOMPARE(m_model->headerData(9, Qt::Horizontal).toString(), QStringLiteral("Correct Project"));
    QVERIFY(!m_model->headerData(9, Qt::Vertical).isValid());
    // Rows run from 0 to 2, so row 3 is the first one past the end.
    QVERIFY(!m_model->index(3, 0).isValid());
    QCOMPARE(statusText(), QStringLiteral("0 of 3 controllers are online"));
    QCOMPARE(statusType(), 2);
}

void tst_ControllerModel::columns_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("header");
    QTest::addColumn<bool>("editable");
    // In the row of an online unit with the right firmware and another project; invalid: the
    // view's colour.
    QTest::addColumn<QColor>("colour");
    // A cell without a colour of its own returns an invalid variant, which converts to a default
    // QColor and so equals this one.
    const QColor none;
    QTest::newRow("project") << 0 << "Project" << false << none;
    QTest::newRow("replication") << 1 << "Replication" << false << none;
    QTest::newRow("controller") << 2 << "Controller" << false << none;
    QTest::newRow("type") << 3 << "Type" << false << none;
    QTest::newRow("serial") << 4 << "Serial Number" << false << none;
    QTest::newRow("address") << 5 << "Address" << true << none;
    QTest::newRow("online") << 6 << "Online" << false << QColor(Qt::black);
    QTest::newRow("status") << 7 << "Status" << false << none;
    QTest::newRow("firmware") << 8 << "Firmware" << false << QColor(Qt::black);
    QTest::newRow("project correct") << 9 << "Correct Project" << false << QColor(Qt::red);
    QTest::newRow("revision correct") << 10 << "Correct Revision" << false << QColor(Qt::red);
    QTest::newRow("load state") << 11 << "Location Data State" << false << none;
}

void tst_ControllerModel::columns()
{
    QFETCH(int, column);
    QFETCH(QString, header);
    QFETCH(bool, editable);
    QFETCH(QColor, colour);
    m_location.import({QStringLiteral("a")});
    // Announced before the model starts, so row 0 is online from the beginning. No status message
    // follows, so the node is not known to run project a, and both correctness columns turn red.
    announce(S1, 61);
    startModel();
    QCOMPARE(m_model->columnCount(), 12);
    QCOMPARE(m_model->headerData(column, Qt::Horizontal).toString(), header);
    const QModelIndex cell = m_model->index(0, column);
    QCOMPARE(bool(m_model->flags(cell) & Qt::ItemIsEditable), editable);
    QCOMPARE(cell.data(Qt::ForegroundRole).value<QColor>(), colour);
}

void tst_ControllerModel::unassignedReplicationIsGrey()
{
    m_location.import({QStringLiteral("b")});
    startModel();
    QCOMPARE(m_model->rowCount(), 1);
    // Grey covers every column, including those that are black or red for a row with a unit.
    for (int column = 0; column < ControllerModel::ColumnCount; ++column)
        QCOMPARE(m_model->index(0, column).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::lightGray));
    QVERIFY(!m_model->index(0, ControllerModel::OnlineColumn).data().isValid());
    QVERIFY(!m_model->index(0, ControllerModel::FirmwareColumn).data().isValid());
    QVERIFY(!(m_model->flags(m_model->index(0, ControllerModel::AddressColumn)) & Qt::ItemIsEditable));
    // The address itself is well formed; it is refused because there is no unit to hold it. Views
    // check the flags, but setData() can be called without them and has to refuse by itself.
    QVERIFY(!m_model->setData(m_model->index(0, ControllerModel::AddressColumn), QStringLiteral("10.0.0.5")));
    QCOMPARE(m_model->index(0, ControllerModel::AddressColumn).data().toString(), QString());
}

void tst_ControllerModel::onlineCountFollowsNodes()
{
    m_location.import({QStringLiteral("a")});
    announce(S1, 61);
    announce(S2, 62);
    startModel();
    QCOMPARE(m_model->onlineCount(), 2);
    QCOMPARE(statusText(), QStringLiteral("2 of 3 controllers are online"));
    // The type stays 2 as long as one controller is missing; S3 was not announced.
    QCOMPARE(statusType(), 2);
    QCOMPARE(m_model->index(0, ControllerModel::OnlineColumn).data().toString(), QStringLiteral("Online"));
    QCOMPARE(m_model->index(0, ControllerModel::OnlineColumn).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));
    QCOMPARE(m_model->index(0, ControllerModel::FirmwareColumn).data().toString(), QStringLiteral("2.7.7"));
    // The project the node runs is not this one.
    QCOMPARE(m_model->index(0, ControllerModel::ProjectCorrectColumn).data().toString(), QStringLiteral("Incorrect"));
    QVERIFY(!m_model->index(0, ControllerModel::LoadStateColumn).data().isValid());

    // S2 stays, S1 falls silent and is forgotten.
    QSignalSpy changed(m_model.get(), &QAbstractItemModel::dataChanged);
    m_location.clock->advance(5000);
    announce(S2, 62);
    // S1 has now been silent for 5000 + 7500 = 12500, S2 only for the last 7500. The first is
    // beyond the time after which a node is forgotten, the second is not.
    m_location.clock->advance(7500);
    QVERIFY(!m_location.nodes->nodeKeys().contains(NodeKey(Gvj, S1)));
    QCOMPARE(m_model->onlineCount(), 1);
    QCOMPARE(statusText(), QStringLiteral("1 of 3 controllers are online"));
    QCOMPARE(m_model->index(0, ControllerModel::OnlineColumn).data().toString(), QStringLiteral("Offline"));
    QVERIFY(!changed.isEmpty());

    // A second loss of the same node changes nothing.
    changed.clear();
    // Emitted directly, since the node controller no longer knows the node. Counting down on each
    // signal instead of on each change of state would give 0 here.
    Q_EMIT m_location.nodes->nodeLost(NodeKey(Gvj, S1));
    QCOMPARE(m_model->onlineCount(), 1);
    QCOMPARE(statusText(), QStringLiteral("1 of 3 controllers are online"));
    QVERIFY(changed.isEmpty());

    // Back again.
    announce(S1, 61);
    QCOMPARE(m_model->onlineCount(), 2);
    QCOMPARE(statusText(), QStringLiteral("2 of 3 controllers are online"));
}

void tst_ControllerModel::wrongFirmware()
{
    m_location.import({QStringLiteral("a")});
    // A node with the wrong version is heard but does not count as online. Its version is still
    // shown, in red, while its project is left blank instead of being called incorrect.
    announce(S3, 63, QStringLiteral("2.7.6"));
    startModel();
    QCOMPARE(m_model->onlineCount(), 0);
    QCOMPARE(m_model->index(2, ControllerModel::OnlineColumn).data().toString(), QStringLiteral("Wrong Firmware"));
    QCOMPARE(m_model->index(2, ControllerModel::FirmwareColumn).data().toString(), QStringLiteral("2.7.6"));
    QCOMPARE(m_model->index(2, ControllerModel::FirmwareColumn).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    QVERIFY(!m_model->index(2, ControllerModel::ProjectCorrectColumn).data().isValid());
    QVERIFY(m_model->index(2, 0).data(ControllerModel::LoginSatisfiedRole).toBool());
}

void tst_ControllerModel::unitInTwoProjects()
{
    m_location.import({QStringLiteral("a"), QStringLiteral("c")});
    announce(S1, 61);
    startModel();
    // Three rows from project a and one from project c. Rows 0 and 3 show the same unit, so a
    // single announcement raises the count by two: rows are counted, not units.
    QCOMPARE(m_model->rowCount(), 4);
    QCOMPARE(m_model->index(3, ControllerModel::SerialColumn).data().toString(), S1);
    QCOMPARE(m_model->onlineCount(), 2);
    QCOMPARE(statusText(), QStringLiteral("2 of 4 controllers are online"));

    // A login change reaches both rows of the unit; an empty key none. The unit asks for no
    // password, so it starts logged in.
    const NodeKey key(Gvj, S1);
    for (const int row : {0, 3})
        QVERIFY(m_model->index(row, 0).data(ControllerModel::LoginSatisfiedRole).toBool());
    // The order tests the empty key: it arrives after the logout, so if it matched any row, that
    // row would be logged in again and the check below would fail.
    Q_EMIT m_location.nodes->nodeUnauthenticated(key);
    Q_EMIT m_location.nodes->nodeAuthenticated(NodeKey());
    for (const int row : {0, 3})
        QVERIFY(!m_model->index(row, 0).data(ControllerModel::LoginSatisfiedRole).toBool());
    Q_EMIT m_location.nodes->nodeAuthenticated(key);
    for (const int row : {0, 3})
        QVERIFY(m_model->index(row, 0).data(ControllerModel::LoginSatisfiedRole).toBool());

    // When the unit goes, both of its rows go offline and the count follows.
    m_location.clock->advance(12500);
    QVERIFY(!m_location.nodes->nodeKeys().contains(key));
    for (const int row : {0, 3})
        QCOMPARE(m_model->index(row, ControllerModel::OnlineColumn).data().toString(), QStringLiteral("Offline"));
    QCOMPARE(m_model->onlineCount(), 0);
    QCOMPARE(statusText(), QStringLiteral("0 of 4 controllers are online"));

    announce(S1, 61);
    for (const int row : {0, 3})
        QCOMPARE(m_model->index(row, ControllerModel::OnlineColumn).data().toString(), QStringLiteral("Online"));
    QCOMPARE(m_model->onlineCount(), 2);

    // Project C goes, and its online row with it.
    m_model->onProjectsArrayChange(projectRemoved(qint32(m_model->entry(3).projectId)));
    QCOMPARE(m_model->rowCount(), 3);
    QCOMPARE(m_model->onlineCount(), 1);
    QCOMPARE(statusText(), QStringLiteral("1 of 3 controllers are online"));
}

void tst_ControllerModel::revisionToolTips_data()
{
    QTest::addColumn<bool>("sameProject");
    QTest::addColumn<int>("reported");
    QTest::addColumn<quint64>("lastLoad");
    QTest::addColumn<QString>("tip");
    QTest::addColumn<QString>("loadState");

    const quint64 loaded = 1700000000;
    // Formatted with the same call and format as expected of the model, so the text agrees in
    // whatever time zone the test runs.
    const QString loadedText = QStringLiteral("Last load: ")
        + QDateTime::fromSecsSinceEpoch(qint64(loaded)).toString(Qt::TextDate);
    // The location expects revision 4 of project A.
    QTest::newRow("other project") << false << 4 << loaded << "The controller's project is incorrect" << "";
    // Although the node reports a load time, the load state stays empty. It is shown only when
    // both project and revision fit, as in the last two rows.
    QTest::newRow("older revision") << true << 3 << loaded
                                    << "The controller's project is revision 3, but revision 4 was expected" << "";
    // A reported revision of 0 means unknown, and must not be worded as "revision 0". A load time
    // of 0 likewise means not loaded.
    QTest::newRow("unknown revision") << true << 0 << quint64(0) << "The controller's project revision is unknown"
                                      << "";
    QTest::newRow("expected revision") << true << 4 << quint64(0) << "" << "Not loaded";
    QTest::newRow("expected revision, loaded") << true << 4 << loaded << "" << loadedText;
}

void tst_ControllerModel::revisionToolTips()
{
    QFETCH(bool, sameProject);
    QFETCH(int, reported);
    QFETCH(quint64, lastLoad);
    QFETCH(QString, tip);
    QFETCH(QString, loadState);

    m_location.import({QStringLiteral("a")});
    // The node has to be known before a message can be delivered in its name.
    announce(S1, 61);
    startModel();
    const QByteArray message = statusMessage(sameProject ? m_a : QUuid::createUuid(), quint32(reported), lastLoad);
    NodeStatus decoded;
    // Decoding the hand-built message first keeps a mistake in its layout apart from a failure of
    // the model.
    QVERIFY(readNodeStatus(message, decoded));
    QVERIFY(NodeControllerTestAccess::deliver(*m_location.nodes, NodeKey(Gvj, S1), message));
    QCOMPARE(m_model->index(0, ControllerModel::RevisionColumn).data(Qt::ToolTipRole).toString(), tip);
    QCOMPARE(m_model->index(0, ControllerModel::ProjectCorrectColumn).data().toString(),
             sameProject ? QStringLiteral("Correct") : QStringLiteral("Incorrect"));
    QCOMPARE(m_model->index(0, ControllerModel::LoadStateColumn).data().toString(), loadState);
}

void tst_ControllerModel::changedProjectKeepsRows_data()
{
    // The array whose entry in the project's snapshot is altered. Only controllers and
    // replications decide which rows a project has, so a change of anything else must leave its
    // rows in place.
    QTest::addColumn<Archive::ArrayId>("array"); // 0: neither array changed
    QTest::newRow("name only") << Archive::ArrayId(0);
    QTest::newRow("controllers") << DraftelArray::Controller;
    QTest::newRow("replications") << DraftelArray::ProjectReplication;
}

void tst_ControllerModel::changedProjectKeepsRows()
{
    QFETCH(Archive::ArrayId, array);

    m_location.import({QStringLiteral("a"), QStringLiteral("b")});
    startModel();
    QCOMPARE(m_model->rowCount(), 4);
    const qint32 a = qint32(m_model->entry(0).projectId);
    // Taken before the edit, so that the signal can carry the old name, revision and snapshot.
    const Archive::ObjectPtr<> before = Archive::findObject(Vesk::ShowArray::Project, Archive::ObjectId(a), 0);
    ShowTest::edit([&] {
        Archive::ObjectPtr<Vesk::Project> copy = Archive::editObject(Vesk::ShowArray::Project, Archive::ObjectId(a), 0);
        copy->setName(QStringLiteral("Renamed"));
        copy->setRevision(9);
        if (array != 0) {
            Vesk::Project::Snapshot snapshot = copy->snapshot();
            // The added entry for id 77 is enough to make the old and new snapshots differ in this
            // one array.
            snapshot[array][77] = 1;
            copy->setSnapshot(snapshot);
        }
    });
    QSignalSpy inserted(m_model.get(), &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(m_model.get(), &QAbstractItemModel::rowsRemoved);
    m_model->onProjectsArrayChange(projectChanged(a, before));

    QCOMPARE(m_model->rowCount(), 4);
    // Project a starts with rows 0 to 2 and b has row 3. When a is rebuilt, its rows are removed
    // and appended behind b, so b moves to row 0 and a begins at row 1. With only the name
    // changed, nothing moves.
    const int firstRowOfA = array == 0 ? 0 : 1;
    QCOMPARE(m_model->index(firstRowOfA, ControllerModel::ProjectColumn).data().toString(), QStringLiteral("Renamed"));
    QCOMPARE(m_model->entry(firstRowOfA).expectedRevision, 9);
    QCOMPARE(m_model->index(firstRowOfA, ControllerModel::SerialColumn).data().toString(), S1);
    // One signal each for three rows: the rows of a project are removed and inserted as one block.
    QCOMPARE(inserted.count(), array == 0 ? 0 : 1);
    QCOMPARE(removed.count(), array == 0 ? 0 : 1);
}

void tst_ControllerModel::addressEdit_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("stored");

    // The slot holds 10.0.0.9 beforehand.
    QTest::newRow("port above the highest") << "10.0.0.5:99999" << true << "10.0.0.5:65535";
    QTest::newRow("port 0") << "10.0.0.5:0" << true << "10.0.0.5";
    QTest::newRow("host name with port") << "ctrl.example.org:8080" << true << "ctrl.example.org:8080";
    QTest::newRow("label begins with a hyphen") << "-x.example.org" << false << "10.0.0.9";
    QTest::newRow("host name without a dot") << "ctrl" << false << "10.0.0.9";
    QTest::newRow("part above 255") << "10.0.0.256" << false << "10.0.0.9";
    QTest::newRow("empty clears") << "" << true << "";
    // Valid, but it changes nothing, so it is refused and leaves no empty step on the undo stack.
    QTest::newRow("the same address") << "10.0.0.9" << false << "10.0.0.9";
}

void tst_ControllerModel::addressEdit()
{
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    QFETCH(QString, stored);

    m_location.import({QStringLiteral("a")});
    startModel();
    const QModelIndex cell = m_model->index(0, ControllerModel::AddressColumn);
    QVERIFY(m_model->flags(cell) & Qt::ItemIsEditable);
    // This first edit is an undo step too. The step count and the spy are therefore set up after
    // it, and undoing the tested edit leads back to this address instead of to an empty cell.
    QVERIFY(m_model->setData(cell, QStringLiteral("10.0.0.9")));
    QUndoStack *stack = UndoController::instance()->stack();
    const int steps = stack->count();
    QSignalSpy changed(m_model.get(), &QAbstractItemModel::dataChanged);
    QCOMPARE(m_model->setData(cell, typed), accepted);
    QCOMPARE(cell.data().toString(), stored);
    QCOMPARE(cell.data(Qt::EditRole).toString(), stored);
    // A refused edit must leave no trace: no undo step, no dataChanged and the old address in both
    // the display and the edit role.
    QCOMPARE(stack->count(), steps + (accepted ? 1 : 0));
    QCOMPARE(changed.count(), accepted ? 1 : 0);
    if (accepted) {
        stack->undo();
        QCOMPARE(cell.data().toString(), QStringLiteral("10.0.0.9"));
    }
}

void tst_ControllerModel::addressEditsAreUndoSteps()
{
    m_location.import({QStringLiteral("a")});
    startModel();
    const QModelIndex cell = m_model->index(2, ControllerModel::AddressColumn);
    QUndoStack *stack = UndoController::instance()->stack();
    QVERIFY(m_model->setData(cell, QStringLiteral("10.0.0.5:99999")));
    QVERIFY(m_model->setData(cell, QStringLiteral("ctrl.example.org:8080")));
    // Another slot cannot take an address in use.
    QVERIFY(!m_model->setData(m_model->index(0, ControllerModel::AddressColumn), QStringLiteral("ctrl.example.org:8080")));
    // Only the two accepted edits count; the refused one for row 0 adds no step. The absolute
    // number also requires that the stack was empty when the test began.
    QCOMPARE(stack->count(), 2);
    stack->undo();
    QCOMPARE(cell.data().toString(), QStringLiteral("10.0.0.5:65535"));
    stack->undo();
    QCOMPARE(cell.data().toString(), QString());
    // After both undos the cell is empty, so one redo restores the first edit only, with its port
    // already lowered to 65535.
    stack->redo();
    QCOMPARE(cell.data().toString(), QStringLiteral("10.0.0.5:65535"));
}

bool tst_ControllerModel::startProtectedNode(SimulatedController &sim, const QJsonObject &extra)
{
    const QString address = local(71).toString();
    const SimulatedController::Pairs pairs{{"type", "GVJ"},      {"serial", S1}, {"port", TestPorts::text(171)},
                                           {"version", "2.7.7"}, {"subnet", "8"}};
    // The node demands the password and sends this nonce as its challenge. The cast is needed
    // because QJsonValue has no constructor for an unsigned 32-bit number.
    QJsonObject tcp{{"port", TestPorts::port(171)}, {"nodeType", 4}, {"serial", S1}, {"password", password}, {"nonce", qint64(nonce)}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        tcp.insert(it.key(), it.value());
    QString error;
    if (!sim.start({{address, pairs, tcp}}, &error, SimulatedController::saltArguments(testSalts()))) {
        qWarning("%s", qPrintable(error));
        return false;
    }
    const NodeKey key(Gvj, S1);
    m_location.clock->advance(2500);
    // Three stages, each tried only if the one before succeeded: the node is discovered, the
    // connection is made, and the challenge has arrived. The last is seen by the nonce, without
    // which a login would have nothing to answer. The clock is moved by hand, but the simulated
    // node answers in real time, hence the long limits.
    return QTest::qWaitFor([&] { return m_location.nodes->nodeKeys().contains(key); }, 15000)
        && sim.waitForLine(QStringLiteral("connected ") + address)
        && QTest::qWaitFor([&] { return NodeControllerTestAccess::authNonce(*m_location.nodes, key) == nonce; }, 15000);
}

void tst_ControllerModel::storedPasswordLogsIn()
{
    m_location.import({QStringLiteral("a")});
    SimulatedController sim;
    QVERIFY(startProtectedNode(sim, {}));
    const NodeKey key(Gvj, S1);
    QVERIFY(!m_location.nodes->isAuthenticated(key));
    // Stored after the challenge but before the model starts, so the login can only come from the
    // model.
    storePassword(key);
    startModel();
    // The rows are there before any login runs.
    QCOMPARE(m_model->rowCount(), 3);
    // Still false here because the login is left to the event loop, which has not run since
    // startModel(). The next line runs it and waits for the result.
    QVERIFY(!m_model->index(0, 0).data(ControllerModel::LoginSatisfiedRole).toBool());
    QTRY_VERIFY_WITH_TIMEOUT(m_model->index(0, 0).data(ControllerModel::LoginSatisfiedRole).toBool(), 10000);
    QVERIFY(m_location.nodes->isAuthenticated(key));
    // Exactly one, so the stored password was not sent again after it had been accepted.
    QCOMPARE(sim.count(QStringLiteral("login ") + local(71).toString() + QStringLiteral(" ok")), 1);
}

void tst_ControllerModel::closingEndsWaitingLogin()
{
    m_location.import({QStringLiteral("a")});
    SimulatedController sim;
    // The node keeps its answer: the login waits its full time.
    QVERIFY(startProtectedNode(sim, {{"hold", true}}));
    const NodeKey key(Gvj, S1);
    storePassword(key);
    // The number of event loops running in this thread. A higher value inside the timer callback
    // proves that it was called from a nested loop.
    const int testLevel = QThread::currentThread()->loopLevel();
    int closedAtLevel = -1;
    startModel();
    // Fires while the login waits for the held answer in its own event loop.
    QTimer::singleShot(300, m_model.get(), [&] {
        closedAtLevel = QThread::currentThread()->loopLevel();
        m_model->clear();
    });
    // Shows that the login request really reached the node; otherwise the model might be closed
    // with no login under way.
    QVERIFY(sim.waitForLine(QStringLiteral("held ")));
    QTRY_VERIFY_WITH_TIMEOUT(closedAtLevel != -1, 10000);
    // Closed inside the event loop of the login's wait.
    QVERIFY(closedAtLevel > testLevel);
    // Clearing must take effect at once, even though the login that it interrupts has yet to
    // return through the model's own code.
    QCOMPARE(m_model->rowCount(), 0);
    QCOMPARE(m_model->onlineCount(), 0);
    QCOMPARE(statusText(), QStringLiteral("All controllers are online"));
    QVERIFY(!m_location.nodes->isAuthenticated(key));
    // The model is ready for the next location.
    m_model->populate();
    QCOMPARE(m_model->rowCount(), 3);
}

void tst_ControllerModel::storedLoginFollowsAWaitingLogin()
{
    m_location.import({QStringLiteral("a")});
    SimulatedController sim;
    // The node keeps its answers until it is told to send them.
    QVERIFY(startProtectedNode(sim, {{"hold", true}}));
    const NodeKey key(Gvj, S1);
    storePassword(key);
    // The user's login waits its full time; the location's rows are made while it waits (another
    // location opened meanwhile), and their stored login comes then.
    bool userLoginRan = false;
    bool modelStartedInsideTheWait = false;
    // Queued, so that the blocking login runs from the event loop of the wait below. Called
    // directly, it would hold up the test function until it had timed out.
    QMetaObject::invokeMethod(
        this,
        [&] {
            userLoginRan = true;
            // Armed before login() is called, as login() returns only after its wait; the timer
            // fires inside that wait.
            QTimer::singleShot(300, this, [&] {
                modelStartedInsideTheWait = m_location.nodes->isWaiting();
                startModel();
            });
            m_location.nodes->login(key, QStringLiteral("typed wrong"));
        },
        Qt::QueuedConnection);
    const QString held = QStringLiteral("held ") + local(71).toString();
    // The first held request is the user's, the second the stored password's. The second can only
    // appear if the model postponed its login while the other was waiting, and did not drop it.
    QTRY_VERIFY_WITH_TIMEOUT(sim.count(held) == 2, 10000);
    QVERIFY(userLoginRan);
    QVERIFY(modelStartedInsideTheWait);
    // Both answers are still held back, so neither login may have counted as successful.
    QVERIFY(!m_model->index(0, 0).data(ControllerModel::LoginSatisfiedRole).toBool());

    // Both answers, the user's no and then the stored password's yes, come after their waits.
    QVERIFY(sim.run(QStringLiteral("release 0")));
    // The refusal of the typed password comes first and must not cancel the stored login, whose
    // acceptance has to decide the final state.
    QTRY_VERIFY_WITH_TIMEOUT(m_model->index(0, 0).data(ControllerModel::LoginSatisfiedRole).toBool(), 10000);
    QVERIFY(m_location.nodes->isAuthenticated(key));
}

QTEST_MAIN(tst_ControllerModel)
#include "tst_controllermodel.moc"
