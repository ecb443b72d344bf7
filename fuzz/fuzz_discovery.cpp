// The input is a datagram on the discovery socket: it is checked and parsed as a reply, and its
// pairs go into the node table twice (a new node, then a refresh). The reply names no interface
// of this machine, so the node is off every subnet and never gets a connection.
#include "fuzzsupport.h"

#include "network/discoverycontroller.h"
#include "nodecontrollertesting.h"

#include <QCoreApplication>

#include <algorithm>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::initialise(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The receive buffer cuts longer datagrams.
    const int received = int(std::min<size_t>(size, Discovery::maxReplySize));
    const char *bytes = reinterpret_cast<const char *>(data);
    isValidDiscoveryReply(received, bytes);
    const DiscoveryPairs pairs = parseDiscoveryReply(received, bytes);

    constexpr int noInterface = 0;
    NodeController controller;
    const QHostAddress source(QStringLiteral("192.0.2.1"));
    NodeControllerTestAccess::reply(controller, pairs, source, 38008, noInterface);
    NodeControllerTestAccess::reply(controller, pairs, source, 38008, noInterface);
    for (const NodeKey &key : controller.nodeKeys())
        controller.nodeInfo(key);
    // What the event loop would do between datagrams.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
