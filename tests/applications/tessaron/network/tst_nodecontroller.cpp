/*
 * Drives NodeController with discovery replies, configured addresses, clock ticks, start and stop,
 * and checks its node table, the flags in NodeInfo and the signals it sends. Many tests pass a
 * reply straight in through NodeControllerTestAccess, so they need no simulated controller. The
 * others run a SimulatedController on a loopback address and wait for the lines it prints to learn
 * what reached it. Where time matters, a ManualClock moves only when the test advances it.
 * Loopback must be admitted before any of this, which initTestCase() does, and tests use loopback
 * addresses and serials of their own to keep apart.
 */
#include "nodecontrollertesting.h"
#include "simulatedcontroller.h"

#include "net/networksettings.h"
#include "testports.h"

#include <QThread>
#include <QUdpSocket>
#include <QtTest>

#include <algorithm>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace NodeTesting;

namespace {

// A reply of a controller of type GVJ at the program's own version; rows change what they test.
DiscoveryPairs gvj(const QString &serial, const QString &port)
{
    return DiscoveryPairs{{"type", "GVJ"},    {"port", port},    {"serial", serial}, {"version", "2.7.7"},
                          {"subnet", "24"},   {"dhcp", "yes"},   {"web", "8080/8443"}};
}

QHostAddress local(int last)
{
    return QHostAddress(QStringLiteral("127.0.0.%1").arg(last));
}

// A QSignalSpy records only what is sent after it was made, so this has to be built before the
// first reply goes in.
struct Spies
{
    explicit Spies(NodeController &controller)
        : found(&controller, &NodeController::nodeFound)
        , changed(&controller, &NodeController::nodeConfigChanged)
        , unauthenticated(&controller, &NodeController::nodeUnauthenticated)
    {
    }
    QSignalSpy found;
    QSignalSpy changed;
    QSignalSpy unauthenticated;
};

} // namespace

// QtTest runs initTestCase() first and then the slots in the order they are declared, calling a
// slot once per row of the _data slot named after it. The instance of NodeController is shared by
// the process, so a test that creates it must destroy it again.
class tst_NodeController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void singleton();
    void unknownNode();
    void replyCreatesController();
    void webPorts_data();
    void webPorts();
    void replyLackingNeededKey_data();
    void replyLackingNeededKey();
    void unknownModelIsIgnored();
    void dhcpFollowsReplies();
    void secondInterfaceIsIgnored();
    void wrongFirmwareGetsNoConnection();
    void newMulticastKeyUnauthenticates();
    void offSubnetNode();
    void movedNode();
    void ownAddressText();
    void remoteDevice();
    void repeatedReplyChangesNothing_data();
    void repeatedReplyChangesNothing();
    void offSubnetRule();
    void discoversSimulatedController();
    void otherThreadsAreRefused();
    void requestsEveryTick();
    void silentNodesAreForgotten_data();
    void silentNodesAreForgotten();
    void applicationStartsAndStopsTheController();
    void udpPortsAreNeverShared_data();
    void udpPortsAreNeverShared();
    void directConnections();
    void directConnectionRetries();
};

// The setting holds for the whole process and is never turned off here. Without it the loopback
// interface, on which all these nodes live, would not be served.
void tst_NodeController::initTestCase()
{
    NetworkSettings::setLoopbackAdmitted(true);
}

void tst_NodeController::singleton()
{
    QVERIFY(!NodeController::instance());
    NodeController::createInstance();
    NodeController *first = NodeController::instance();
    QVERIFY(first);
    // A second call keeps the existing instance, so pointers taken earlier stay good.
    NodeController::createInstance();
    QCOMPARE(NodeController::instance(), first);
    NodeController::destroyInstance();
    QVERIFY(!NodeController::instance());
}

// Asking for a node that is not in the table is no error: it yields a default record with type
// 255, no flags and interface index -1. Callers can tell it by the type, as directConnections()
// does after its node is gone.
void tst_NodeController::unknownNode()
{
    NodeController controller;
    const NodeInfo info = controller.nodeInfo(NodeKey(4, QStringLiteral("none")));
    QCOMPARE(int(info.type), 255);
    QCOMPARE(info.flags, 0u);
    QCOMPARE(info.interfaceIndex, -1);
}

void tst_NodeController::replyCreatesController()
{
    NodeController controller;
    Spies spies(controller);
    // The arguments after the pairs are the address and port the reply came from and the interface
    // that heard it. Source port 5555 differs from the announced one, so mixing the two up would
    // show.
    NodeControllerTestAccess::reply(controller, gvj(QStringLiteral("1234"), TestPorts::text(141)), local(41), 5555, loopbackIndex());

    const NodeKey key(4, QStringLiteral("1234"));
    QCOMPARE(spies.found.count(), 1);
    // A node is known by its type and serial together. The name GVJ becomes type 4 in the key.
    QCOMPARE(spies.found.at(0).at(0).value<NodeKey>(), key);
    QCOMPARE(controller.nodeKeys(), QList<NodeKey>{key});

    const NodeInfo info = controller.nodeInfo(key);
    QCOMPARE(int(info.type), 4);
    QCOMPARE(int(info.variant), 0);
    QCOMPARE(info.revision, 1u);
    QCOMPARE(info.httpPort, quint16(8080));
    QCOMPARE(info.httpsPort, quint16(8443));
    QCOMPARE(info.port, TestPorts::port(141)); // the announced port, not where the reply came from
    QCOMPARE(info.interfaceIndex, loopbackIndex());
    // The version text has three parts, and the fourth byte is filled with 0.
    QCOMPARE(info.version, (VersionBytes{2, 7, 7, 0}));
    QCOMPARE(info.replyAddress.ip(), local(41));
    // The prefix length comes from the subnet pair, the address from the source of the reply.
    QCOMPARE(info.replyAddress.prefixLength(), 24);
    // Without an ipv4 pair the node's own address is the one it replied from; ownAddressText()
    // covers the other case.
    QCOMPARE(info.ownAddress.ip(), local(41));
    QVERIFY(info.status.statusFlags & NodeStatus::flagDhcp);
    QVERIFY(!(info.flags & (NodeInfo::flagOffSubnet | NodeInfo::flagWrongFirmware | NodeInfo::flagRemoteDevice)));
    QVERIFY(info.flags & NodeInfo::flagConnecting); // on its way to a TCP connection
    QVERIFY(info.lastSeen > 0);
}

