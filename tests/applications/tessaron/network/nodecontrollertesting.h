#pragma once

#include "network/nodeclock.h"
#include "network/nodecontroller.h"
#include "network/nodeentry.h"
#include "network/nodemessages.h"

#include <QSocketNotifier>
#include <QUdpSocket>

#include <functional>
#include <memory>
#include <utility>

// The tests' way in to the node controller's private handlers and state.
class NodeControllerTestAccess
{
public:
    static void reply(NodeController &controller, const DiscoveryPairs &pairs, const QHostAddress &source,
                      uint16_t sourcePort, int interfaceIndex)
    {
        controller.onDiscoveryReply(pairs, source, sourcePort, interfaceIndex);
    }

    // The local port of the interface's node-protocol socket, 0 when it has none.
    static uint16_t udpPort(const NodeController &controller, int interfaceIndex)
    {
        const auto it = controller.m_udpSockets.find(interfaceIndex);
        return it == controller.m_udpSockets.end() ? 0 : it->second.socket.localAddress().port;
    }

    // Stops or restarts the reading of the interface's node-protocol socket.
    static void holdUdp(NodeController &controller, int interfaceIndex, bool held)
    {
        controller.m_udpSockets.at(interfaceIndex).notifier->setEnabled(!held);
    }

    // Opens the interface's node-protocol socket as an interface found by the monitor would;
    // false when it cannot.
    static bool openUdp(NodeController &controller, int interfaceIndex, const QHostAddress &address)
    {
        return controller.openUdpSocket(interfaceIndex, address);
    }

    // Reads what waits on the interface's node-protocol socket, as its notifier would.
    static void readUdp(NodeController &controller, int interfaceIndex) { controller.onUdpReadable(interfaceIndex); }

    // Reads what waits on the interface's node-protocol socket as if that socket served another
    // interface. False when nothing arrived within the limit.
    static bool readUdpAs(NodeController &controller, int interfaceIndex, int asIndex, int milliseconds)
    {
        const auto node = controller.m_udpSockets.extract(interfaceIndex);
        Socket socket = node.mapped().socket;
        controller.m_udpSockets.insert({asIndex, node.mapped()});
        const bool arrived = socket.waitReadable(milliseconds) > 0;
        if (arrived)
            controller.onUdpReadable(asIndex);
        const auto moved = controller.m_udpSockets.extract(asIndex);
        controller.m_udpSockets.insert({interfaceIndex, moved.mapped()});
        return arrived;
    }

    // How often a configured address was tried; 0 when it is not configured.
    static int directTries(const NodeController &controller, const QString &host, uint16_t port)
    {
        const auto it = controller.m_direct.find({host, port});
        return it == controller.m_direct.end() ? 0 : it->second.tries;
    }

    // The nonce of the node's last challenge; 0 when none came or the node is not in the table.
    static uint32_t authNonce(const NodeController &controller, const NodeKey &key)
    {
        const NodeEntry *entry = controller.findEntry(key);
        return entry ? entry->authNonce : 0;
    }

    // The record of a configured address's entry; the default record when it is not configured.
    static NodeInfo directInfo(const NodeController &controller, const QString &host, uint16_t port)
    {
        const auto it = controller.m_direct.find({host, port});
        return it == controller.m_direct.end() ? NodeInfo() : it->second.entry->info;
    }

    static int directCount(const NodeController &controller) { return int(controller.m_direct.size()); }

    // Makes a node of the table look configured by the host text given; false when absent.
    static bool markDirect(NodeController &controller, const NodeKey &key, const QString &host)
    {
        NodeEntry *entry = controller.findEntry(key);
        if (!entry)
            return false;
        entry->info.flags |= NodeInfo::flagDirect;
        entry->info.host = host;
        return true;
    }

    // Makes the node look logged in with the password hash, as a login that the node accepted
    // leaves it; false when the node is not in the table.
    static bool storeLogin(NodeController &controller, const NodeKey &key, const QByteArray &hash)
    {
        NodeEntry *entry = controller.findEntry(key);
        if (!entry)
            return false;
        entry->authState = NodeProtocol::authStateAuthenticated;
        NodeController::StoredLogin stored;
        stored.hash = hash;
        stored.address = entry->info.replyAddress.ip();
        stored.host = entry->info.host;
        stored.port = entry->info.port;
        stored.interfaceIndex = entry->info.interfaceIndex;
        controller.m_logins[key] = stored;
        return true;
    }

    // Hands a datagram to the controller as if it had arrived from the source.
    static void route(NodeController &controller, const QByteArray &message, const QHostAddress &source,
                      uint16_t sourcePort)
    {
        controller.routeDatagram(message, source, sourcePort);
    }

    // Hands a message to the controller as if it had come from the node's entry.
    static bool deliver(NodeController &controller, const NodeKey &key, const QByteArray &message)
    {
        NodeEntry *entry = controller.findEntry(key);
        if (!entry)
            return false;
        controller.handleMessage(message, *entry);
        return true;
    }

    // Installs controller as the program's node controller (null for none) and returns the one
    // it replaces, for the caller to put back.
    static NodeController *exchangeInstance(NodeController *controller)
    {
        return std::exchange(NodeController::s_instance, controller);
    }
};

namespace NodeTesting {

// A clock the test moves by hand: ticks fall due on whole intervals after startTicks.
class ManualClock : public NodeClock
{
public:
    explicit ManualClock(uint64_t start)
        : m_now(start)
    {
    }

    uint64_t now() const override { return m_now; }
    void startTicks(int interval, std::function<void()> tick) override
    {
        m_interval = uint64_t(interval);
        m_nextTick = m_now + m_interval;
        m_tick = std::move(tick);
    }
    void stopTicks() override { m_tick = nullptr; }

    // Moves time on, calling the tick at every interval passed on the way.
    void advance(uint64_t ms)
    {
        const uint64_t end = m_now + ms;
        while (m_tick && m_nextTick <= end) {
            m_now = m_nextTick;
            m_nextTick += m_interval;
            m_tick();
        }
        m_now = end;
    }

private:
    uint64_t m_now;
    uint64_t m_interval = 0;
    uint64_t m_nextTick = 0;
    std::function<void()> m_tick;
};

// Opens discovery and the node-protocol sockets on the loopback interface only: tests send no
// traffic anywhere else.
void useLoopbackOnly(NodeController &controller);
int loopbackIndex();

// A started node controller on loopback only, on a manual clock at 100000 ms; clock, when given,
// receives that clock (the controller owns it).
std::unique_ptr<NodeController> startOnLoopback(ManualClock **clock = nullptr);

} // namespace NodeTesting
