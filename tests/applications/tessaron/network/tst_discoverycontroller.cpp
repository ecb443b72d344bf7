#include "network/discoverycontroller.h"
#include "simulatedcontroller.h"

#include "net/networksettings.h"
#include "testports.h"

#include <QtTest>

#include <QUdpSocket>

#include <algorithm>
#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace {

int loopbackIndex()
{
    return static_cast<int>(if_nametoindex("lo"));
}

QByteArray reply(const QByteArray &text, int kind = 2)
{
    QByteArray datagram;
    datagram.append(char(1)).append(char(kind)).append(char(0)).append(char(0)).append(text).append(char(0));
    const int length = datagram.size() + 1;
    datagram[2] = char(length >> 8);
    datagram[3] = char(length & 0xFF);
    unsigned sum = 0;
    for (char c : datagram)
        sum += uint8_t(c);
    return datagram.append(char((256 - sum % 256) % 256));
}

// The datagram with one byte changed and the checksum made good again.
QByteArray withChecksum(QByteArray datagram, int at, char value)
{
    datagram[at] = value;
    datagram.chop(1);
    unsigned sum = 0;
    for (char c : datagram)
        sum += uint8_t(c);
    return datagram.append(char((256 - sum % 256) % 256));
}

struct Reply
{
    DiscoveryPairs pairs;
    QHostAddress source;
    quint16 sourcePort = 0;
    int interfaceIndex = -1;
};

} // namespace

class tst_DiscoveryController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void protocolPortByDefault();
    void request();
    void replyValidity_data();
    void replyValidity();
    void replyText_data();
    void replyText();
    void replyFromSimulatedController();
    void hostileDatagramsAreSkipped_data();
    void hostileDatagramsAreSkipped();
    void socketSetUp();
    void addingAnInterfaceTwiceKeepsOneSocket();
    void requestRepeatsFromTheSameSocket();
    void removedInterfaceHearsNothing();
    void interfaceWithoutAdapter();
    void callbackMayStopDiscovery();
    void callbackMayRestartDiscovery();
};

void tst_DiscoveryController::initTestCase()
{
    NetworkSettings::setLoopbackAdmitted(true);
}

// Requests go to the protocol's port unless the process gives its own, as the tests do so that
// only their own simulated controllers hear them.
void tst_DiscoveryController::protocolPortByDefault()
{
    QCOMPARE(Discovery::port(), quint16(38007));
    Discovery::setPort(TestPorts::discoveryPort());
    QCOMPARE(Discovery::port(), TestPorts::discoveryPort());
    QVERIFY(TestPorts::discoveryPort() != Discovery::defaultPort);
}

void tst_DiscoveryController::request()
{
    QCOMPARE(discoveryRequest(), QByteArray::fromHex("0101000600F8"));
    QVERIFY(isValidDiscoveryReply(6, discoveryRequest().constData())); // the same checksum rule
}

void tst_DiscoveryController::replyValidity_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<int>("received");
    QTest::addColumn<bool>("valid");

    // Each row breaks exactly one rule; every other one holds, the checksum included.
    const QByteArray good = reply("(type=GVJ)");
    QTest::newRow("good") << good << good.size() << true;
    QTest::newRow("first byte not 1") << withChecksum(good, 0, 2) << good.size() << false;
    QByteArray badSum = good;
    badSum[5] = char(badSum[5] + 1);
    QTest::newRow("checksum") << badSum << badSum.size() << false;
    // 1 + 0xFB + 0 + 4 is 256: only the size is wrong.
    QTest::newRow("four bytes whose length fits") << QByteArray::fromHex("01FB0004") << 4 << false;
    QTest::newRow("length field beyond the data")
        << withChecksum(good, 3, char(good.size() + 1)) << good.size() << false;
    QTest::newRow("length field at the data's end") << good << good.size() << true;
    QTest::newRow("length below what arrived")
        << QByteArray::fromHex("0102000500F8") << 6 << true;
    QTest::newRow("the request: kind is not this rule's") << discoveryRequest() << 6 << true;
    QTest::newRow("nothing") << QByteArray() << 0 << false;
}

void tst_DiscoveryController::replyValidity()
{
    QFETCH(QByteArray, datagram);
    QFETCH(int, received);
    QFETCH(bool, valid);
    QCOMPARE(isValidDiscoveryReply(received, datagram.constData()), valid);
}

