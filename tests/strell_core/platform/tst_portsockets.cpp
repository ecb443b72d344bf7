// The process's sockets on one local port, shut down so that whoever polls them wakes: the
// listener and its accepted connections, and nothing on another port or of another kind.
#include "platform/portsockets.h"

#include "loopbackconnect.h"

#include <QtTest>

#include <algorithm>
#include <cstring>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A raw socket on 127.0.0.1, as civetweb makes them: bound, and listening when asked.
int boundSocket(int type, quint16 port, bool listen)
{
    const int fd = ::socket(AF_INET, type, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0
        || (listen && ::listen(fd, 4) != 0)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

quint16 portOf(int fd)
{
    sockaddr_in address{};
    socklen_t size = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &size);
    return ntohs(address.sin_port);
}

// Whether a poll for input on fd returns at once, as it does for a socket shut down.
bool wakesAtOnce(int fd)
{
    pollfd entry{fd, POLLIN, 0};
    return ::poll(&entry, 1, 0) == 1 && (entry.revents & (POLLIN | POLLHUP)) != 0;
}

// A listed connection of the peer address:port, IPv4 or IPv6 as address reads.
Platform::PortSockets::Connection peer(const char *address, quint16 port)
{
    Platform::PortSockets::Connection connection;
    if (std::strchr(address, ':')) {
        auto &six = reinterpret_cast<sockaddr_in6 &>(connection.peer);
        six.sin6_family = AF_INET6;
        six.sin6_port = htons(port);
        ::inet_pton(AF_INET6, address, &six.sin6_addr);
        connection.peerSize = sizeof six;
    } else {
        auto &four = reinterpret_cast<sockaddr_in &>(connection.peer);
        four.sin_family = AF_INET;
        four.sin_port = htons(port);
        ::inet_pton(AF_INET, address, &four.sin_addr);
        connection.peerSize = sizeof four;
    }
    return connection;
}

} // namespace