// The value must have exactly two parts, or both ports fall back to 80 and 443: "8080" gives 80
// and not 8080. With two parts each one falls back by itself, so "81/x" gives 81 and 443.
void tst_NodeController::webPorts_data()
{
    QTest::addColumn<QString>("web");
    QTest::addColumn<int>("http");
    QTest::addColumn<int>("https");
    QTest::newRow("both") << "8080/8443" << 8080 << 8443;
    QTest::newRow("one part") << "8080" << 80 << 443;
    QTest::newRow("first not a number") << "abc/8443" << 80 << 8443;
    QTest::newRow("second not a number") << "81/x" << 81 << 443;
    QTest::newRow("three parts") << "1/2/3" << 80 << 443;
    QTest::newRow("absent") << QString() << 80 << 443;
}

void tst_NodeController::webPorts()
{
    QFETCH(QString, web);
    QFETCH(int, http);
    QFETCH(int, https);
    DiscoveryPairs pairs = gvj(QStringLiteral("W1"), TestPorts::text(142));
    // A null string stands for a reply without the pair. The null test matters, since an empty
    // string would be put into the reply as a value.
    if (web.isNull())
        pairs.remove(QStringLiteral("web"));
    else
        pairs.insert(QStringLiteral("web"), web);
    NodeController controller;
    NodeControllerTestAccess::reply(controller, pairs, local(42), 1, loopbackIndex());
    const NodeInfo info = controller.nodeInfo(NodeKey(4, QStringLiteral("W1")));
    QCOMPARE(int(info.httpPort), http);
    QCOMPARE(int(info.httpsPort), https);
}

// Each of these five keys is needed by itself, so a reply that lacks just one must leave no trace.
// The web pair, by contrast, may be absent.
void tst_NodeController::replyLackingNeededKey_data()
{
    QTest::addColumn<QString>("missing");
    for (const char *key : {"type", "port", "serial", "version", "subnet"})
        QTest::newRow(key) << QString::fromLatin1(key);
}

void tst_NodeController::replyLackingNeededKey()
{
    QFETCH(QString, missing);
    DiscoveryPairs pairs = gvj(QStringLiteral("M1"), TestPorts::text(143));
    pairs.remove(missing);
    NodeController controller;
    Spies spies(controller);
    NodeControllerTestAccess::reply(controller, pairs, local(43), 1, loopbackIndex());
    QCOMPARE(spies.found.count(), 0);
    QVERIFY(controller.nodeKeys().isEmpty());
}

// A type name that stands for no discoverable node, the empty one included, is dropped without a
// signal, even though all the other pairs are good.
void tst_NodeController::unknownModelIsIgnored()
{
    NodeController controller;
    Spies spies(controller);
    for (const char *model : {"FYR", "Local", "Unknown", ""}) {
        DiscoveryPairs pairs = gvj(QStringLiteral("U1"), TestPorts::text(143));
        pairs.insert(QStringLiteral("type"), QString::fromLatin1(model));
        NodeControllerTestAccess::reply(controller, pairs, local(43), 1, loopbackIndex());
    }
    QCOMPARE(spies.found.count(), 0);
}

// The flag goes from set to clear once, which is the only change signalled. The last two replies
// leave it clear, one because the key is absent and one because "YES" does not match in case.
void tst_NodeController::dhcpFollowsReplies()
{
    NodeController controller;
    Spies spies(controller);
    const NodeKey key(4, QStringLiteral("D1"));
    DiscoveryPairs pairs = gvj(key.serial, TestPorts::text(144));
    NodeControllerTestAccess::reply(controller, pairs, local(44), 1, loopbackIndex());
    QVERIFY(controller.nodeInfo(key).status.statusFlags & NodeStatus::flagDhcp);

    pairs.insert(QStringLiteral("dhcp"), QStringLiteral("no"));
    NodeControllerTestAccess::reply(controller, pairs, local(44), 1, loopbackIndex());
    QVERIFY(!(controller.nodeInfo(key).status.statusFlags & NodeStatus::flagDhcp));
    QCOMPARE(spies.changed.count(), 1);

    pairs.remove(QStringLiteral("dhcp"));
    NodeControllerTestAccess::reply(controller, pairs, local(44), 1, loopbackIndex());
    QVERIFY(!(controller.nodeInfo(key).status.statusFlags & NodeStatus::flagDhcp));
    QCOMPARE(spies.changed.count(), 1); // an absent key leaves the flag as it is

    pairs.insert(QStringLiteral("dhcp"), QStringLiteral("YES")); // only "yes" means yes
    NodeControllerTestAccess::reply(controller, pairs, local(44), 1, loopbackIndex());
    QCOMPARE(spies.changed.count(), 1);
}

