/*
 * Drives one controller and one simulated node, shared by nearly all tests, through messages in
 * both directions. Towards the controller, a command makes the simulation send a message by TCP,
 * datagram or multicast, and the test checks the signal and the node's stored state. Away from it,
 * a send call is compared with the hex line the simulation prints. The signal spies live as long
 * as the controller and keep what earlier tests left in them, so tests clear those they count
 * anew, and some counts rely on the tests running in their declared order.
 */
#include "nodecontrollertesting.h"
#include "simulatedcontroller.h"

#include "net/networksettings.h"
#include "testports.h"

#include <QtTest>

using namespace NodeTesting;

namespace {

// Address, serial and port number 180 belong to this test alone and have to match what
// initTestCase() announces.
const QString address = QStringLiteral("127.0.0.80");
const NodeKey key(4, QStringLiteral("MH-80"));
const QUuid project(QStringLiteral("{6f1c2a4e-9b3d-4c5e-8f70-112233445566}"));

// The header of a message as the simulated controller prints it.
QString headerHex(int type, int length)
{
    // Length before type, four hex digits each: type 56 with length 32 gives 0020 0038 in the
    // middle. The length includes the 12 bytes of the header.
    return QStringLiteral("93817f5d0000%1%2").arg(length, 4, 16, QLatin1Char('0')).arg(type, 4, 16, QLatin1Char('0'))
        + QStringLiteral("0000");
}

QString tcpLine(const QString &hex)
{
    return QStringLiteral("tcp ") + address + QLatin1Char(' ') + hex;
}

} // namespace

class tst_NodeMessageHandling : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void statusAndClock();
    void nodeClockIsTheNodesWallClock();
    void messagesRaiseSignals();
    void datagramsReachTheirNode();
    void groupDatagramsReachTheirNode();
    void datagramsOfAnotherInterfaceAreDropped();
    void sendOperations();
    void sendsToUnconnectedNodesFail();
    void nodeInfoReplyOfADiscoveredNodeIsIgnored();

private:
    // Gives the spy for a signal and creates it on first use. The reference stays valid while
    // other spies are added, as the map holds pointers.
    QSignalSpy &spy(const char *name);
    // What the signal reported of this test's node: the simulated controllers of tests running
    // beside this one answer its discovery too.
    QList<QList<QVariant>> ours(const char *name);

    SimulatedController m_sim;
    std::unique_ptr<NodeController> m_controller;
    std::map<QByteArray, std::unique_ptr<QSignalSpy>> m_spies;
};

void tst_NodeMessageHandling::initTestCase()
{
    NetworkSettings::setLoopbackAdmitted(true);
    const SimulatedController::Pairs pairs{{"type", "GVJ"},     {"serial", key.serial}, {"port", TestPorts::text(180)},
                                           {"version", "2.7.7"}, {"subnet", "8"}};
    const QJsonObject status{{"flags", 1},
                             {"utcOffset", 120},
                             {"clock", 1700000000},
                             {"uuid", project.toString()},
                             {"text", "running"},
                             {"projectRevision", 12},
                             {"lastLoadTime", 1690000000},
                             {"trailing", QJsonArray{7, 8}}};
    QString error;
    QVERIFY2(m_sim.start({{address, pairs, QJsonObject{{"port", TestPorts::port(180)}, {"nodeType", 4}, {"serial", key.serial},
                                                        {"status", status}}}},
                         &error),
             qPrintable(error));
    m_controller = std::make_unique<NodeController>(nullptr, std::make_unique<ManualClock>(100000));
    // The spies have to exist before the controller starts, or the signals of discovery and of the
    // first status would be missed; a later test still counts the one nodeFound from here.
    for (const char *name : {"nodeFound", "nodeConfigChanged", "nodeClockChanged", "nodeLogMessage",
                             "nodeTessaronSyncProgress", "nodeTessaronSyncComplete", "nodePlaylistStateChanged",
                             "requestCloudPoll"})
        spy(name);
    useLoopbackOnly(*m_controller);
    m_controller->start();
    QTRY_VERIFY_WITH_TIMEOUT(m_controller->nodeKeys().contains(key), 15000);
    // The line shows the node's side of the connection, the flag below the controller's. Tests may
    // send only when both are there.
    QVERIFY(m_sim.waitForLine(QStringLiteral("connected ") + address));
    QTRY_VERIFY(m_controller->nodeInfo(key).flags & NodeInfo::flagConnected);
}

