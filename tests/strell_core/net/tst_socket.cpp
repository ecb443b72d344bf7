/*
 * Runs the socket wrapper, the select helper and the group join for Qt sockets against the real
 * kernel over the loopback interface. The helpers make bound datagram sockets and read options
 * back through getsockopt and fcntl, so a case compares what the kernel holds, not what the
 * wrapper says of itself. Copies of a socket share one handle and destroying them does not close
 * it, so the cases close their handles explicitly. Cases that bind to a group first admit loopback
 * and enumerate the adapters, because bind and membership take a position in that list and not a
 * system interface index.
 */
#include "net/networkadapter.h"
#include "net/networksettings.h"
#include "net/socket.h"

#include <QNetworkInterface>
#include <QUdpSocket>
#include <QtTest>

#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

namespace {

constexpr uint32_t loopbackAddress = 0x7F000001;
// A group of our own, so that tests never meet the program's protocol traffic.
constexpr uint32_t testGroup = 0xEFC026C8; // 239.192.38.200

// Returns -100 when the query fails, a value that no case expects, so a failed query shows up as a
// mismatch and is not taken for an option that is off.
int intOption(const Socket &socket, int level, int name)
{
    int value = -1;
    socklen_t length = sizeof value;
    if (::getsockopt(socket.handle(), level, name, &value, &length) != 0)
        return -100;
    return value;
}

// A failed query leaves both fields at -1, which cannot equal the 1 s and 500000 us that the
// caller expects.
timeval timeOption(const Socket &socket, int name)
{
    timeval value{-1, -1};
    socklen_t length = sizeof value;
    ::getsockopt(socket.handle(), SOL_SOCKET, name, &value, &length);
    return value;
}

// Non-blocking mode is a file status flag and not a socket option, hence fcntl. The socket must be
// open: for a bad handle fcntl returns -1, which has every bit set and would read as non-blocking.
bool isNonBlocking(const Socket &socket)
{
    return (::fcntl(socket.handle(), F_GETFL, 0) & O_NONBLOCK) != 0;
}

// Port 0 lets the system pick a free port, so the sockets of one case do not collide;
// localAddress() tells which port it was. The adapter position -1 is enough for a unicast address,
// while bindToGroupNeedsAnAdapter shows that a group is refused with it. On failure the result is
// a closed socket, which isOpen() tells apart.
Socket boundDatagramSocket(int32_t options = 0)
{
    Socket socket;
    if (!socket.create(false, options) || !socket.bind(SocketAddress(loopbackAddress, 0), -1))
        return Socket();
    return socket;
}

// Loopback has to be admitted before the adapters are enumerated, so that lo can be in the list.
// The system index from if_nametoindex is then turned into a position in that list. The two
// numbers must not be mixed up: bind() and setMulticastMembership() take the position, while
// receiveFrom() reports the system index.
int32_t loopbackPosition()
{
    NetworkSettings::setLoopbackAdmitted(true);
    enumerateNetworkAdapters(true);
    return adapterIndexOf(static_cast<int32_t>(if_nametoindex("lo")));
}

// A sender that multicasts through the loopback interface.
Socket loopbackMulticastSender()
{
    // The interface is named explicitly; otherwise the kernel would choose one by its routes, and
    // receivers that joined on lo might hear nothing. The loopback option lets members on this
    // same host receive what is sent.
    Socket sender = boundDatagramSocket(Socket::optionMulticastLoopback);
    sender.setMulticastInterface(loopbackAddress);
    return sender;
}

} // namespace