class tst_PortSockets : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listenerAndItsConnections()
    {
        const int listener = boundSocket(SOCK_STREAM, 0, true);
        QVERIFY(listener >= 0);
        const quint16 port = portOf(listener);
        const int client = connectTo(port);
        QVERIFY(client >= 0);
        const int accepted = ::accept(listener, nullptr, nullptr);
        QVERIFY(accepted >= 0);
        // Another server, and a datagram socket, beside them.
        const int other = boundSocket(SOCK_STREAM, 0, true);
        const int datagram = boundSocket(SOCK_DGRAM, 0, false);
        QVERIFY(other >= 0 && datagram >= 0);
        QVERIFY(!wakesAtOnce(listener));
        QVERIFY(!wakesAtOnce(accepted));

        QCOMPARE(Platform::PortSockets::shutDown(port), 2);
        QVERIFY(wakesAtOnce(listener));
        QVERIFY(wakesAtOnce(accepted));
        // The peer reads the end of the stream, and no new connection is taken.
        char byte = 0;
        QCOMPARE(::read(client, &byte, 1), ssize_t(0));
        QCOMPARE(connectTo(port), -1);
        QVERIFY(!wakesAtOnce(other));
        QCOMPARE(Platform::PortSockets::shutDown(portOf(other)), 1);

        for (const int fd : {listener, client, accepted, other, datagram})
            ::close(fd);
    }

    // The accepted connections are listed with their peers; one is shut down only while its
    // descriptor still is that connection, never another one given the same number.
    void connectionsAndTheirPeers()
    {
        const int listener = boundSocket(SOCK_STREAM, 0, true);
        QVERIFY(listener >= 0);
        const quint16 port = portOf(listener);
        const int first = connectTo(port);
        const int second = connectTo(port);
        QVERIFY(first >= 0 && second >= 0);
        const int firstAccepted = ::accept(listener, nullptr, nullptr);
        const int secondAccepted = ::accept(listener, nullptr, nullptr);
        QVERIFY(firstAccepted >= 0 && secondAccepted >= 0);
        QCOMPARE(::write(first, "abc", 3), ssize_t(3));

        std::vector<Platform::PortSockets::Connection> listed = Platform::PortSockets::connections(port);
        QCOMPARE(int(listed.size()), 2);
        QVERIFY(Platform::PortSockets::sameAddress(listed.at(0), listed.at(1)));
        const auto entry = std::find_if(listed.begin(), listed.end(),
                                        [&](const auto &connection) { return connection.fd == firstAccepted; });
        QVERIFY(entry != listed.end());
        QVERIFY(entry->bytesReceived == 3 || entry->bytesReceived == 0); // 0 on kernels without the count
        QCOMPARE(entry->unread, 3u);
        QCOMPARE(entry->unsent, 0u);
        QVERIFY(entry->peerWindow > 0);

        // The same number now naming another peer's connection is left alone.
        Platform::PortSockets::Connection stale = *entry;
        stale.fd = secondAccepted;
        QVERIFY(!Platform::PortSockets::shutDown(stale, port));
        QVERIFY(!wakesAtOnce(secondAccepted));
        QVERIFY(!Platform::PortSockets::shutDown(*entry, port + 1));
        QVERIFY(Platform::PortSockets::shutDown(*entry, port));
        char byte = 0;
        QCOMPARE(::read(first, &byte, 1), ssize_t(0));
        QVERIFY(!wakesAtOnce(secondAccepted));

        for (const int fd : {listener, first, second, firstAccepted, secondAccepted})
            ::close(fd);
    }

    // A connection whose peer sends nothing is not handed out; one that sends is.
    void deferredAccept()
    {
        const int listener = boundSocket(SOCK_STREAM, 0, true);
        QVERIFY(listener >= 0);
        const quint16 port = portOf(listener);
        QCOMPARE(Platform::PortSockets::deferAccept(port, 30), 1);
        const int silent = connectTo(port);
        QVERIFY(silent >= 0);
        const int speaking = connectTo(port);
        QVERIFY(speaking >= 0);
        QCOMPARE(::write(speaking, "x", 1), ssize_t(1));
        pollfd entry{listener, POLLIN, 0};
        QCOMPARE(::poll(&entry, 1, 5000), 1);
        const int accepted = ::accept(listener, nullptr, nullptr);
        QVERIFY(accepted >= 0);
        pollfd data{accepted, POLLIN, 0};
        QCOMPARE(::poll(&data, 1, 5000), 1);
        char byte = 0;
        QCOMPARE(::read(accepted, &byte, 1), ssize_t(1));
        QCOMPARE(byte, 'x');
        QCOMPARE(::poll(&entry, 1, 200), 0);
        for (const int fd : {listener, silent, speaking, accepted})
            ::close(fd);
    }

    void comparedAddresses_data()
    {
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("second");
        QTest::addColumn<bool>("same");

        QTest::newRow("IPv4, one address, two ports") << QByteArray("127.0.0.1") << QByteArray("127.0.0.1") << true;
        QTest::newRow("IPv4, last byte apart") << QByteArray("127.0.0.1") << QByteArray("127.0.0.2") << false;
        QTest::newRow("IPv4, first byte apart") << QByteArray("10.0.0.1") << QByteArray("11.0.0.1") << false;
        QTest::newRow("IPv6, one address, two ports") << QByteArray("2001:db8::1") << QByteArray("2001:db8::1") << true;
        QTest::newRow("IPv6, last byte apart") << QByteArray("2001:db8::1") << QByteArray("2001:db8::2") << false;
        QTest::newRow("IPv6, first byte apart") << QByteArray("2001:db8::1") << QByteArray("3001:db8::1") << false;
        QTest::newRow("IPv4 and IPv4-mapped IPv6") << QByteArray("127.0.0.1") << QByteArray("::ffff:127.0.0.1") << false;
    }

    // Peers are told apart by address alone, and ordered both ways alike.
    void comparedAddresses()
    {
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, second);
        QFETCH(bool, same);

        const auto a = peer(first.constData(), 40001);
        const auto b = peer(second.constData(), 40002);
        QCOMPARE(Platform::PortSockets::sameAddress(a, b), same);
        QCOMPARE(Platform::PortSockets::compareAddresses(a, b) < 0, Platform::PortSockets::compareAddresses(b, a) > 0);
        QCOMPARE(Platform::PortSockets::compareAddresses(a, a), 0);
        QCOMPARE(Platform::PortSockets::compareAddresses(b, b), 0);
    }

    void nothingOnThePort_data()
    {
        QTest::addColumn<int>("port");
        QTest::newRow("no port") << 0;
        QTest::newRow("negative") << -1;
        QTest::newRow("unused") << int(9);
    }

    void nothingOnThePort()
    {
        QFETCH(int, port);
        QCOMPARE(Platform::PortSockets::shutDown(port), 0);
    }
};

QTEST_GUILESS_MAIN(tst_PortSockets)
#include "tst_portsockets.moc"