void tst_DiscoveryController::replyText_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<DiscoveryPairs>("pairs");

    QTest::newRow("pairs") << QByteArray("(type=GVJ),(port=38008),(serial=1234)")
                           << DiscoveryPairs{{"type", "GVJ"}, {"port", "38008"}, {"serial", "1234"}};
    QTest::newRow("first value of a repeated key counts")
        << QByteArray("(serial=A),(serial=B)") << DiscoveryPairs{{"serial", "A"}};
    QTest::newRow("value holding =") << QByteArray("(a=b=c)") << DiscoveryPairs{{"a", "b=c"}};
    QTest::newRow("case kept") << QByteArray("(Type=gvj)") << DiscoveryPairs{{"Type", "gvj"}};
    QTest::newRow("text ends at zero byte") << QByteArray("(a=1)\0(b=2)", 11) << DiscoveryPairs{{"a", "1"}};
    QTest::newRow("pairs need commas between them") << QByteArray("(a=1)(b=2)") << DiscoveryPairs{{"a", "1"}};
    QTest::newRow("empty value") << QByteArray("(dhcp=)") << DiscoveryPairs{{"dhcp", ""}};
    QTest::newRow("garbage") << QByteArray("no pairs here") << DiscoveryPairs();
    QTest::newRow("utf-8") << QByteArray("(name=caf\xC3\xA9)") << DiscoveryPairs{{"name", QString::fromUtf8("caf\xC3\xA9")}};
}

void tst_DiscoveryController::replyText()
{
    QFETCH(QByteArray, text);
    QFETCH(DiscoveryPairs, pairs);
    const QByteArray datagram = reply(text);
    QCOMPARE(parseDiscoveryReply(datagram.size(), datagram.constData()), pairs);
    // A text without its zero byte runs to the end of what arrived.
    const QByteArray unterminated = QByteArray("\x01\x02\x00\x00", 4) + text;
    if (!text.contains('\0'))
        QCOMPARE(parseDiscoveryReply(unterminated.size(), unterminated.constData()), pairs);
}

void tst_DiscoveryController::replyFromSimulatedController()
{
    const SimulatedController::Pairs pairs{{"type", "GVJ"},     {"port", TestPorts::text(131)}, {"serial", "DC-31"},
                                           {"version", "2.7.7"}, {"subnet", "8"},   {"web", "8080/8443"}};
    SimulatedController sim;
    QString error;
    QVERIFY2(sim.start({{QStringLiteral("127.0.0.31"), pairs, {}}}, &error), qPrintable(error));

    QList<Reply> replies;
    DiscoveryController discovery;
    QVERIFY(discovery.addInterface(loopbackIndex(), QHostAddress(QHostAddress::LocalHost)));
    const SocketAddress local = discovery.socketAddress(loopbackIndex());
    QCOMPARE(local.address, 0x7F000001u);

    discovery.start([&replies](const DiscoveryPairs &p, const QHostAddress &source, quint16 port, int index) {
        replies.append(Reply{p, source, port, index});
    });

    // The simulated controller checked the request and saw it come from our socket.
    QString line;
    const QString expected = QStringLiteral("request 127.0.0.1 %1 0101000600f8").arg(local.port);
    QVERIFY(sim.waitForLine(expected, &line));

    // Other simulated controllers on this machine may answer too, even from the same address:
    // only this one's serial counts.
    auto isOurs = [](const Reply &r) {
        return r.source == QHostAddress(QStringLiteral("127.0.0.31"))
            && r.pairs.value(QStringLiteral("serial")) == QLatin1String("DC-31");
    };
    QTRY_VERIFY_WITH_TIMEOUT(std::any_of(replies.cbegin(), replies.cend(), isOurs), 10000);
    for (const Reply &r : replies) {
        if (!isOurs(r))
            continue;
        DiscoveryPairs expectedPairs;
        for (const auto &pair : pairs)
            expectedPairs.insert(pair.first, pair.second);
        QCOMPARE(r.pairs, expectedPairs);
        QCOMPARE(r.interfaceIndex, loopbackIndex());
    }
}

void tst_DiscoveryController::hostileDatagramsAreSkipped_data()
{
    QTest::addColumn<QByteArray>("datagram");
    // Each breaks exactly one rule of the receiving path, so no other guard hides it.
    const QByteArray good = reply("(type=GVJ),(serial=bad)");
    QTest::newRow("kind 1 with a valid checksum") << reply("(type=GVJ),(serial=bad)", 1);
    QTest::newRow("first byte not 1") << withChecksum(good, 0, 2);
    QTest::newRow("four bytes whose length fits") << QByteArray::fromHex("01FB0004");
    QTest::newRow("length field beyond the data") << withChecksum(good, 3, char(good.size() + 1));
    QByteArray badSum = good;
    badSum[6] = char(badSum[6] + 1);
    QTest::newRow("checksum") << badSum;
}