// Each case makes its own sockets. What outlasts a case is the loopback admission and the adapter
// list, which loopbackPosition() sets for the whole process.
class tst_Socket : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void newSocketIsClosed();
    void createAndClose_data();
    void createAndClose();
    void createRefusesAnOpenSocket();
    void copiesShareTheHandleAndNeverClose();
    void createAppliesOptionsWithValueOne();
    void optionsOfStreamSocket();
    void optionsOfDatagramSocket();
    void keepAliveOff();
    void optionsStopAtFirstFailure();
    void optionsOnClosedSocketFail();
    void datagramExchange();
    void receiveWithNothingWaiting();
    void sendAndReceiveOnClosedSocket();
    void multicastBetweenLoopbackSockets();
    void bindToGroupNeedsAnAdapter();
    void membershipLeaveAndRejoin();
    void selectEmptyListTimesOut();
    void selectRefusesInvalidHandle();
    void selectKeepsOnlyReadable();
    void selectWaitsOnFirst256Handles();
    void selectWithoutLimitReturnsOnData();
    void waitReadable();
    void qtSocketJoinsGroupOnInterface();
    void qtSocketJoinFailures();
};

void tst_Socket::newSocketIsClosed()
{
    Socket socket;
    QCOMPARE(socket.handle(), Socket::invalidHandle);
    QVERIFY(!socket.isOpen());
    QVERIFY(socket.close()); // closing a closed socket succeeds
    // Without a handle there is no bound name to ask for, so the default address comes back.
    QCOMPARE(socket.localAddress(), SocketAddress());
}

void tst_Socket::createAndClose_data()
{
    QTest::addColumn<bool>("stream");
    QTest::addColumn<int>("type");
    QTest::newRow("datagram") << false << int(SOCK_DGRAM);
    QTest::newRow("stream") << true << int(SOCK_STREAM);
}

void tst_Socket::createAndClose()
{
    QFETCH(bool, stream);
    QFETCH(int, type);
    Socket socket;
    QVERIFY(socket.create(stream, 0));
    QVERIFY(socket.isOpen());
    // The kernel is asked what it really made: the type comes from the row, and the family is IPv4
    // for both.
    QCOMPARE(intOption(socket, SOL_SOCKET, SO_TYPE), type);
    QCOMPARE(intOption(socket, SOL_SOCKET, SO_DOMAIN), int(AF_INET));
    // Kept aside because close() resets handle() to the invalid value, and the old number is
    // needed to ask the kernel whether it is still open.
    const int handle = socket.handle();
    QVERIFY(socket.close());
    QCOMPARE(socket.handle(), Socket::invalidHandle);
    QCOMPARE(::fcntl(handle, F_GETFD), -1); // really closed
    QVERIFY(socket.close());
}

void tst_Socket::createRefusesAnOpenSocket()
{
    Socket socket;
    QVERIFY(socket.create(false, 0));
    const int handle = socket.handle();
    // Taking a new handle here would lose the first one while it is still open, since nothing but
    // an explicit close() gives it back.
    QVERIFY(!socket.create(true, 0));
    QCOMPARE(socket.handle(), handle);
    socket.close();
}

void tst_Socket::copiesShareTheHandleAndNeverClose()
{
    // Declared outside the inner block, so that the number can still be tested once both objects
    // are destroyed.
    int handle = -1;
    {
        Socket socket;
        QVERIFY(socket.create(false, 0));
        Socket copy = socket;
        QCOMPARE(copy.handle(), socket.handle());
        QVERIFY(copy == socket);
        handle = socket.handle();
    }
    QVERIFY(::fcntl(handle, F_GETFD) != -1); // the last copy is gone, the handle is still open
    ::close(handle);

    Socket socket;
    QVERIFY(socket.create(false, 0));
    Socket copy = socket;
    QVERIFY(copy.close());
    QCOMPARE(socket.handle(), Socket::invalidHandle); // closing one copy closes them all
}

void tst_Socket::createAppliesOptionsWithValueOne()
{
    Socket socket;
    // create() applies each option with the value 1, which means "on" for the two flags but a
    // reach of one hop for the multicast TTL.
    QVERIFY(socket.create(false, Socket::optionNonBlocking | Socket::optionReuseAddress | Socket::optionMulticastTtl));
    QVERIFY(isNonBlocking(socket));
    QCOMPARE(intOption(socket, SOL_SOCKET, SO_REUSEADDR), 1);
    QCOMPARE(intOption(socket, IPPROTO_IP, IP_MULTICAST_TTL), 1);
    socket.close();
}

