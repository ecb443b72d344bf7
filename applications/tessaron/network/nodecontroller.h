#pragma once

#include "discoverednodeinfo.h"
#include "discoverycontroller.h"
#include "nodeinfo.h"
#include "nodekey.h"
#include "nodemessages.h"
#include "networkinterfacemonitor.h"

#include <QByteArray>
#include <QDateTime>
#include <QHostAddress>
#include <QObject>

#include <map>
#include <memory>
#include <vector>

class NodeClock;
class NodeControllerTestAccess;
class NodeEntry;

// The program's single point of contact with the nodes on the network.
//
// It belongs to the GUI thread: every entry point asserts that it is called there, and the node
// table has no lock. On every tick (2500 ms of its clock) it polls the interface monitor, which
// opens and closes the per-interface discovery sockets, multicasts the discovery request, and
// forgets nodes that stayed silent for more than 10000 ms. Each discovery reply creates or
// refreshes a row of the node table (NodeKey -> NodeEntry); a controller that can be talked to
// gets a TCP connection. Everything is reported through the signals below; slots may call back in.
//
// Entry points: createInstance/instance/destroyInstance, start/stop, nodeInfo/nodeKeys. Replies,
// interface changes, node messages and ticks arrive through private handlers. Login, the
// per-interface node-protocol sockets, direct connections and the handling of node messages are
// added on top of this class.
class NodeController : public QObject
{
    Q_OBJECT

public:
    static constexpr int tickInterval = 2500;
    static constexpr uint64_t silenceLimit = 10000;

    static void createInstance();
    static NodeController *instance();
    static void destroyInstance();

    // Without a clock the controller reads the monotonic tick and runs a timer.
    explicit NodeController(QObject *parent = nullptr, std::unique_ptr<NodeClock> clock = nullptr);
    ~NodeController() override;

    void start();
    void stop();

    // A copy of the node's record; type 255, no flags and interface -1 for an unknown key.
    NodeInfo nodeInfo(const NodeKey &key) const;
    QList<NodeKey> nodeKeys() const;

    NetworkInterfaceMonitor &interfaceMonitor() { return m_monitor; }
    DiscoveryController &discoveryController() { return *m_discovery; }

Q_SIGNALS:
    void nodeFound(const NodeKey &key);
    void nodeLost(const NodeKey &key);
    void nodeConfigChanged(const NodeKey &key);
    void nodeClockChanged(const NodeKey &key, const QDateTime &clock);
    void nodeAuthenticated(const NodeKey &key);
    void nodeUnauthenticated(const NodeKey &key);
    void nodeUploadProgress(const NodeKey &key, int progress, int total);
    void nodeUploadResult(const NodeKey &key, int result);
    void nodeDownloadProgress(const NodeKey &key, int progress, int total);
    void nodeDownloadResult(const NodeKey &key, int result);
    void nodeLogMessage(const NodeKey &key, const QByteArray &text);
    void nodeSelectionChanged(const NodeKey &key);
    void rdmDeviceFound(const RDM::DeviceInfo &info);
    void nodeTessaronSyncProgress(const NodeKey &key, int progress, int total, int fileProgress, int fileTotal);
    void nodeTessaronSyncComplete(const NodeKey &key, int progress, int total);
    void nodePlaylistStateChanged(const NodeKey &key, const std::vector<PlaylistChangeData> &entries);
    void requestCloudPoll();

private:
    friend class NodeEntry;
    friend class NodeControllerTestAccess; // the tests' way in to the handlers

    bool onInterfaceChanged(NetworkInterfaceMonitor::InterfaceState state, int interfaceIndex,
                            QHostAddress &address, int prefixLength);
    void onDiscoveryReply(const DiscoveryPairs &pairs, const QHostAddress &source, uint16_t sourcePort,
                          int interfaceIndex);
    void updateDiscoveredNode(const NodeKey &key, const DiscoveredNodeInfo &info);
    // One complete node message that arrived for an entry. Messages change nothing yet.
    void handleMessage(const QByteArray &message, NodeEntry &entry);
    // Polls the interfaces, asks for replies, forgets silent nodes.
    void onTick();
    // Forgets nodes silent for more than the limit.
    void forgetSilentNodes();
    void assertOwnThread() const;

    void applyNodeInfo(NodeEntry &entry, const DiscoveredNodeInfo &info);
    void setOffSubnet(NodeEntry &entry, bool offSubnet);
    void removeNode(const NodeKey &key);
    NodeEntry *findEntry(const NodeKey &key) const;

    static NodeController *s_instance;

    std::unique_ptr<NodeClock> m_clock;
    NetworkInterfaceMonitor m_monitor;
    DiscoveryController *m_discovery = nullptr;
    bool m_ticking = false;
    std::map<NodeKey, NodeEntry *> m_nodes;
};

// Whether a node's address lies outside every subnet of the interface (and the interface's
// addresses outside the node's subnet); true when the index names no interface.
bool isOffSubnet(const QHostAddress &address, int prefixLength, int interfaceIndex);