// A node belongs to the interface that first heard it. A reply with the same key from another
// interface is dropped whole.
void tst_NodeController::secondInterfaceIsIgnored()
{
    NodeController controller;
    Spies spies(controller);
    const NodeKey key(4, QStringLiteral("I1"));
    NodeControllerTestAccess::reply(controller, gvj(key.serial, TestPorts::text(145)), local(45), 1, loopbackIndex());
    const NodeInfo before = controller.nodeInfo(key);

    // The port, the version and the source address all differ from the first reply, so taking over
    // any part of this one would be noticed.
    DiscoveryPairs other = gvj(key.serial, TestPorts::text(146));
    other.insert(QStringLiteral("version"), QStringLiteral("2.7.6"));
    NodeControllerTestAccess::reply(controller, other, local(46), 1, 0x7FFFFF00);
    const NodeInfo after = controller.nodeInfo(key);
    QCOMPARE(after.interfaceIndex, loopbackIndex());
    QCOMPARE(after.port, before.port);
    QCOMPARE(after.version, before.version);
    QCOMPARE(spies.changed.count(), 0);
}

// A node with the wrong version still enters the table and is announced; it just gets no
// connection. The flag is worked out again at each reply, so an updated node recovers without
// being forgotten first.
void tst_NodeController::wrongFirmwareGetsNoConnection()
{
    NodeController controller;
    Spies spies(controller);
    const NodeKey key(4, QStringLiteral("F1"));
    DiscoveryPairs pairs = gvj(key.serial, TestPorts::text(147));
    pairs.insert(QStringLiteral("version"), QStringLiteral("2.7.6"));
    NodeControllerTestAccess::reply(controller, pairs, local(47), 1, loopbackIndex());
    QCOMPARE(spies.found.count(), 1);
    NodeInfo info = controller.nodeInfo(key);
    QVERIFY(info.flags & NodeInfo::flagWrongFirmware);
    QVERIFY(!(info.flags & (NodeInfo::flagConnecting | NodeInfo::flagConnected)));

    pairs.insert(QStringLiteral("version"), QStringLiteral("2.7.7"));
    NodeControllerTestAccess::reply(controller, pairs, local(47), 1, loopbackIndex());
    info = controller.nodeInfo(key);
    QVERIFY(!(info.flags & NodeInfo::flagWrongFirmware));
    QVERIFY(info.flags & NodeInfo::flagConnecting); // now it may be talked to
    // Clearing the flag and starting the connection came from one reply and count as one change.
    QCOMPARE(spies.changed.count(), 1);
}

// A different multicast key ends the login: the node is no longer authenticated and
// nodeUnauthenticated is sent, but not nodeConfigChanged. The first key of a new node and the same
// key repeated do neither.
void tst_NodeController::newMulticastKeyUnauthenticates()
{
    NodeController controller;
    Spies spies(controller);
    const NodeKey key(4, QStringLiteral("K1"));
    DiscoveryPairs pairs = gvj(key.serial, TestPorts::text(148));
    pairs.insert(QStringLiteral("multicastKey"), QStringLiteral("1111"));
    NodeControllerTestAccess::reply(controller, pairs, local(48), 1, loopbackIndex());
    NodeControllerTestAccess::reply(controller, pairs, local(48), 1, loopbackIndex());
    QCOMPARE(spies.unauthenticated.count(), 0);
    // Logged in (an Authenticate result of state 4) before the key changes.
    const QByteArray loggedIn = QByteArray::fromHex("93817f5d00000011000a0000" "0200000004");
    // The login has to succeed first, or the final check that the node is not authenticated would
    // hold without the key doing anything.
    QVERIFY(NodeControllerTestAccess::deliver(controller, key, loggedIn));
    QVERIFY(controller.isAuthenticated(key));

    pairs.insert(QStringLiteral("multicastKey"), QStringLiteral("2222"));
    NodeControllerTestAccess::reply(controller, pairs, local(48), 1, loopbackIndex());
    QCOMPARE(spies.unauthenticated.count(), 1);
    QCOMPARE(spies.unauthenticated.at(0).at(0).value<NodeKey>(), key);
    QCOMPARE(spies.changed.count(), 0);
    QVERIFY(!controller.isAuthenticated(key));
}

void tst_NodeController::offSubnetNode()
{
    NodeController controller;
    Spies spies(controller);
    const NodeKey key(4, QStringLiteral("S1"));
    DiscoveryPairs pairs = gvj(key.serial, TestPorts::text(150));
    pairs.insert(QStringLiteral("subnet"), QStringLiteral("30")); // 127.0.0.48/30 leaves 127.0.0.1 out
    NodeControllerTestAccess::reply(controller, pairs, local(50), 1, loopbackIndex());
    NodeInfo info = controller.nodeInfo(key);
    QVERIFY(info.flags & NodeInfo::flagOffSubnet);
    QVERIFY(!(info.flags & NodeInfo::flagConnecting));

    pairs.insert(QStringLiteral("subnet"), QStringLiteral("8"));
    NodeControllerTestAccess::reply(controller, pairs, local(50), 1, loopbackIndex());
    info = controller.nodeInfo(key);
    QVERIFY(!(info.flags & NodeInfo::flagOffSubnet));
    QCOMPARE(info.replyAddress.prefixLength(), 8);
    QCOMPARE(spies.changed.count(), 1);
}