void tst_Socket::optionsOfStreamSocket()
{
    Socket socket;
    QVERIFY(socket.create(true, 0));
    // One call gives the same value to all the options named in its bits, so options that need
    // different values go into separate calls.
    QVERIFY(socket.setOptions(Socket::optionBroadcast | Socket::optionNonBlocking | Socket::optionReuseAddress
                                  | Socket::optionNoDelay,
                              1));
    QCOMPARE(intOption(socket, SOL_SOCKET, SO_BROADCAST), 1);
    QVERIFY(isNonBlocking(socket));
    QCOMPARE(intOption(socket, SOL_SOCKET, SO_REUSEADDR), 1);
    QCOMPARE(intOption(socket, IPPROTO_TCP, TCP_NODELAY), 1);

    // The value is in milliseconds: 1500 is split into 1 s and 500000 us for the kernel's timeval.
    QVERIFY(socket.setOptions(Socket::optionSendTimeout | Socket::optionReceiveTimeout, 1500));
    for (int name : {SO_SNDTIMEO, SO_RCVTIMEO}) {
        const timeval time = timeOption(socket, name);
        QCOMPARE(qint64(time.tv_sec), qint64(1));
        QCOMPARE(qint64(time.tv_usec), qint64(500000));
    }

    // For keep-alive the value is the idle time in seconds before the first probe, and the option
    // itself is switched on as well. The interval between probes reads 1 and not 7, so the value
    // does not reach it.
    QVERIFY(socket.setOptions(Socket::optionKeepAlive, 7));
    QCOMPARE(intOption(socket, SOL_SOCKET, SO_KEEPALIVE), 1);
    QCOMPARE(intOption(socket, IPPROTO_TCP, TCP_KEEPIDLE), 7);
    QCOMPARE(intOption(socket, IPPROTO_TCP, TCP_KEEPINTVL), 1);

    // Zero clears flags that the first call had set, which shows that the same path works in both
    // directions.
    QVERIFY(socket.setOptions(Socket::optionNonBlocking | Socket::optionNoDelay, 0));
    QVERIFY(!isNonBlocking(socket));
    QCOMPARE(intOption(socket, IPPROTO_TCP, TCP_NODELAY), 0);
    socket.close();
}

void tst_Socket::optionsOfDatagramSocket()
{
    Socket socket;
    QVERIFY(socket.create(false, 0));
    QVERIFY(socket.setOptions(Socket::optionMulticastTtl, 16));
    QCOMPARE(intOption(socket, IPPROTO_IP, IP_MULTICAST_TTL), 16);
    // Linux has multicast loopback on from the start, so it is turned off first; only then does
    // the 1 that follows prove a change.
    QVERIFY(socket.setOptions(Socket::optionMulticastLoopback, 0));
    QCOMPARE(intOption(socket, IPPROTO_IP, IP_MULTICAST_LOOP), 0);
    QVERIFY(socket.setOptions(Socket::optionMulticastLoopback, 1));
    QCOMPARE(intOption(socket, IPPROTO_IP, IP_MULTICAST_LOOP), 1);
    QVERIFY(socket.setOptions(Socket::optionReceiveBuffer, 4096));
    QCOMPARE(intOption(socket, SOL_SOCKET, SO_RCVBUF), 2 * 4096); // Linux reports the doubled size
    socket.close();
}