void tst_NodeMessageHandling::cleanupTestCase()
{
    // The spies observe the controller, so they go before it.
    m_spies.clear();
    m_controller.reset();
}

QSignalSpy &tst_NodeMessageHandling::spy(const char *name)
{
    // Creates an empty entry for a new name, which the loop then fills. The name has to be that of
    // a signal declared by the controller's own class: the search begins behind the inherited
    // methods.
    auto &slot = m_spies[name];
    if (!slot) {
        const QMetaObject *meta = m_controller->metaObject();
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
            if (meta->method(i).name() == name) {
                slot = std::make_unique<QSignalSpy>(m_controller.get(),
                                                    QByteArray("2" + meta->method(i).methodSignature()).constData());
                break;
            }
        }
    }
    return *slot;
}

QList<QList<QVariant>> tst_NodeMessageHandling::ours(const char *name)
{
    QList<QList<QVariant>> emitted;
    // Reads the first argument as a node key, so this suits only signals that begin with one. The
    // result is a copy: waiting means calling this again, and clearing has to be done on the spy.
    for (const QList<QVariant> &arguments : spy(name)) {
        if (arguments.at(0).value<NodeKey>() == key)
            emitted.append(arguments);
    }
    return emitted;
}

void tst_NodeMessageHandling::statusAndClock()
{
    // The status request of the connection was answered.
    QTRY_COMPARE(m_controller->nodeInfo(key).status.text, QStringLiteral("running"));
    const NodeStatus status = m_controller->nodeInfo(key).status;
    QCOMPARE(status.statusFlags, 1u);
    QCOMPARE(status.projectUuid, project);
    QCOMPARE(status.projectRevision, 12u);
    QCOMPARE(status.lastLoadTime, quint64(1690000000));
    QCOMPARE(status.trailingValues, (QVector<uint16_t>{7, 8}));
    // The simulated status does not set this value, so it arrives as 0.
    QCOMPARE(int(status.value6), 0);
    // The time is that of the manual clock, which no test here advances.
    QCOMPARE(m_controller->nodeInfo(key).statusTime, quint64(100000));

    // The first status differs from the default one.
    QSignalSpy &changed = spy("nodeConfigChanged");
    QSignalSpy &clock = spy("nodeClockChanged");
    QVERIFY(ours("nodeConfigChanged").count() >= 1);
    QVERIFY(ours("nodeClockChanged").count() >= 1);
    // Drops what the connection itself caused, so that the counts below start from zero.
    changed.clear();
    clock.clear();
    // Clock and offset alone are no change of the node.
    QVERIFY(m_sim.run(QStringLiteral("status 0 {\"clock\": 1700000005, \"utcOffset\": 60}")));
    // Every status sent here raises nodeClockChanged, so its count tells when a status has been
    // read. Only then does a count of 0 for nodeConfigChanged mean anything.
    QTRY_COMPARE(ours("nodeClockChanged").count(), 1);
    QVERIFY(m_sim.run(QStringLiteral("status 0 {\"clock\": 1700000010, \"utcOffset\": -30}")));
    QTRY_COMPARE(ours("nodeClockChanged").count(), 2);
    QCOMPARE(ours("nodeConfigChanged").count(), 0);
    // The offset is signed: zones west of UTC have to come through as negative numbers.
    QCOMPARE(m_controller->nodeInfo(key).status.utcOffset, qint16(-30));

    // The revision does count as a change of the node, so this status raises both signals.
    QVERIFY(m_sim.run(QStringLiteral("status 0 {\"projectRevision\": 13}")));
    QTRY_COMPARE(ours("nodeClockChanged").count(), 3);
    QCOMPARE(ours("nodeConfigChanged").count(), 1);
    QCOMPARE(ours("nodeConfigChanged").first().first().value<NodeKey>(), key);
    QCOMPARE(m_controller->nodeInfo(key).status.projectRevision, 13u);
    clock.clear();
    changed.clear();
}

void tst_NodeMessageHandling::nodeClockIsTheNodesWallClock()
{
    QSignalSpy &clock = spy("nodeClockChanged");
    clock.clear();
    QVERIFY(m_sim.run(QStringLiteral("status 0 {\"clock\": 0, \"utcOffset\": 60}")));
    QTRY_COMPARE(ours("nodeClockChanged").count(), 1);
    // Clock 0 with an offset of 60 minutes reads one o'clock on 1 January 1970. The value is
    // labelled local time but already holds the node's wall time, so it must come out the same
    // whatever zone the testing machine is in.
    const QDateTime shown = ours("nodeClockChanged").first().at(1).toDateTime();
    QCOMPARE(shown.timeSpec(), Qt::LocalTime);
    QCOMPARE(shown.date(), QDate(1970, 1, 1));
    QCOMPARE(shown.time(), QTime(1, 0));
    clock.clear();
    spy("nodeConfigChanged").clear();
}

