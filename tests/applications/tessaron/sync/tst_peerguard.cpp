// The guard's rules over listed connections (how many one address keeps, which stall), and the
// guard on real sockets, which sweeps only while the workers are short.
#include "sync/peerguard.h"

#include "loopbackconnect.h"

#include <QScopeGuard>
#include <QtTest>

#include <algorithm>
#include <cstring>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using Connection = PeerGuard::Connection;
using Connections = std::vector<Connection>;
// Lets a QVariant hold the vector, which the test table needs to carry it from rules_data to
// rules.
Q_DECLARE_METATYPE(Connections)

namespace {

// A connection whose worker is sending the answer to a whole request, and whose peer reads it.
Connection answering(int fd, unsigned idleMs)
{
    // The starting point for the rows: unsent bytes and an open window together mean that the peer
    // is still taking its answer. A row then changes just the fields that its case is about.
    Connection connection;
    connection.fd = fd;
    connection.idleMs = idleMs;
    connection.bytesReceived = 80;
    connection.bytesAcked = 4000;
    connection.unsent = 2000;
    connection.peerWindow = 65535;
    return connection;
}

Connection fromIpv4(Connection connection, const char *address, quint16 port)
{
    // The address is written into the connection's own storage, which serves both families;
    // peerSize records how much of it this family fills. The connection comes in by value, so the
    // caller's copy stays as it was.
    auto &peer = reinterpret_cast<sockaddr_in &>(connection.peer);
    peer.sin_family = AF_INET;
    peer.sin_port = htons(port);
    inet_pton(AF_INET, address, &peer.sin_addr);
    connection.peerSize = sizeof peer;
    return connection;
}

Connection fromIpv6(Connection connection, const char *address, quint16 port)
{
    auto &peer = reinterpret_cast<sockaddr_in6 &>(connection.peer);
    peer.sin6_family = AF_INET6;
    peer.sin6_port = htons(port);
    inet_pton(AF_INET6, address, &peer.sin6_addr);
    connection.peerSize = sizeof peer;
    return connection;
}

// count answering connections of one address, fds from firstFd on, each 10 ms idler than the
// one before: the last ones are the least recently active.
Connections onePeer(bool ipv6, const char *address, int count, int firstFd = 10)
{
    Connections connections;
    for (int i = 0; i < count; ++i) {
        const Connection connection = answering(firstFd + i, unsigned(i) * 10);
        // The port follows the descriptor, so connections of one address differ in port: fd 10
        // gets 40010, fd 11 gets 40011.
        const quint16 port = quint16(40000 + firstFd + i);
        connections.push_back(ipv6 ? fromIpv6(connection, address, port) : fromIpv4(connection, address, port));
    }
    return connections;
}

// addresses addresses of each connections, none over the cap of one.
Connections manyPeers(bool ipv6, int addresses, int each)
{
    Connections connections;
    for (int a = 0; a < addresses; ++a) {
        const QByteArray address = ipv6 ? QByteArray("2001:db8::") + QByteArray::number(a + 1, 16)
                                        : QByteArray("10.0.") + QByteArray::number(a / 200) + '.' + QByteArray::number(a % 200 + 1);
        // Each address gets its own block of descriptors. With 8 connections each, the first has
        // 10 to 17 and the second 18 to 25, so a descriptor in a result names one connection.
        const Connections peer = onePeer(ipv6, address.constData(), each, 10 + a * each);
        connections.insert(connections.end(), peer.begin(), peer.end());
    }
    return connections;
}

QList<int> fdsOf(const Connections &connections)
{
    QList<int> fds;
    for (const Connection &connection : connections)
        fds.append(connection.fd);
    // Sorted, so that a comparison does not depend on the order in which the rules list what to
    // cut.
    std::sort(fds.begin(), fds.end());
    return fds;
}

QList<int> range(int first, int count)
{
    QList<int> fds;
    for (int i = 0; i < count; ++i)
        fds.append(first + i);
    return fds;
}

// One connection of its own address, changed by change.
template <typename Change>
Connections single(Change change)
{
    // Idle for 0 ms and alone on its address, so neither age nor the count per address can get it
    // cut: the outcome rests on what change sets.
    Connection connection = fromIpv4(answering(10, 0), "192.0.2.7", 50000);
    change(connection);
    return {connection};
}

// Listens on a loopback port chosen by the kernel: the port is left at 0 for bind, and getsockname
// then reads back the real one. Returns the descriptor, or -1 with port untouched.
int listener(quint16 &port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0 || ::listen(fd, 16) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &size) != 0) {
        ::close(fd);
        return -1;
    }
    port = ntohs(address.sin_port);
    return fd;
}

// Whether the server's side of fd's connection was shut down: its peer reads the end at once.
bool endedAtOnce(int fd)
{
    pollfd entry{fd, POLLIN, 0};
    char byte = 0;
    // A recv of 0 means that the other side ended the stream; waiting data would give 1 and a
    // reset -1, both false here. MSG_PEEK leaves any byte in place, and the zero timeout keeps the
    // check from waiting.
    return ::poll(&entry, 1, 0) == 1 && ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
}

} // namespace