void tst_Socket::keepAliveOff()
{
    Socket socket;
    QVERIFY(socket.create(true, Socket::optionKeepAlive)); // on, 1 s idle
    QCOMPARE(intOption(socket, SOL_SOCKET, SO_KEEPALIVE), 1);
    QCOMPARE(intOption(socket, IPPROTO_TCP, TCP_KEEPIDLE), 1);
    // Zero switches the probing off and is not passed on as an idle time, which the kernel would
    // refuse, as the least it takes is 1 s.
    QVERIFY(socket.setOptions(Socket::optionKeepAlive, 0));
    QCOMPARE(intOption(socket, SOL_SOCKET, SO_KEEPALIVE), 0);
    socket.close();
}

void tst_Socket::optionsStopAtFirstFailure()
{
    Socket socket;
    QVERIFY(socket.create(false, 0));
    // The size asked for is built from the present one, twice as much plus 8192, so that a buffer
    // option applied by mistake would show as a changed reading.
    const int bufferBefore = intOption(socket, SOL_SOCKET, SO_RCVBUF);
    // No-delay fails on a datagram socket; the receive buffer, applied after it, stays untouched.
    QVERIFY(!socket.setOptions(Socket::optionNoDelay | Socket::optionReceiveBuffer, 2 * bufferBefore + 8192));
    QCOMPARE(intOption(socket, SOL_SOCKET, SO_RCVBUF), bufferBefore);
    // Options applied before the failing one are kept.
    QVERIFY(!socket.setOptions(Socket::optionReuseAddress | Socket::optionNoDelay, 1));
    QCOMPARE(intOption(socket, SOL_SOCKET, SO_REUSEADDR), 1);
    // A negative time-out is refused.
    QVERIFY(!socket.setOptions(Socket::optionSendTimeout, -5));
    socket.close();
}

void tst_Socket::optionsOnClosedSocketFail()
{
    Socket socket;
    QVERIFY(!socket.setOptions(Socket::optionReuseAddress, 1));
    QVERIFY(socket.setOptions(0, 1)); // no bit, nothing to fail
    // On an open socket this address would bind, as boundDatagramSocket() does with it, so the
    // refusal comes from the missing handle alone.
    QVERIFY(!socket.bind(SocketAddress(loopbackAddress, 0), -1));
    QVERIFY(!socket.setMulticastInterface(loopbackAddress));
}

void tst_Socket::datagramExchange()
{
    Socket receiver = boundDatagramSocket();
    Socket sender = boundDatagramSocket();
    QVERIFY(receiver.isOpen() && sender.isOpen());
    // The system chose the port during the bind, so the address has to be asked for before
    // anything can be sent to it.
    const SocketAddress to = receiver.localAddress();
    QCOMPARE(to.address, loopbackAddress);
    QVERIFY(to.port != 0);

    const QByteArray payload("hello");
    QCOMPARE(sender.sendTo(payload.constData(), payload.size(), to), payload.size());
    // Also a guard for the next step: the receiver is blocking, and receiveFrom() would hang if
    // the datagram never came.
    QCOMPARE(receiver.waitReadable(5000), 1);

    char buffer[64];
    SocketAddress from;
    // Zero is no interface's index, so a match with lo proves that receiveFrom() filled it in.
    int32_t interfaceIndex = 0;
    QCOMPARE(receiver.receiveFrom(buffer, sizeof buffer, from, &interfaceIndex), payload.size());
    QCOMPARE(QByteArray(buffer, payload.size()), payload);
    QCOMPARE(from, sender.localAddress());
    QCOMPARE(interfaceIndex, static_cast<int32_t>(if_nametoindex("lo")));
    receiver.close();
    sender.close();
}

void tst_Socket::receiveWithNothingWaiting()
{
    Socket receiver = boundDatagramSocket(Socket::optionNonBlocking);
    char buffer[16];
    SocketAddress from(1, 2);
    // On a non-blocking socket with nothing queued the answer is 0, not the -1 of a closed socket,
    // so a caller can tell an idle socket from a failed one.
    QCOMPARE(receiver.receiveFrom(buffer, sizeof buffer, from), 0);
    receiver.close();
}