void tst_DiscoveryController::hostileDatagramsAreSkipped()
{
    QFETCH(QByteArray, datagram);
    QList<Reply> replies;
    DiscoveryController discovery;
    QVERIFY(discovery.addInterface(loopbackIndex(), QHostAddress(QHostAddress::LocalHost)));
    discovery.start([&replies](const DiscoveryPairs &p, const QHostAddress &source, quint16 port, int index) {
        replies.append(Reply{p, source, port, index});
    });
    const SocketAddress target = discovery.socketAddress(loopbackIndex());
    QUdpSocket sender;
    QVERIFY(sender.bind(QHostAddress(QStringLiteral("127.0.0.37")), 0));
    QCOMPARE(sender.writeDatagram(datagram, QHostAddress(target.address), target.port), qint64(datagram.size()));
    // A good reply behind it: once that is heard, the hostile one was read before it.
    const QByteArray marker = reply("(type=GVJ),(serial=good)");
    QCOMPARE(sender.writeDatagram(marker, QHostAddress(target.address), target.port), qint64(marker.size()));
    // Simulated controllers elsewhere on this machine may answer the start's request, from any
    // loopback address: only this test's two serials count.
    auto fromSender = [&replies] {
        QStringList serials;
        for (const Reply &r : replies) {
            const QString serial = r.pairs.value(QStringLiteral("serial"));
            if (r.source == QHostAddress(QStringLiteral("127.0.0.37"))
                && (serial == QLatin1String("good") || serial == QLatin1String("bad")))
                serials.append(serial);
        }
        return serials;
    };
    QTRY_VERIFY_WITH_TIMEOUT(!fromSender().isEmpty(), 10000);
    QCOMPARE(fromSender(), QStringList{QStringLiteral("good")});
}

void tst_DiscoveryController::socketSetUp()
{
    DiscoveryController discovery;
    QVERIFY(discovery.addInterface(loopbackIndex(), QHostAddress(QHostAddress::LocalHost)));
    const int fd = discovery.socketHandle(loopbackIndex());
    QVERIFY(fd >= 0);
    // Bound to the interface's address on a free port the system picked.
    sockaddr_in bound{};
    socklen_t length = sizeof bound;
    QCOMPARE(::getsockname(fd, reinterpret_cast<sockaddr *>(&bound), &length), 0);
    QCOMPARE(ntohl(bound.sin_addr.s_addr), 0x7F000001u);
    QVERIFY(ntohs(bound.sin_port) != 0);
    QCOMPARE(ntohs(bound.sin_port), discovery.socketAddress(loopbackIndex()).port);

    auto option = [fd](int level, int name) {
        int value = -1;
        socklen_t size = sizeof value;
        return ::getsockopt(fd, level, name, &value, &size) == 0 ? value : -1;
    };
    QCOMPARE(option(IPPROTO_IP, IP_MULTICAST_LOOP), 1);
    QCOMPARE(option(IPPROTO_IP, IP_MULTICAST_TTL), 16);
    in_addr sendingInterface{};
    socklen_t size = sizeof sendingInterface;
    QCOMPARE(::getsockopt(fd, IPPROTO_IP, IP_MULTICAST_IF, &sendingInterface, &size), 0);
    QCOMPARE(ntohl(sendingInterface.s_addr), 0x7F000001u);
}

void tst_DiscoveryController::addingAnInterfaceTwiceKeepsOneSocket()
{
    SimulatedController sim;
    QString error;
    QVERIFY2(sim.start({{QStringLiteral("127.0.0.36"), {{"type", "GVJ"}}, {}}}, &error), qPrintable(error));

    DiscoveryController discovery;
    QVERIFY(discovery.addInterface(loopbackIndex(), QHostAddress(QHostAddress::LocalHost)));
    const quint16 firstPort = discovery.socketAddress(loopbackIndex()).port;
    QVERIFY(discovery.addInterface(loopbackIndex(), QHostAddress(QHostAddress::LocalHost)));
    const quint16 secondPort = discovery.socketAddress(loopbackIndex()).port;
    QVERIFY(discovery.hasInterface(loopbackIndex()));

    // The first socket was closed: its port is free again (unless the second one got it).
    if (firstPort != secondPort) {
        QUdpSocket probe;
        QVERIFY(probe.bind(QHostAddress(QHostAddress::LocalHost), firstPort));
    }
    // One request goes out, from the second socket.
    discovery.start(nullptr);
    QVERIFY(sim.waitForLine(QStringLiteral("request 127.0.0.1 %1 ").arg(secondPort)));
    sim.setPairs(0, {{"type", "GVJ"}});
    QVERIFY(sim.waitForLine(QStringLiteral("ok")));
    // Other tests' simulated controllers hear their own requests too: only ours count.
    QCOMPARE(sim.lines().filter(QRegularExpression(QStringLiteral("^request 127\\.0\\.0\\.1 (%1|%2) ")
                                                       .arg(firstPort)
                                                       .arg(secondPort)))
                 .size(),
             1);
}