// The rules are tested on made-up connections with a made-up clock, so their limits can be hit to
// the millisecond. The sweep is tested on loopback sockets, where just the effect is checked:
// whether some connection ended or none did.
class tst_PeerGuard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rules_data()
    {
        QTest::addColumn<Connections>("connections");
        // When the rules see the same connections a second time; 0: once only.
        QTest::addColumn<int>("againAfterMs");
        QTest::addColumn<QList<int>>("cut");

        // The rows with 8 and 9 pin the cap from both sides. Of fds 10 to 18, idle for 0 to 80 ms,
        // the last is idle longest and goes.
        QTest::newRow("8 connections of one IPv4 peer") << onePeer(false, "192.0.2.1", 8) << 0 << QList<int>();
        QTest::newRow("9 connections of one IPv4 peer: the least recent cut")
            << onePeer(false, "192.0.2.1", 9) << 0 << QList<int>{18};
        QTest::newRow("8 connections of one IPv6 peer") << onePeer(true, "2001:db8::1", 8) << 0 << QList<int>();
        QTest::newRow("9 connections of one IPv6 peer: the least recent cut")
            << onePeer(true, "2001:db8::1", 9) << 0 << QList<int>{18};
        // Fds 10 to 39, of which the 8 most recent, 10 to 17, stay and 18 to 39 go.
        QTest::newRow("30 peers of one IPv4 address: the 22 least recent cut")
            << onePeer(false, "192.0.2.1", 30) << 0 << range(18, 22);
        QTest::newRow("30 peers of one IPv6 address: the 22 least recent cut")
            << onePeer(true, "2001:db8::1", 30) << 0 << range(18, 22);
        // 2400 connections in all and still none cut: the cap holds for an address, not for the
        // total.
        QTest::newRow("300 IPv4 addresses of 8 peers each") << manyPeers(false, 300, 8) << 0 << QList<int>();
        QTest::newRow("300 IPv6 addresses of 8 peers each") << manyPeers(true, 300, 8) << 0 << QList<int>();
        {
            // The host's two loopback addresses count apart, so 16 connections stay. The second
            // group starts at fd 20 to keep clear of 10 to 17.
            Connections both = onePeer(false, "127.0.0.1", 8);
            const Connections six = onePeer(true, "::1", 8, 20);
            both.insert(both.end(), six.begin(), six.end());
            QTest::newRow("8 IPv4 and 8 IPv6 peers of one host") << both << 0 << QList<int>();
        }
        {
            // Within one address the port does not count: the same port on another address is
            // another peer.
            Connections apart = onePeer(false, "192.0.2.1", 8);
            // onePeer gave the first address ports 40010 to 40017; these repeat them.
            for (int i = 0; i < 8; ++i)
                apart.push_back(fromIpv4(answering(20 + i, 0), "192.0.2.2", quint16(40010 + i)));
            QTest::newRow("8 peers on each of two addresses, the same ports") << apart << 0 << QList<int>();
        }

        // The limits for stalling are inclusive: a connection is cut on reaching the limit and
        // kept 1 ms before it. The pairs of rows below hold both sides of each limit.
        QTest::newRow("a stalled reader: window closed for 250 ms") << single([](Connection &c) {
            c.peerWindow = 0;
            c.sendIdleMs = PeerGuard::stalledAnswerMs;
        }) << 0 << QList<int>{10};
        QTest::newRow("a reader whose window closed 249 ms ago") << single([](Connection &c) {
            c.peerWindow = 0;
            c.sendIdleMs = PeerGuard::stalledAnswerMs - 1;
        }) << 0 << QList<int>();
        // Far past both idle limits, yet kept: with the window open and bytes unsent, the peer can
        // still take its answer.
        QTest::newRow("a slow reader: window open, nothing taken for 10 s") << single([](Connection &c) {
            c.sendIdleMs = 10000;
            c.idleMs = 10000;
        }) << 0 << QList<int>();
        // bytesAcked stays at 4000 with nothing left to send, so an earlier answer has arrived and
        // the connection just waits for another request.
        QTest::newRow("a kept connection idle for 1000 ms") << single([](Connection &c) {
            c.unsent = 0;
            c.idleMs = PeerGuard::stalledRequestMs;
        }) << 0 << QList<int>{10};
        QTest::newRow("a kept connection idle for 999 ms") << single([](Connection &c) {
            c.unsent = 0;
            c.idleMs = PeerGuard::stalledRequestMs - 1;
        }) << 0 << QList<int>();
        QTest::newRow("a request waiting 10 s in the queue, unread") << single([](Connection &c) {
            c.unsent = 0;
            c.bytesAcked = 0;
            // The bytes have arrived but no worker has read them, so the wait is not the peer's
            // doing and the 10 s must not count against it.
            c.unread = 80;
            c.idleMs = 10000;
        }) << 0 << QList<int>();
        // Part of a request, already read, with no answer begun. idleMs stays 0, as if bytes kept
        // coming, so the idle limit cannot catch it; what counts is the time since the rules first
        // saw it.
        const auto trickling = [](Connection &c) {
            c.unsent = 0;
            c.bytesAcked = 0;
            c.bytesReceived = 20;
        };
        QTest::newRow("a request not whole 100 ms after it began")
            << single(trickling) << int(PeerGuard::stalledHeadersMs) << QList<int>{10};
        QTest::newRow("a request not whole 99 ms after it began")
            << single(trickling) << int(PeerGuard::stalledHeadersMs - 1) << QList<int>();
    }

    void rules()
    {
        QFETCH(Connections, connections);
        QFETCH(int, againAfterMs);
        QFETCH(QList<int>, cut);

        PeerGuard::Rules rules;
        const PeerGuard::TimePoint now = std::chrono::steady_clock::now();
        // The time is passed in, so the second look can lie 100 ms ahead without any waiting. Both
        // looks must use the same Rules object, since it is the first one that starts the clock
        // for a request.
        const Connections first = rules.toCut(connections, now);
        if (againAfterMs == 0) {
            QCOMPARE(fdsOf(first), cut);
            return;
        }
        // Nothing may be cut at first sight, or the second look would prove nothing about elapsed
        // time.
        QCOMPARE(fdsOf(first), QList<int>());
        QCOMPARE(fdsOf(rules.toCut(connections, now + std::chrono::milliseconds(againAfterMs))), cut);
    }

    void sweepsOnlyWhileShort_data()
    {
        QTest::addColumn<int>("taken");
        QTest::addColumn<bool>("swept");

        // 4 workers, 1 kept free.
        QTest::newRow("all workers free") << 0 << false;
        // 4 workers less 3 taken leaves 1, exactly the number kept free, which does not yet count
        // as short. The fourth one taken leaves 0, below it.
        QTest::newRow("1 free: as many as the guard keeps") << 3 << false;
        QTest::newRow("none free: workers short") << 4 << true;
    }

    // Nine connections of one peer on a real port: the guard cuts one of them only while the
    // workers are short. Which one the rules above say; the kernel's idle times tick in
    // jiffies, so that here the nine look equally recent.
    void sweepsOnlyWhileShort()
    {
        QFETCH(int, taken);
        QFETCH(bool, swept);

        quint16 port = 0;
        const int server = listener(port);
        QVERIFY(server >= 0);
        std::vector<int> clients;
        std::vector<int> accepted;
        // A failed QVERIFY leaves the function early, so closing hangs on the scope. The vectors
        // are captured by reference, which covers descriptors added later.
        const auto closeAll = qScopeGuard([&] {
            for (const int fd : clients)
                ::close(fd);
            for (const int fd : accepted)
                ::close(fd);
            ::close(server);
        });
        // One more than the cap, so that a sweep has something to cut.
        for (int i = 0; i < PeerGuard::connectionsPerPeer + 1; ++i) {
            clients.push_back(connectTo(port));
            QVERIFY(clients.back() >= 0);
            // Accepting right after each connect keeps the two vectors in step: accepted[i] is the
            // server's side of clients[i].
            accepted.push_back(::accept(server, nullptr, nullptr));
            QVERIFY(accepted.back() >= 0);
            QCOMPARE(::write(clients.back(), "ab", 2), ssize_t(2));
        }

        // The guard gets the port but none of the descriptors accepted above, so it has to find
        // the connections by itself.
        PeerGuard guard(port, 4, 1);
        // No worker threads run here; these calls alone make the guard count workers as taken.
        for (int i = 0; i < taken; ++i)
            guard.connectionTaken();
        QCOMPARE(guard.takenWorkers(), taken);
        QCOMPARE(guard.sweepIfShort(), swept);
        if (swept) {
            std::vector<pollfd> entries;
            for (const int fd : clients)
                entries.push_back({fd, POLLIN, 0});
            // Nothing is ever written to the clients, so one that turns readable has met the end
            // of its stream. The wait allows for the end to arrive; endedAtOnce then tells it from
            // a reset.
            QVERIFY2(::poll(entries.data(), entries.size(), 10000) >= 1, "no connection was ended within 10 s");
            QVERIFY(std::any_of(clients.begin(), clients.end(), endedAtOnce));
            QVERIFY(guard.shutDownCount() >= 1);
        } else {
            QCOMPARE(guard.shutDownCount(), quint64(0));
            // The count alone could miss a connection ended without being counted, so each client
            // is looked at as well.
            for (size_t i = 0; i < clients.size(); ++i)
                QVERIFY2(!endedAtOnce(clients[i]), qPrintable(QString::number(i)));
        }
        // Each taken worker is given back once, which must bring the count to 0 again, whether or
        // not a sweep came between.
        for (int i = 0; i < taken; ++i)
            guard.connectionGiven();
        QCOMPARE(guard.takenWorkers(), 0);
    }
};

QTEST_GUILESS_MAIN(tst_PeerGuard)
#include "tst_peerguard.moc"