void tst_Socket::sendAndReceiveOnClosedSocket()
{
    Socket socket;
    char buffer[16] = {};
    SocketAddress from;
    QCOMPARE(socket.sendTo(buffer, sizeof buffer, SocketAddress(loopbackAddress, 9)), -1);
    QCOMPARE(socket.receiveFrom(buffer, sizeof buffer, from), -1);
}

void tst_Socket::multicastBetweenLoopbackSockets()
{
    const int32_t position = loopbackPosition();
    QVERIFY(position >= 0);

    Socket receiver;
    QVERIFY(receiver.create(false, 0));
    QVERIFY(receiver.bind(SocketAddress(testGroup, 0), position)); // the system picks a free port
    const uint16_t port = receiver.localAddress().port;
    QVERIFY(port != 0);
    // The port is known only after the bind, so the join comes second and uses the port read back.
    QVERIFY(receiver.setMulticastMembership(SocketAddress(testGroup, port), true, position));

    // A second receiver of another adapter's socket may share the group's port.
    Socket second;
    QVERIFY(second.create(false, 0));
    // No reuse option was passed to create(), so the wrapper itself has to arrange the sharing; a
    // plain second bind to a port in use would fail.
    QVERIFY(second.bind(SocketAddress(testGroup, port), position));
    QCOMPARE(second.localAddress().port, port);

    Socket sender = loopbackMulticastSender();
    // The length is given because the bytes contain zeros, at which a plain C string would end.
    const QByteArray payload("\x01\x01\x00\x06\x00\xF8", 6);
    QCOMPARE(sender.sendTo(payload.constData(), payload.size(), SocketAddress(testGroup, port)), payload.size());

    QCOMPARE(receiver.waitReadable(5000), 1);
    char buffer[64];
    SocketAddress from;
    int32_t interfaceIndex = -1;
    QCOMPARE(receiver.receiveFrom(buffer, sizeof buffer, from, &interfaceIndex), payload.size());
    QCOMPARE(QByteArray(buffer, payload.size()), payload);
    QCOMPARE(from, sender.localAddress());
    QCOMPARE(interfaceIndex, static_cast<int32_t>(if_nametoindex("lo")));

    receiver.close();
    second.close();
    sender.close();
}

void tst_Socket::bindToGroupNeedsAnAdapter()
{
    // Called for its effect on the adapter list: its size is then the first position past the end.
    // With -1 as the other wrong value, both sides of the valid range are tried.
    loopbackPosition();
    Socket socket;
    QVERIFY(socket.create(false, 0));
    QVERIFY(!socket.bind(SocketAddress(testGroup, 0), static_cast<int32_t>(networkAdapters().size())));
    QVERIFY(!socket.bind(SocketAddress(testGroup, 0), -1));
    QVERIFY(!socket.setMulticastMembership(SocketAddress(testGroup, 0), true, -1));
    QVERIFY(!socket.setMulticastMembership(SocketAddress(testGroup, 0), true,
                                           static_cast<int32_t>(networkAdapters().size())));
    socket.close();
}

void tst_Socket::membershipLeaveAndRejoin()
{
    const int32_t position = loopbackPosition();
    Socket socket;
    QVERIFY(socket.create(false, 0));
    QVERIFY(socket.bind(SocketAddress(testGroup, 0), position));
    const SocketAddress group(testGroup, socket.localAddress().port);
    // The steps follow the membership that the kernel keeps for the socket. Leaving without having
    // joined fails, and so does a second join, but after a leave the group can be joined again.
    // Callers therefore have to pair joins and leaves.
    QVERIFY(!socket.setMulticastMembership(group, false, position)); // not a member yet
    QVERIFY(socket.setMulticastMembership(group, true, position));
    QVERIFY(!socket.setMulticastMembership(group, true, position)); // already a member
    QVERIFY(socket.setMulticastMembership(group, false, position));
    QVERIFY(socket.setMulticastMembership(group, true, position));
    socket.close();
}