// The same type and serial at another address is the same node moved, not a second one, so its
// record is updated and nodeConfigChanged is sent.
void tst_NodeController::movedNode()
{
    NodeController controller;
    Spies spies(controller);
    const NodeKey key(4, QStringLiteral("A1"));
    NodeControllerTestAccess::reply(controller, gvj(key.serial, TestPorts::text(151)), local(51), 1, loopbackIndex());
    NodeControllerTestAccess::reply(controller, gvj(key.serial, TestPorts::text(151)), local(52), 1, loopbackIndex());
    NodeInfo info = controller.nodeInfo(key);
    QCOMPARE(info.replyAddress.ip(), local(52));
    QCOMPARE(spies.changed.count(), 1);
    // The connection was reset in this update; the next reply opens it again.
    QVERIFY(!(info.flags & NodeInfo::flagConnecting));
    // The address stays the same this time and only the port moves from 151 to 152 in the test's
    // numbering, which is a change of its own.
    NodeControllerTestAccess::reply(controller, gvj(key.serial, TestPorts::text(152)), local(52), 1, loopbackIndex());
    info = controller.nodeInfo(key);
    QCOMPARE(info.port, TestPorts::port(152));
    QCOMPARE(spies.changed.count(), 2);
}

void tst_NodeController::ownAddressText()
{
    NodeController controller;
    Spies spies(controller);
    const NodeKey key(4, QStringLiteral("O1"));
    DiscoveryPairs pairs = gvj(key.serial, TestPorts::text(153));
    pairs.insert(QStringLiteral("ipv4"), QStringLiteral("10.1.2.3"));
    NodeControllerTestAccess::reply(controller, pairs, local(53), 1, loopbackIndex());
    NodeInfo info = controller.nodeInfo(key);
    QCOMPARE(info.ownAddress.ip(), QHostAddress(QStringLiteral("10.1.2.3")));
    QCOMPARE(info.replyAddress.ip(), local(53));

    pairs.insert(QStringLiteral("ipv4"), QStringLiteral("10.1.2.4"));
    NodeControllerTestAccess::reply(controller, pairs, local(53), 1, loopbackIndex());
    QCOMPARE(controller.nodeInfo(key).ownAddress.ip(), QHostAddress(QStringLiteral("10.1.2.4")));
    QCOMPARE(spies.changed.count(), 1);
}

void tst_NodeController::remoteDevice()
{
    NodeController controller;
    Spies spies(controller);
    // The name "YMA 80" becomes type 101, which is handled as a remote device and not as a
    // controller.
    const NodeKey key(101, QStringLiteral("R1"));
    DiscoveryPairs pairs{{"type", "YMA 80"}, {"port", TestPorts::text(154)}, {"serial", "R1"}, {"version", "2.7.0"},
                         {"subnet", "8"},    {"wheel", "3"},    {"web", "8080/8443"}, {"variant", "Tarvo"},
                         {"multicastKey", "99"}};
    NodeControllerTestAccess::reply(controller, pairs, local(54), 1, loopbackIndex());
    NodeInfo info = controller.nodeInfo(key);
    QCOMPARE(spies.found.count(), 1);
    QVERIFY(info.flags & NodeInfo::flagRemoteDevice);
    QVERIFY(!(info.flags & NodeInfo::flagWrongFirmware)); // 2.7.0 is what this device needs
    QVERIFY(!(info.flags & NodeInfo::flagConnecting));    // only controllers are connected
    QCOMPARE(info.wheel, quint16(3));
    // The variant and web pairs were in the reply but are not taken for a remote device, so both
    // values stay 0.
    QCOMPARE(int(info.variant), 0);
    QCOMPARE(info.httpPort, quint16(0));

    // The version has to match exactly: 2.7.1 is newer than the wanted 2.7.0 and is still wrong.
    pairs.insert(QStringLiteral("version"), QStringLiteral("2.7.1"));
    NodeControllerTestAccess::reply(controller, pairs, local(54), 1, loopbackIndex());
    QVERIFY(controller.nodeInfo(key).flags & NodeInfo::flagWrongFirmware);
    pairs.insert(QStringLiteral("version"), QStringLiteral("2.7.0"));
    pairs.insert(QStringLiteral("wheel"), QStringLiteral("4"));
    NodeControllerTestAccess::reply(controller, pairs, local(54), 1, loopbackIndex());
    info = controller.nodeInfo(key);
    QVERIFY(!(info.flags & NodeInfo::flagWrongFirmware));
    QCOMPARE(info.wheel, quint16(4));
    // The first change was the wrong version. The second reply changed both version and wheel, yet
    // signals are counted per reply, which makes 2 and not 3.
    QCOMPARE(spies.changed.count(), 2);
}

// The wheel is held in 16 bits, which cannot take 70000; cut down it is 4464. Comparing the full
// number with the held one would find a change at every reply, which is what the second row guards
// against.
void tst_NodeController::repeatedReplyChangesNothing_data()
{
    QTest::addColumn<DiscoveryPairs>("pairs");
    QTest::addColumn<int>("type");
    QTest::newRow("controller") << gvj(QStringLiteral("N1"), TestPorts::text(155)) << 4;
    QTest::newRow("remote device with a wheel wider than 16 bits")
        << DiscoveryPairs{{"type", "CUW"}, {"port", TestPorts::text(155)}, {"serial", "N1"}, {"version", "2.7.0"},
                          {"subnet", "8"},   {"wheel", "70000"}, {"ipv4", "127.0.0.55"}}
        << 104;
}