void tst_NodeMessageHandling::messagesRaiseSignals()
{
    QVERIFY(m_sim.run(QStringLiteral("send 0 log [\"fan speed low\"]")));
    // Counts from the start of the program without clearing first: no earlier test makes the node
    // log anything.
    QTRY_COMPARE(ours("nodeLogMessage").count(), 1);
    QCOMPARE(ours("nodeLogMessage").first().at(1).toByteArray(), QByteArray("fan speed low"));

    QVERIFY(m_sim.run(QStringLiteral("send 0 sync [0, 3, 9, 40, 100]")));
    QTRY_COMPARE(ours("nodeTessaronSyncProgress").count(), 1);
    const QList<QVariant> progress = ours("nodeTessaronSyncProgress").first();
    QCOMPARE(progress.at(0).value<NodeKey>(), key);
    // The signal has another order than the message. Of [0, 3, 9, 40, 100] the 0 selects progress,
    // and the last pair, 40 and 100, is reported ahead of 3 and 9.
    QCOMPARE((QList<int>{progress.at(1).toInt(), progress.at(2).toInt(), progress.at(3).toInt(), progress.at(4).toInt()}),
             (QList<int>{40, 100, 3, 9}));

    QVERIFY(m_sim.run(QStringLiteral("send 0 sync [1, 0, 0, 100, 100]")));
    // For a failed sync the numbers of the message are dropped: the fives do not appear, the
    // signal carries 0 and 1 instead.
    QVERIFY(m_sim.run(QStringLiteral("send 0 sync [2, 5, 5, 5, 5]")));
    QVERIFY(m_sim.run(QStringLiteral("send 0 sync [3, 5, 5, 5, 5]"))); // no such sub-type
    // Comes last on the same connection, so once it has been reported the sync messages before it
    // have been handled, and a signal for the unknown one would be there.
    QVERIFY(m_sim.run(QStringLiteral("send 0 log [\"marker\"]")));
    QTRY_COMPARE(ours("nodeLogMessage").count(), 2);
    QCOMPARE(ours("nodeTessaronSyncComplete").count(), 2); // the unknown sub-type raised nothing
    QCOMPARE(ours("nodeTessaronSyncComplete").at(0).at(1).toInt(), 100);
    QCOMPARE(ours("nodeTessaronSyncComplete").at(0).at(2).toInt(), 100);
    QCOMPARE(ours("nodeTessaronSyncComplete").at(1).at(1).toInt(), 0); // failed
    QCOMPARE(ours("nodeTessaronSyncComplete").at(1).at(2).toInt(), 1);

    // The entries probe the ranges: -5 needs a signed value, and 70000 does not fit into 16 bits.
    QVERIFY(m_sim.run(QStringLiteral("send 0 playlist [[1, 2, -5], [70000, 0, 123456]]")));
    QTRY_COMPARE(ours("nodePlaylistStateChanged").count(), 1);
    const auto entries = ours("nodePlaylistStateChanged").first().at(1).value<std::vector<PlaylistChangeData>>();
    QCOMPARE(entries.size(), size_t(2));
    QCOMPARE(entries.at(0).playlistNumber, 1u);
    QCOMPARE(int(entries.at(0).state), 2);
    QCOMPARE(entries.at(0).value, -5);
    QCOMPARE(entries.at(1).playlistNumber, 70000u);
    QCOMPARE(entries.at(1).value, 123456);

    QSignalSpy &changed = spy("nodeConfigChanged");
    changed.clear();
    QVERIFY(m_sim.run(QStringLiteral("send 0 cloud [3]")));
    QTRY_COMPARE(ours("nodeConfigChanged").count(), 1);
    // Counted on the spy itself, as ours() would look for a node key in the first argument. State
    // 3 asks for a poll; state 1 below changes the node as well but leaves this count at 1.
    QCOMPARE(spy("requestCloudPoll").count(), 1);
    QCOMPARE(m_controller->nodeInfo(key).cloudState, 3u);
    QVERIFY(m_sim.run(QStringLiteral("send 0 cloud [1]")));
    QTRY_COMPARE(ours("nodeConfigChanged").count(), 2);
    QCOMPARE(spy("requestCloudPoll").count(), 1);
    QCOMPARE(m_controller->nodeInfo(key).cloudState, 1u);
    changed.clear();
}