void tst_Socket::selectEmptyListTimesOut()
{
    std::vector<Socket> sockets;
    // With nothing to wait on, the time-out alone ends the call, and 0 says that nothing is ready.
    QCOMPARE(selectReadable(sockets, 0), 0);
    QCOMPARE(selectReadable(sockets, 10), 0);
    QVERIFY(sockets.empty());
}

void tst_Socket::selectRefusesInvalidHandle()
{
    Socket open = boundDatagramSocket();
    // One good socket beside a closed one: the call as a whole is refused, and the list is not cut
    // down to the good one.
    std::vector<Socket> sockets{open, Socket()};
    QCOMPARE(selectReadable(sockets, 0), -1);
    QCOMPARE(sockets.size(), size_t(2)); // left as it was
    open.close();
}

void tst_Socket::selectKeepsOnlyReadable()
{
    Socket a = boundDatagramSocket();
    Socket b = boundDatagramSocket();
    Socket c = boundDatagramSocket();
    const char byte = 7;
    // b sends and c receives, so b has been used but has nothing to read.
    QCOMPARE(b.sendTo(&byte, 1, c.localAddress()), 1);
    // Once c is known to be readable, the select below can use a time-out of 0 and does not depend
    // on timing.
    QCOMPARE(c.waitReadable(5000), 1);

    // The list is filtered in place and keeps its order: {a, c, b, c} becomes {c, c}. The result
    // counts handles and the list keeps mentions, hence 1 and 2.
    std::vector<Socket> sockets{a, c, b, c};
    QCOMPARE(selectReadable(sockets, 0), 1); // one distinct handle is ready
    QCOMPARE(sockets.size(), size_t(2));
    QVERIFY(sockets[0] == c && sockets[1] == c); // both mentions of the readable one stay

    // When nothing is ready the list ends up empty, so a caller that waits repeatedly has to pass
    // a fresh copy each time.
    std::vector<Socket> none{a, b};
    QCOMPARE(selectReadable(none, 0), 0);
    QVERIFY(none.empty());
    a.close();
    b.close();
    c.close();
}

// Of 300 sockets, those at 0, 255, 256 and 299 have data: both ends of the list and both sides of
// the boundary. Only the first two lie within the first 256 entries, so the result is 2 and the
// list shrinks to them.
void tst_Socket::selectWaitsOnFirst256Handles()
{
    std::vector<Socket> sockets;
    // Needs some 300 free file descriptors; the check on each socket shows at once when the
    // process limit is lower.
    for (int i = 0; i < 300; ++i) {
        sockets.push_back(boundDatagramSocket());
        QVERIFY(sockets.back().isOpen());
    }
    Socket sender = boundDatagramSocket();
    const char byte = 1;
    for (int i : {0, 255, 256, 299}) {
        QCOMPARE(sender.sendTo(&byte, 1, sockets[size_t(i)].localAddress()), 1);
        // Each datagram is known to have arrived, so the absence of 256 and 299 from the result
        // can only come from the limit.
        QCOMPARE(sockets[size_t(i)].waitReadable(5000), 1);
    }

    // A copy, because selectReadable() shortens the list, and all 300 handles still have to be
    // closed below.
    std::vector<Socket> waited = sockets;
    QCOMPARE(selectReadable(waited, 0), 2);
    QCOMPARE(waited.size(), size_t(2));
    QVERIFY(waited[0] == sockets[0]);
    QVERIFY(waited[1] == sockets[255]);

    for (Socket &socket : sockets)
        socket.close();
    sender.close();
}

