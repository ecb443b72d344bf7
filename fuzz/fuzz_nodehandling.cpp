// The input is what one node sends: a byte of options, then node messages, each as long as its
// header says (the rest of the input when the header says less than a header or more than is
// left). They are handed to the node controller's handlers through the tests' way in: over the
// node's TCP connection, or as datagrams from the node's address (options bit 1). The node was
// found by discovery before, a controller or a remote device (bit 2), logged out or logged in
// (bit 0). The node is off every subnet, so nothing the handlers send leaves the machine.
#include "fuzzsupport.h"

#include "network/discoverycontroller.h"
#include "network/nodemessages.h"
#include "nodecontrollertesting.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

DiscoveryPairs discovered(bool controller)
{
    DiscoveryPairs pairs;
    pairs.insert(QStringLiteral("type"), controller ? QStringLiteral("GVJ") : QStringLiteral("YMA 80"));
    pairs.insert(QStringLiteral("port"), QStringLiteral("38008"));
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
    const QHostAddress source(QStringLiteral("192.0.2.1"));
    constexpr uint16_t port = 38008;
    NodeControllerTestAccess::reply(controller, discovered(controllerNode), source, port, 0);
    const QList<NodeKey> keys = controller.nodeKeys();
    if (keys.size() != 1)
        std::abort();
    const NodeKey key = keys.first();
    if (loggedIn && !NodeControllerTestAccess::storeLogin(controller, key, QByteArray(32, '\x5a')))
        std::abort();

    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char *>(data + 1), int(size - 1));
    int offset = 0;
    while (offset < input.size()) {
        const QByteArray rest = input.mid(offset);
        int length = NodeProtocol::messageLength(rest);
        if (length < NodeProtocol::headerSize || length > rest.size())
            length = rest.size();
        const QByteArray message = rest.left(length);
        offset += length;
        if (datagrams)
            NodeControllerTestAccess::route(controller, message, source, port);
        else if (!NodeControllerTestAccess::deliver(controller, key, message))
            break; // a handler removed the node
        controller.nodeInfo(key);
    }
    controller.isAuthenticated(key);
    // What the event loop would do between messages.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