void tst_DiscoveryController::requestRepeatsFromTheSameSocket()
{
    SimulatedController sim;
    QString error;
    QVERIFY2(sim.start({{QStringLiteral("127.0.0.32"), {{"type", "GVJ"}}, {}}}, &error), qPrintable(error));

    DiscoveryController discovery;
    QVERIFY(discovery.addInterface(loopbackIndex(), QHostAddress(QHostAddress::LocalHost)));
    const QString expected =
        QStringLiteral("request 127.0.0.1 %1 0101000600f8").arg(discovery.socketAddress(loopbackIndex()).port);
    discovery.start(nullptr);
    QVERIFY(sim.waitForLine(expected));
    discovery.sendRequest();
    QVERIFY(sim.waitForLine(expected));
}

void tst_DiscoveryController::removedInterfaceHearsNothing()
{
    DiscoveryController discovery;
    QVERIFY(discovery.addInterface(loopbackIndex(), QHostAddress(QHostAddress::LocalHost)));
    QVERIFY(discovery.hasInterface(loopbackIndex()));
    discovery.removeInterface(loopbackIndex());
    QVERIFY(!discovery.hasInterface(loopbackIndex()));
    QCOMPARE(discovery.socketAddress(loopbackIndex()), SocketAddress());
    discovery.removeInterface(loopbackIndex()); // nothing left to remove
    discovery.sendRequest(); // no socket: sends nothing, fails nothing

    // Adding it again opens a new socket.
    QVERIFY(discovery.addInterface(loopbackIndex(), QHostAddress(QHostAddress::LocalHost)));
    QVERIFY(discovery.socketAddress(loopbackIndex()).port != 0);
    discovery.stop();
    QVERIFY(!discovery.hasInterface(loopbackIndex()));
}

void tst_DiscoveryController::interfaceWithoutAdapter()
{
    DiscoveryController discovery;
    QVERIFY(!discovery.addInterface(0x7FFFFFF0, QHostAddress(QHostAddress::LocalHost)));
    QVERIFY(!discovery.hasInterface(0x7FFFFFF0));
    QVERIFY(!discovery.addInterface(loopbackIndex(), QHostAddress(QStringLiteral("::1"))));
}

void tst_DiscoveryController::callbackMayStopDiscovery()
{
    SimulatedController sim;
    QString error;
    const SimulatedController::Pairs pairs{{"type", "GVJ"}, {"serial", "DC-33"}};
    QVERIFY2(sim.start({{QStringLiteral("127.0.0.33"), pairs, {}}, {QStringLiteral("127.0.0.34"), pairs, {}}},
                       &error),
             qPrintable(error));

    DiscoveryController discovery;
    QVERIFY(discovery.addInterface(loopbackIndex(), QHostAddress(QHostAddress::LocalHost)));
    int calls = 0;
    discovery.start([&](const DiscoveryPairs &, const QHostAddress &, quint16, int) {
        ++calls;
        discovery.stop();
    });
    QTRY_COMPARE_WITH_TIMEOUT(calls, 1, 10000);
    QVERIFY(!discovery.hasInterface(loopbackIndex()));
    // Both replies sent; loopback hands a datagram over within the send, so the second lies
    // unread, or refused, once the events queued by then are handled.
    QVERIFY(sim.waitForLine(QStringLiteral("answered 127.0.0.1 ")));
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    QCOMPARE(calls, 1);
}

void tst_DiscoveryController::callbackMayRestartDiscovery()
{
    SimulatedController sim;
    QString error;
    QVERIFY2(sim.start({{QStringLiteral("127.0.0.35"), {{"type", "GVJ"}, {"serial", "DC-35"}}, {}}}, &error),
             qPrintable(error));

    DiscoveryController discovery;
    QVERIFY(discovery.addInterface(loopbackIndex(), QHostAddress(QHostAddress::LocalHost)));
    int calls = 0;
    DiscoveryController::ReplyCallback callback = [&](const DiscoveryPairs &, const QHostAddress &, quint16, int) {
        // The new socket is likely to get the descriptor the old one had.
        if (++calls == 1) {
            discovery.stop();
            QVERIFY(discovery.addInterface(loopbackIndex(), QHostAddress(QHostAddress::LocalHost)));
            discovery.start(callback);
        }
    };
    discovery.start(callback);
    QTRY_VERIFY_WITH_TIMEOUT(calls >= 1, 10000);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The new socket goes on hearing replies once the old one's leftovers are gone.
    const int before = calls;
    discovery.sendRequest();
    QTRY_VERIFY_WITH_TIMEOUT(calls > before, 10000);
}

// Qt's plain Unix event dispatcher allows one read notifier per descriptor, where the glib one
// tolerates several and would hide a notifier left on a descriptor that changed hands.
int main(int argc, char *argv[])
{
    qputenv("QT_NO_GLIB", "1");
    QCoreApplication app(argc, argv);
    tst_DiscoveryController test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_discoverycontroller.moc"