void tst_NodeController::repeatedReplyChangesNothing()
{
    QFETCH(DiscoveryPairs, pairs);
    QFETCH(int, type);
    NodeController controller;
    Spies spies(controller);
    // The first reply creates the node and the other two repeat it word for word, so there must be
    // one nodeFound and nothing else.
    for (int i = 0; i < 3; ++i)
        NodeControllerTestAccess::reply(controller, pairs, local(55), 1, loopbackIndex());
    QVERIFY(controller.nodeKeys().contains(NodeKey(quint8(type), QStringLiteral("N1"))));
    QCOMPARE(spies.found.count(), 1);
    QCOMPARE(spies.changed.count(), 0);
    QCOMPARE(spies.unauthenticated.count(), 0);
}

// The rule takes the node's address, its prefix length and the interface that heard it, and asks
// whether the program's address on that interface lies in the node's subnet. An interface that
// does not exist counts as off the subnet.
void tst_NodeController::offSubnetRule()
{
    QVERIFY(!isOffSubnet(local(9), 8, loopbackIndex()));
    QVERIFY(!isOffSubnet(local(9), 24, loopbackIndex()));
    QVERIFY(isOffSubnet(local(9), 30, loopbackIndex()));       // the node's subnet leaves 127.0.0.1 out
    QVERIFY(isOffSubnet(QHostAddress(QStringLiteral("10.0.0.1")), 8, loopbackIndex()));
    QVERIFY(isOffSubnet(local(9), 8, 0x7FFFFF00));             // no such interface
}

// Goes the whole way over real sockets: request, reply, table entry, TCP connection and first
// message. The simulated controller is up before start(), so it can hear the very first request.
void tst_NodeController::discoversSimulatedController()
{
    const QString serial = QStringLiteral("SIM-49");
    const SimulatedController::Pairs pairs{{"type", "Kolvar"},  {"serial", serial}, {"port", TestPorts::text(149)},
                                           {"version", "2.7.7"}, {"subnet", "8"},    {"variant", "Tarvo"},
                                           {"dhcp", "no"}};
    SimulatedController sim;
    QString error;
    QVERIFY2(sim.start({{QStringLiteral("127.0.0.49"), pairs,
                         QJsonObject{{"port", TestPorts::port(149)}, {"nodeType", 4}, {"serial", serial}}}},
                       &error),
             qPrintable(error));

    NodeController controller;
    // This has to come before start(), which opens the sockets on the interfaces the controller is
    // given.
    useLoopbackOnly(controller);
    QSignalSpy found(&controller, &NodeController::nodeFound);
    controller.start();
    QVERIFY(controller.discoveryController().hasInterface(loopbackIndex()));

    const NodeKey key(4, serial);
    // Waits for this key and not merely for a nodeFound, as simulated controllers of other tests
    // on the machine may answer the request too.
    QTRY_VERIFY_WITH_TIMEOUT(controller.nodeKeys().contains(key), 15000);
    NodeInfo info = controller.nodeInfo(key);
    // Here the reply has type Kolvar and variant Tarvo, which gives type 4 again but variant 1,
    // where a plain GVJ gives 0.
    QCOMPARE(int(info.variant), 1);
    QCOMPARE(info.port, TestPorts::port(149));
    QCOMPARE(info.replyAddress.ip(), local(49));
    QVERIFY(!(info.status.statusFlags & NodeStatus::flagDhcp));

    // A controller that can be talked to gets a TCP connection, which asks for its status.
    QVERIFY(sim.waitForLine(QStringLiteral("connected 127.0.0.49")));
    QVERIFY(sim.waitForLine(QStringLiteral("tcp 127.0.0.49 93817f5d0000000c00200000")));
    // The lines show only the simulated side. The controller learns of the connection in its own
    // event loop, hence the waiting check.
    QTRY_VERIFY(controller.nodeInfo(key).flags & NodeInfo::flagConnected);

    controller.stop();
    QVERIFY(!controller.discoveryController().hasInterface(loopbackIndex()));
}

// A call from the wrong thread ends the process, so it is made in a forked child and the parent
// looks at how that child died.
void tst_NodeController::otherThreadsAreRefused()
{
    NodeController controller;
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        // The controller is handed to another thread, and this one calls in. No thread is
        // started: a forked child of a threaded process had better not start one.
        ::close(STDERR_FILENO); // the assertion's line is not this test's output
        QThread other;
        // This changes only the child's copy of the controller. The parent's copy keeps its
        // thread, which is why the last check may call it.
        controller.moveToThread(&other);
        controller.nodeKeys();
        ::_exit(0);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    // Had the call returned, the child would have left through _exit(0) and not by a signal, and
    // this fails. _exit() also keeps the child from running the rest of the tests.
    QVERIFY(WIFSIGNALED(status));
    QCOMPARE(WTERMSIG(status), SIGABRT);
    QVERIFY(controller.nodeKeys().isEmpty()); // its own thread may
}