void tst_NodeMessageHandling::datagramsReachTheirNode()
{
    // The controller picks its port from a range when it starts, so the test has to ask for it and
    // pass it on in each command.
    const uint16_t port = NodeControllerTestAccess::udpPort(*m_controller, loopbackIndex());
    QVERIFY(port >= NodeController::firstUdpPort && port <= NodeController::lastUdpPort);
    QSignalSpy &log = spy("nodeLogMessage");
    log.clear();
    QVERIFY(m_sim.run(QStringLiteral("udp 0 %1 log [\"by datagram\"]").arg(port)));
    QTRY_COMPARE(ours("nodeLogMessage").count(), 1);
    QCOMPARE(ours("nodeLogMessage").first().at(0).value<NodeKey>(), key);
    QCOMPARE(ours("nodeLogMessage").first().at(1).toByteArray(), QByteArray("by datagram"));
    // A datagram whose length field is not its size is no node message.
    QVERIFY(m_sim.run(QStringLiteral("udp 0 %1 raw [\"%2\"]").arg(port).arg(headerHex(37, 40) + "10" + "41")));
    QVERIFY(m_sim.run(QStringLiteral("udp 0 %1 log [\"after\"]").arg(port)));
    // Two and not three: the malformed datagram was sent before this one and left no signal.
    QTRY_COMPARE(ours("nodeLogMessage").count(), 2);
    QCOMPARE(ours("nodeLogMessage").last().at(1).toByteArray(), QByteArray("after"));
}

void tst_NodeMessageHandling::groupDatagramsReachTheirNode()
{
    // Nodes also multicast to the group at the program's port; the socket hears that as well.
    const uint16_t port = NodeControllerTestAccess::udpPort(*m_controller, loopbackIndex());
    QVERIFY(port >= NodeController::firstUdpPort && port <= NodeController::lastUdpPort);
    QSignalSpy &log = spy("nodeLogMessage");
    log.clear();
    QVERIFY(m_sim.run(QStringLiteral("mcast 0 %1 log [\"to the group\"]").arg(port)));
    QTRY_COMPARE(ours("nodeLogMessage").count(), 1);
    QCOMPARE(ours("nodeLogMessage").first().at(0).value<NodeKey>(), key);
    QCOMPARE(ours("nodeLogMessage").first().at(1).toByteArray(), QByteArray("to the group"));
}

void tst_NodeMessageHandling::datagramsOfAnotherInterfaceAreDropped()
{
    // Every interface's socket hears all of them at its port: one keeps only its own interface's.
    const uint16_t port = NodeControllerTestAccess::udpPort(*m_controller, loopbackIndex());
    QSignalSpy &log = spy("nodeLogMessage");
    log.clear();
    // Keeps the controller from reading the socket by itself, so that the datagram is still
    // waiting when it is read below under another interface's index.
    NodeControllerTestAccess::holdUdp(*m_controller, loopbackIndex(), true);
    QVERIFY(m_sim.run(QStringLiteral("udp 0 %1 log [\"elsewhere\"]").arg(port)));
    // Just has to differ from the real index of the loopback interface, which the datagram arrives
    // on.
    const int otherIndex = loopbackIndex() + 1000;
    QVERIFY(NodeControllerTestAccess::readUdpAs(*m_controller, loopbackIndex(), otherIndex, 5000));
    // Normal reading has to be back before the next datagram, which shows that the socket still
    // delivers what belongs to its own interface. A count of 1 with the text "here" then means
    // that the first one was dropped.
    NodeControllerTestAccess::holdUdp(*m_controller, loopbackIndex(), false);
    QVERIFY(m_sim.run(QStringLiteral("mcast 0 %1 log [\"here\"]").arg(port)));
    QTRY_COMPARE(ours("nodeLogMessage").count(), 1);
    QCOMPARE(ours("nodeLogMessage").first().at(1).toByteArray(), QByteArray("here"));
}

