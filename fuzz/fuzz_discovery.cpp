// The input is two datagrams on the discovery socket: a byte of options, the length of the first
// reply (two bytes, big-endian), the first reply, then the second. Each is checked and parsed as
// a reply and its pairs go into the node table: the first makes the node, the second refreshes
// it, from the same or another source address and interface. No reply names an interface of this
// machine, so the node is off every subnet and never gets a connection.
#include "fuzzsupport.h"

#include "network/discoverycontroller.h"
#include "nodecontrollertesting.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

DiscoveryPairs parse(const char *bytes, size_t size)
{
    // The receive buffer cuts longer datagrams.
    const int received = int(std::min<size_t>(size, Discovery::maxReplySize));
    isValidDiscoveryReply(received, bytes);
    return parseDiscoveryReply(received, bytes);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::initialise(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 3)
        return 0;
    const uint8_t options = data[0];
    const size_t firstSize = std::min<size_t>((size_t(data[1]) << 8) | data[2], size - 3);
    const char *first = reinterpret_cast<const char *>(data + 3);
    const DiscoveryPairs firstPairs = parse(first, firstSize);
    const DiscoveryPairs secondPairs = parse(first + firstSize, size - 3 - firstSize);

    NodeController controller;
    const QHostAddress source(QStringLiteral("192.0.2.1"));
    const QHostAddress other(QStringLiteral("198.51.100.7"));
    NodeControllerTestAccess::reply(controller, firstPairs, source, 38008, 0);
    NodeControllerTestAccess::reply(controller, secondPairs, options & 1 ? other : source,
                                    options & 2 ? 38009 : 38008, options & 4 ? 4095 : 0);
    for (const NodeKey &key : controller.nodeKeys())
        controller.nodeInfo(key);
    // What the event loop would do between datagrams.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