void tst_NodeController::requestsEveryTick()
{
    // Its node's replies lack a serial and are not taken: only the requests matter here.
    const SimulatedController::Pairs nameless{{"type", "Kolvar"}, {"port", TestPorts::text(157)}, {"version", "2.7.7"},
                                              {"subnet", "8"}};
    SimulatedController sim;
    QString error;
    QVERIFY2(sim.start({{QStringLiteral("127.0.0.57"), nameless, QJsonObject{}}}, &error), qPrintable(error));
    auto clock = std::make_unique<ManualClock>(100000);
    // The controller takes over the clock in the next line, so this reference is the test's only
    // way to it and is good only while the controller lives.
    ManualClock &time = *clock;
    NodeController controller(nullptr, std::move(clock));
    useLoopbackOnly(controller);
    controller.start();
    // Other tests' simulated controllers hear their own requests too: only ours count.
    const QString ours =
        QStringLiteral("request 127.0.0.1 %1 ").arg(controller.discoveryController().socketAddress(loopbackIndex()).port);
    // The text ends in a space after the port, so that a request from port 4000 is not mistaken
    // for one from port 40001.
    QVERIFY(sim.waitForLine(ours)); // the first one as discovery starts

    // Each request is taken as it comes, so a request too many would be taken by the next
    // wait and leave that one waiting in vain for its own.
    for (int i = 0; i < 3; ++i) {
        // One millisecond short of the interval nothing may be sent; the next millisecond
        // completes 2500 and brings the tick.
        time.advance(2499);
        time.advance(1);
        QVERIFY(sim.waitForLine(ours));
    }
    // Stops the controller one millisecond before its next tick. The 10000 ms that follow would
    // have room for four more.
    time.advance(2499);
    controller.stop();
    time.advance(10000); // stopped: no ticks
    // A command answered after the datagrams were sent: what came before it has been printed.
    sim.setPairs(0, nameless);
    QVERIFY(sim.waitForLine(QStringLiteral("ok")));
    // One request at the start and one for each of the three ticks. A fifth would be one sent too
    // early or after the stop.
    QCOMPARE(sim.lines().filter(ours).size(), 4);
}

void tst_NodeController::silentNodesAreForgotten_data()
{
    QTest::addColumn<uint64_t>("replyAfter"); // when the first reply is taken, after the start
    QTest::addColumn<uint64_t>("silentUntil"); // when the last tick is, after the start
    QTest::addColumn<bool>("forgotten");
    // The reply to the request at the start is taken at once or 2499 ms later; the ticks come
    // every 2500 ms.
    QTest::newRow("silent for exactly 10000 ms") << uint64_t(2500) << uint64_t(12500) << false;
    // Both rows end with the tick at 12500: 12500 - 2499 is 10001, just over the limit, while
    // 12500 - 2500 is exactly 10000 and still allowed.
    QTest::newRow("silent for 10001 ms") << uint64_t(2499) << uint64_t(12500) << true;
}

// Controls when the first reply counts by moving the clock before the event loop gets to read it.
// After that the node falls silent and the ticks decide when it goes.
void tst_NodeController::silentNodesAreForgotten()
{
    QFETCH(uint64_t, replyAfter);
    QFETCH(uint64_t, silentUntil);
    QFETCH(bool, forgotten);
    const QString serial = QStringLiteral("SIM-56");
    const SimulatedController::Pairs pairs{{"type", "Kolvar"}, {"serial", serial}, {"port", TestPorts::text(156)},
                                           {"version", "2.7.7"}, {"subnet", "8"}};
    SimulatedController sim;
    QString error;
    QVERIFY2(sim.start({{QStringLiteral("127.0.0.56"), pairs, QJsonObject{}}}, &error), qPrintable(error));

    auto clock = std::make_unique<ManualClock>(100000);
    ManualClock &time = *clock;
    NodeController controller(nullptr, std::move(clock));
    useLoopbackOnly(controller);
    QSignalSpy lost(&controller, &NodeController::nodeLost);
    const NodeKey key(4, serial);
    // Simulated controllers of tests running beside this one answer too: only this node counts.
    auto lostHere = [&] {
        int count = 0;
        for (const QList<QVariant> &arguments : lost)
            count += arguments.at(0).value<NodeKey>() == key ? 1 : 0;
        return count;
    };
    controller.start();
    if (replyAfter < 2500) {
        // No events are handled between start() and this line, so the reply is read later, in the
        // waiting check, and is stamped with the advanced time.
        time.advance(replyAfter); // before the reply to the start's request is read
    } else {
        time.advance(2500); // both replies, to the start's and the tick's request, are read now
    }
    QTRY_VERIFY_WITH_TIMEOUT(controller.nodeKeys().contains(key), 10000);
    // Confirms the moment the silence is counted from: 102499 or 102500 on the manual clock. The
    // rows mean nothing if this is off.
    QCOMPARE(controller.nodeInfo(key).lastSeen, 100000 + replyAfter);

    // From now on the node's replies lack its serial, so they do not count.
    sim.setPairs(0, {{"type", "Kolvar"}, {"port", TestPorts::text(156)}, {"version", "2.7.7"}, {"subnet", "8"}});
    // The answer shows that the new pairs are in force before the clock moves on and ticks send
    // further requests.
    QVERIFY(sim.waitForLine(QStringLiteral("ok")));
    // Advances by what is left to 12500 after the first step, which is 10001 or 10000 ms. The
    // ticks run within advance(), so the result can be checked at once.
    time.advance(silentUntil - (replyAfter < 2500 ? replyAfter : 2500));
    QCOMPARE(lostHere(), forgotten ? 1 : 0);
    QCOMPARE(controller.nodeKeys().contains(key), !forgotten);

    // The next tick forgets it in any case.
    time.advance(2500);
    // This tick is at 15000, more than 10000 ms after either reply. In the row where the node was
    // already gone the count must stay 1, so a loss is signalled once.
    QCOMPARE(lostHere(), 1);
    QVERIFY(!controller.nodeKeys().contains(key));
}