void tst_NodeMessageHandling::sendOperations()
{
    QVERIFY(m_controller->sendSyncStart(key, QStringLiteral("http://127.0.0.1:20080"), QStringLiteral("/a/1/sync_manifest"),
                                        20080));
    // 23 bytes of header and fixed fields, then the two texts without a separator; their lengths,
    // 22 (hex 16) and 18 (hex 12), tell where to split them. The port 20080 is 4e70.
    QVERIFY(m_sim.waitForLine(tcpLine(headerHex(53, 23 + 22 + 18) + "00" + "00000016" + "00000012" + "4e70"
                                      + QString::fromLatin1(QByteArray("http://127.0.0.1:20080/a/1/sync_manifest").toHex()))));
    QVERIFY(m_controller->sendSyncActivate(key));
    // Activate and cancel keep the layout of the start message and differ in the first body byte.
    // The 20 zeros are the 10 bytes that hold the two lengths and the port there.
    QVERIFY(m_sim.waitForLine(tcpLine(headerHex(53, 23) + "01" + QString(20, QLatin1Char('0')))));
    QVERIFY(m_controller->sendSyncCancel(key));
    QVERIFY(m_sim.waitForLine(tcpLine(headerHex(53, 23) + "02" + QString(20, QLatin1Char('0')))));

    const QString uuidHex = QString::fromLatin1(project.toRfc4122().toHex());
    QVERIFY(m_controller->sendPlaylistCommand(key, project, 7, true, 1700000000123));
    // 12 bytes of header, 16 of UUID, three fields of 4 and a time of 8 make 48. The last field is
    // 1700000000123 in hex, padded to 16 digits.
    QVERIFY(m_sim.waitForLine(tcpLine(headerHex(55, 48) + uuidHex + "00000007" + "01000000" + "ffffffff"
                                      + "0000018bcfe5687b")));
    QVERIFY(m_controller->sendPlaylistFeedbackRequest(key, project, true));
    // The flag is the only difference between the two requests, and it stands in the third of the
    // last four bytes.
    QVERIFY(m_sim.waitForLine(tcpLine(headerHex(56, 32) + uuidHex + "00000100")));
    QVERIFY(m_controller->sendPlaylistFeedbackRequest(key, project, false));
    QVERIFY(m_sim.waitForLine(tcpLine(headerHex(56, 32) + uuidHex + "00000000")));
}

void tst_NodeMessageHandling::sendsToUnconnectedNodesFail()
{
    NodeController controller;
    // Listed, but its firmware keeps it unconnected.
    const NodeKey listed(4, QStringLiteral("MH-81"));
    NodeControllerTestAccess::reply(controller,
                                    {{"type", "GVJ"}, {"port", TestPorts::text(181)}, {"serial", listed.serial},
                                     {"version", "2.7.6"}, {"subnet", "8"}},
                                    QHostAddress(QStringLiteral("127.0.0.81")), 1, loopbackIndex());
    QVERIFY(controller.nodeKeys().contains(listed));
    // Both ways of being out of reach are tried: a node in the table without a connection, and one
    // the controller does not know. Each send has to report failure by its return value.
    for (const NodeKey &target : {listed, NodeKey(4, QStringLiteral("absent"))}) {
        QVERIFY(!controller.sendSyncStart(target, QStringLiteral("http://x"), QStringLiteral("/m"), 1));
        QVERIFY(!controller.sendSyncActivate(target));
        QVERIFY(!controller.sendSyncCancel(target));
        QVERIFY(!controller.sendPlaylistCommand(target, project, 1, true, 0));
        QVERIFY(!controller.sendPlaylistFeedbackRequest(target, project, true));
    }
}

void tst_NodeMessageHandling::nodeInfoReplyOfADiscoveredNodeIsIgnored()
{
    QSignalSpy &changed = spy("nodeConfigChanged");
    // The one discovery in initTestCase(). This spy is not cleared by any test, so the same count
    // further down shows that the reply did not announce the node again.
    QCOMPARE(ours("nodeFound").count(), 1);
    changed.clear();
    QVERIFY(m_sim.run(QStringLiteral("send 0 info []")));
    // Follows the info reply on the same connection, so after its signal the reply has been read
    // and the counts below are final.
    QVERIFY(m_sim.run(QStringLiteral("send 0 log [\"after the reply\"]")));
    QTRY_COMPARE(ours("nodeLogMessage").last().at(1).toByteArray(), QByteArray("after the reply"));
    QCOMPARE(ours("nodeFound").count(), 1);
    QCOMPARE(ours("nodeConfigChanged").count(), 0);
    // The reply must not turn a node found by discovery into a direct one.
    QVERIFY(!(m_controller->nodeInfo(key).flags & NodeInfo::flagDirect));
}

QTEST_GUILESS_MAIN(tst_NodeMessageHandling)
#include "tst_nodemessagehandling.moc"
