// The input is what one node sends: a byte of options, then node messages, each as long as its
// header says (the rest of the input when the header says less than a header or more than is
// left). They are handed to the node controller through the tests' way in: over the node's TCP
// connection, or (options bit 1) as datagrams sent over loopback to the controller's node-protocol
// socket and read there as its notifier would read them. The node was found by discovery before,
// a controller or a remote device (bit 2), logged out or logged in (bit 0). The node is off every
// subnet, so nothing the handlers send leaves the machine.
#include "fuzzsupport.h"

#include "net/networksettings.h"
#include "network/discoverycontroller.h"
#include "network/nodemessages.h"
#include "nodecontrollertesting.h"

#include <QCoreApplication>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

namespace {

// The node's own socket on loopback: datagrams leave from it, and it is where the handlers'
// answers to the node arrive.
int nodeSocket = -1;
uint16_t nodePort = 0;

void openNodeSocket()
{
    nodeSocket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (nodeSocket < 0 || ::bind(nodeSocket, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
        || ::getsockname(nodeSocket, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        std::abort();
    nodePort = ntohs(address.sin_port);
}

// Sends the datagram to the controller's socket at the port; false when loopback refuses it.
bool sendFromNode(const QByteArray &datagram, uint16_t port)
{
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(port);
    return ::sendto(nodeSocket, datagram.constData(), size_t(datagram.size()), 0, reinterpret_cast<sockaddr *>(&to),
                    sizeof to)
        == datagram.size();
}

// Drops what the handlers sent the node, so that nothing piles up between runs.
void drainNodeSocket()
{
    char buffer[2048];
    while (::recv(nodeSocket, buffer, sizeof buffer, MSG_DONTWAIT) >= 0) {
    }
}

DiscoveryPairs discovered(bool controller, uint16_t port)
{
    DiscoveryPairs pairs;
    pairs.insert(QStringLiteral("type"), controller ? QStringLiteral("GVJ") : QStringLiteral("YMA 80"));
    pairs.insert(QStringLiteral("port"), QString::number(port));
    pairs.insert(QStringLiteral("serial"), QStringLiteral("DC-31"));
    pairs.insert(QStringLiteral("version"), QStringLiteral("2.7.7"));
    pairs.insert(QStringLiteral("subnet"), QStringLiteral("24"));
    pairs.insert(QStringLiteral("multicastKey"), QStringLiteral("12345"));
    return pairs;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::initialise(argc, argv);
    // The controller opens its node-protocol socket on loopback only when loopback is admitted.
    NetworkSettings::setLoopbackAdmitted(true);
    openNodeSocket();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t options = data[0];
    const bool loggedIn = options & 1;
    const bool datagrams = options & 2;
    const bool controllerNode = !(options & 4);

    NodeController controller;
    // Found on no interface (index 0): off every subnet. Datagrams still reach it by its address.
    const QHostAddress source = datagrams ? QHostAddress(QHostAddress::LocalHost) : QHostAddress(QStringLiteral("192.0.2.1"));
    const uint16_t port = datagrams ? nodePort : 38008;
    NodeControllerTestAccess::reply(controller, discovered(controllerNode, port), source, port, 0);
    const QList<NodeKey> keys = controller.nodeKeys();
    if (keys.size() != 1)
        std::abort();
    const NodeKey key = keys.first();
    if (loggedIn && !NodeControllerTestAccess::storeLogin(controller, key, QByteArray(32, '\x5a')))
        std::abort();
    const int loopback = NodeTesting::loopbackIndex();
    uint16_t controllerPort = 0;
    if (datagrams) {
        if (!NodeControllerTestAccess::openUdp(controller, loopback, QHostAddress(QHostAddress::LocalHost)))
            return 0; // every port of the range is taken: nothing to test this time
        controllerPort = NodeControllerTestAccess::udpPort(controller, loopback);
    }

    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char *>(data + 1), int(size - 1));
    int offset = 0;
    while (offset < input.size()) {
        const QByteArray rest = input.mid(offset);
        int length = NodeProtocol::messageLength(rest);
        if (length < NodeProtocol::headerSize || length > rest.size())
            length = rest.size();
        const QByteArray message = rest.left(length);
        offset += length;
        if (datagrams) {
            if (sendFromNode(message, controllerPort))
                NodeControllerTestAccess::readUdp(controller, loopback);
        } else if (!NodeControllerTestAccess::deliver(controller, key, message)) {
            break; // a handler removed the node
        }
        controller.nodeInfo(key);
    }
    controller.isAuthenticated(key);
    // What the event loop would do between messages.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (datagrams)
        drainNodeSocket();
    return 0;
}