namespace {

// Stands in for the application object: it creates and starts the controller as it starts and
// stops and destroys it as it ends.
class ApplicationStandIn
{
public:
    ApplicationStandIn()
    {
        NodeController::createInstance();
        // Limited to loopback between creation and start, so that start() opens nothing on the
        // machine's other interfaces.
        useLoopbackOnly(*NodeController::instance());
        NodeController::instance()->start();
    }
    ~ApplicationStandIn()
    {
        // Stopped while the instance still exists; after destroyInstance() there is nothing left
        // to call.
        NodeController::instance()->stop();
        NodeController::destroyInstance();
    }
};

} // namespace

// Checks that the UDP port is held exactly as long as the application stands: another socket
// cannot bind it inside the block and can after it.
void tst_NodeController::applicationStartsAndStopsTheController()
{
    // Declared outside the block because the port is tried again once the controller is gone.
    uint16_t port = 0;
    {
        ApplicationStandIn application;
        QVERIFY(NodeController::instance());
        port = NodeControllerTestAccess::udpPort(*NodeController::instance(), loopbackIndex());
        QVERIFY(port >= NodeController::firstUdpPort && port <= NodeController::lastUdpPort);
        QVERIFY(NodeController::instance()->discoveryController().hasInterface(loopbackIndex()));
        // The port is its own.
        QUdpSocket other;
        QVERIFY(!other.bind(QHostAddress::LocalHost, port, QAbstractSocket::DontShareAddress));
    }
    QVERIFY(!NodeController::instance());
    QUdpSocket after;
    // Succeeds only if stopping and destroying really closed the socket.
    QVERIFY(after.bind(QHostAddress::LocalHost, port, QAbstractSocket::DontShareAddress));
}

void tst_NodeController::udpPortsAreNeverShared_data()
{
    QTest::addColumn<QString>("holderAddress");
    QTest::addColumn<bool>("holderShares");
    QTest::newRow("exclusive, loopback address") << QStringLiteral("127.0.0.1") << false;
    QTest::newRow("shared, loopback address") << QStringLiteral("127.0.0.1") << true;
    QTest::newRow("shared, every address") << QStringLiteral("0.0.0.0") << true;
    QTest::newRow("shared, another loopback address") << QStringLiteral("127.0.0.91") << true;
}

// Another program's socket on a port, even one that allows sharing, and the socket the program
// has on another interface (played by a second controller's) keep their ports to themselves.
void tst_NodeController::udpPortsAreNeverShared()
{
    QFETCH(QString, holderAddress);
    QFETCH(bool, holderShares);
    QUdpSocket holder;
    uint16_t held = 0;
    // Takes the first free port of the controller's range and stops there, as held is then no
    // longer 0. If the whole range is in use, held stays 0 and the check below fails.
    for (uint16_t port = NodeController::firstUdpPort; port <= NodeController::lastUdpPort && !held; ++port) {
        if (holder.bind(QHostAddress(holderAddress), port,
                        holderShares ? QAbstractSocket::ShareAddress : QAbstractSocket::DontShareAddress))
            held = port;
    }
    QVERIFY(held != 0);

    // Both controllers run at the same time and each must find a port in the range that neither
    // the holder nor the other one has.
    NodeController first;
    useLoopbackOnly(first);
    first.start();
    NodeController second;
    useLoopbackOnly(second);
    second.start();
    const uint16_t firstPort = NodeControllerTestAccess::udpPort(first, loopbackIndex());
    const uint16_t secondPort = NodeControllerTestAccess::udpPort(second, loopbackIndex());
    QVERIFY(firstPort >= NodeController::firstUdpPort && firstPort <= NodeController::lastUdpPort);
    QVERIFY(secondPort >= NodeController::firstUdpPort && secondPort <= NodeController::lastUdpPort);
    QVERIFY(firstPort != held);
    QVERIFY(secondPort != held);
    QVERIFY(firstPort != secondPort);
    second.stop();
    first.stop();
}