void tst_Socket::selectWithoutLimitReturnsOnData()
{
    Socket receiver = boundDatagramSocket();
    Socket sender = boundDatagramSocket();
    const SocketAddress to = receiver.localAddress();
    // Sent from another thread, so the wait without a limit may well begin before the data is
    // there.
    std::thread writer([&sender, to] {
        const char byte = 3;
        sender.sendTo(&byte, 1, to);
    });
    std::vector<Socket> sockets{receiver};
    const int32_t result = selectReadable(sockets, Socket::waitForever);
    // Joined before the comparisons: a failing QCOMPARE returns at once, and destroying a thread
    // that has not been joined ends the whole program.
    writer.join();
    QCOMPARE(result, 1);
    QCOMPARE(sockets.size(), size_t(1));
    receiver.close();
    sender.close();
}

void tst_Socket::waitReadable()
{
    Socket receiver = boundDatagramSocket();
    Socket sender = boundDatagramSocket();
    // There are three answers: 0 when the time is up with nothing to read, 1 when data waits, and
    // -1 when there is no handle to wait on.
    QCOMPARE(receiver.waitReadable(0), 0);
    const char byte = 5;
    QCOMPARE(sender.sendTo(&byte, 1, receiver.localAddress()), 1);
    QCOMPARE(receiver.waitReadable(5000), 1);
    QCOMPARE(Socket().waitReadable(0), -1);
    receiver.close();
    sender.close();
}

void tst_Socket::qtSocketJoinsGroupOnInterface()
{
    const QNetworkInterface loopback = QNetworkInterface::interfaceFromName(QStringLiteral("lo"));
    QVERIFY(loopback.isValid());

    QUdpSocket receiver;
    QVERIFY(receiver.bind(QHostAddress::AnyIPv4, 0, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint));
    // The join works on the native handle, which the bind has created, so this order is fixed.
    QVERIFY(joinMulticastGroup(receiver, QHostAddress(testGroup), loopback));

    Socket sender = loopbackMulticastSender();
    const QByteArray payload("group datagram");
    // The spy is connected before the send, so the signal cannot be missed.
    QSignalSpy readyRead(&receiver, &QUdpSocket::readyRead);
    QCOMPARE(sender.sendTo(payload.constData(), payload.size(), SocketAddress(testGroup, receiver.localPort())),
             payload.size());
    QVERIFY(readyRead.wait(5000));
    // Room for 64 bytes where 14 are sent, so a datagram longer than expected would show as a
    // mismatch and not be cut to fit.
    QByteArray datagram(64, 0);
    QHostAddress from;
    const qint64 size = receiver.readDatagram(datagram.data(), datagram.size(), &from);
    QCOMPARE(datagram.left(int(size)), payload);
    QCOMPARE(from, QHostAddress(QHostAddress::LocalHost));
    sender.close();
}

void tst_Socket::qtSocketJoinFailures()
{
    QUdpSocket unbound;
    const QNetworkInterface loopback = QNetworkInterface::interfaceFromName(QStringLiteral("lo"));
    QVERIFY(!joinMulticastGroup(unbound, QHostAddress(testGroup), loopback)); // no native handle yet

    QUdpSocket socket;
    QVERIFY(socket.bind(QHostAddress::AnyIPv4, 0));
    // A default-made interface is invalid and gives the join nothing to work on, although the
    // socket itself is ready.
    QVERIFY(!joinMulticastGroup(socket, QHostAddress(testGroup), QNetworkInterface()));

    // Looks for an interface that exists but has no IPv4 address, which must be refused like the
    // invalid one. The first such interface settles the case; the skip is reached only when there
    // is none.
    for (const QNetworkInterface &interface : QNetworkInterface::allInterfaces()) {
        bool hasIpv4 = false;
        for (const QNetworkAddressEntry &entry : interface.addressEntries())
            hasIpv4 = hasIpv4 || entry.ip().protocol() == QAbstractSocket::IPv4Protocol;
        if (!hasIpv4) {
            QVERIFY(!joinMulticastGroup(socket, QHostAddress(testGroup), interface));
            return;
        }
    }
    QSKIP("every interface of this machine has an IPv4 address");
}

QTEST_GUILESS_MAIN(tst_Socket)
#include "tst_socket.moc"