// Follows one configured address from being set, through the connection and the table, to being
// dropped. The controller is never started and the simulated one has no discovery pairs, so the
// node can only come from the direct connection.
void tst_NodeController::directConnections()
{
    const NodeKey key(4, QStringLiteral("DC-73"));
    SimulatedController sim;
    QString error;
    // Its prefix leaves the program's address out of its subnet: a configured node is never off it.
    QVERIFY2(sim.start({{QStringLiteral("127.0.0.73"), {},
                         QJsonObject{{"port", TestPorts::port(173)}, {"nodeType", 4}, {"serial", key.serial}, {"http", 8081},
                                     {"https", 8444}, {"prefix", 30}}}},
                       &error),
             qPrintable(error));
    NodeController controller(nullptr, std::make_unique<ManualClock>(100000));
    QSignalSpy found(&controller, &NodeController::nodeFound);
    QSignalSpy lost(&controller, &NodeController::nodeLost);
    // 127.0.0.76 and 127.0.0.76:38008 name one address; the others are no addresses.
    const QSet<QString> addresses{QStringLiteral("127.0.0.73:") + TestPorts::text(173), QStringLiteral("127.0.0.76"),
                                  QStringLiteral("127.0.0.76:38008"), QStringLiteral("127.0.0.74:abc"),
                                  QStringLiteral("127.0.0.75:1:2")};
    controller.setDirectConnections(addresses);
    QCOMPARE(NodeControllerTestAccess::directCount(controller), 2);
    // Naming the address twice must not lead to a second attempt.
    QCOMPARE(NodeControllerTestAccess::directTries(controller, QStringLiteral("127.0.0.76"), 38008), 1);

    // Its answer to the node information request puts it in the table, and its status is asked.
    QVERIFY(found.wait(15000));
    QCOMPARE(found.first().first().value<NodeKey>(), key);
    QVERIFY(!(controller.nodeInfo(key).flags & NodeInfo::flagOffSubnet));
    QVERIFY(sim.waitForLine(QStringLiteral("tcp 127.0.0.73 93817f5d0000000c000b0000")));
    QVERIFY(sim.waitForLine(QStringLiteral("tcp 127.0.0.73 93817f5d0000000c00200000")));
    const NodeInfo info = controller.nodeInfo(key);
    QVERIFY(info.flags & NodeInfo::flagDirect);
    QVERIFY(info.flags & NodeInfo::flagConnected);
    QCOMPARE(info.host, QStringLiteral("127.0.0.73"));
    QCOMPARE(info.replyAddress.ip(), QHostAddress(QStringLiteral("127.0.0.73")));
    QCOMPARE(info.port, TestPorts::port(173));
    QCOMPARE(info.httpPort, quint16(8081));
    QCOMPARE(info.httpsPort, quint16(8444));
    // The interface is found from the connection here, as no discovery reply told which one heard
    // the node.
    QCOMPARE(info.interfaceIndex, loopbackIndex());

    // The same set again changes nothing.
    controller.setDirectConnections(addresses);
    // Neither a new nodeFound nor a second connection: addresses already in use are left as they
    // are.
    QCOMPARE(found.count(), 1);
    QCOMPARE(sim.count(QStringLiteral("connected 127.0.0.73")), 1);

    // Dropped while in the table: out of it at once, the connection closed.
    controller.setDirectConnections({});
    QCOMPARE(NodeControllerTestAccess::directCount(controller), 0);
    // Sent within setDirectConnections() itself, as no events are handled in between.
    QCOMPARE(lost.count(), 1);
    QCOMPARE(lost.first().first().value<NodeKey>(), key);
    QVERIFY(!controller.nodeKeys().contains(key));
    QVERIFY(sim.waitForLine(QStringLiteral("closed 127.0.0.73")));
    // Runs deletions put off with deleteLater() now, so the lookup below sees what is left after
    // them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(controller.nodeInfo(key).type, NodeTypes::noNodeType);
}

// The simulated controller is set to refuse, so every attempt ends in a closed connection and
// counts as a failure.
void tst_NodeController::directConnectionRetries()
{
    const QString host = QStringLiteral("127.0.0.77");
    const uint16_t port = TestPorts::port(177);
    SimulatedController sim;
    QString error;
    QVERIFY2(sim.start({{host, {}, QJsonObject{{"port", port}, {"refuse", true}}}}, &error), qPrintable(error));
    auto clock = std::make_unique<ManualClock>(100000);
    ManualClock &time = *clock;
    NodeController controller(nullptr, std::move(clock));
    useLoopbackOnly(controller);
    // Retries are made by the ticks, so unlike directConnections() this test has to start the
    // controller.
    controller.start();
    controller.setDirectConnections({host + QStringLiteral(":") + TestPorts::text(177)});

    // Each failed attempt waits a minute longer than the one before, five minutes at most.
    for (int tries = 1; tries <= 6; ++tries) {
        QVERIFY(sim.waitForLine(QStringLiteral("closed ") + host));
        // The closed line comes from the other side, perhaps before the controller has noticed.
        // Advancing the clock earlier would move the failure to a later time and stretch the wait.
        QTRY_VERIFY(!(NodeControllerTestAccess::directInfo(controller, host, port).flags
                      & (NodeInfo::flagConnecting | NodeInfo::flagConnected)));
        QCOMPARE(NodeControllerTestAccess::directTries(controller, host, port), tries);
        // The wait is 60000 ms times the number of tries, capped at 5: after the sixth failure it
        // is 300000 again and not 360000.
        time.advance(uint64_t(std::min(tries, 5)) * 60000);
        // At exactly the end of the wait there is no new attempt yet. It comes with the next tick,
        // 2500 ms later, so the wait has to be exceeded.
        QCOMPARE(NodeControllerTestAccess::directTries(controller, host, port), tries);
        time.advance(NodeController::tickInterval);
        QCOMPARE(NodeControllerTestAccess::directTries(controller, host, port), tries + 1);
        QCOMPARE(sim.count(QStringLiteral("connected ") + host) <= tries, true);
    }
    QVERIFY(sim.waitForLine(QStringLiteral("closed ") + host));
    // Six attempts were awaited in the loop, and its last round began the seventh.
    QCOMPARE(sim.count(QStringLiteral("connected ") + host), 7);
}

// Runs the tests on a QCoreApplication, which gives them the event loop they need without a
// display.
QTEST_GUILESS_MAIN(tst_NodeController)
#include "tst_nodecontroller.moc"
