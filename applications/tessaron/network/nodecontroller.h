#pragma once

#include "lx_objects/nodekey.h"
#include "network/discoverednodeinfo.h"
#include "network/discoverycontroller.h"
#include "network/networkinterfacemonitor.h"
#include "network/nodeinfo.h"
#include "network/nodemessages.h"

#include "net/socket.h"

#include <QByteArray>
#include <QDateTime>
#include <QEventLoop>
#include <QHostAddress>
#include <QObject>
#include <QSet>
#include <QTimer>
#include <QUuid>

#include <map>
#include <memory>
#include <vector>

class NodeClock;
class NodeControllerTestAccess;
class NodeEntry;
class QSocketNotifier;

// The program's single point of contact with the nodes on the network.
//
// It belongs to the GUI thread: every entry point asserts that it is called there, and the node
// table has no lock. On every tick (2500 ms of its clock) it polls the interface monitor, which
// opens and closes the per-interface discovery sockets, multicasts the discovery request, and
// forgets nodes that stayed silent for more than 10000 ms. Each discovery reply creates or
// refreshes a row of the node table (NodeKey -> NodeEntry); a controller that can be talked to
// gets a TCP connection. Everything is reported through the signals below; slots may call back in.
//
// Each interface also has a node-protocol UDP socket (the first free port of 38008 to 38047), which
// hears the node group 239.192.38.8 on that interface, the group that UDP login answers go to;
// datagrams are routed to the nodes whose address and port they come from. Controllers configured
// by address (setDirectConnections) are connected over TCP and retried with a growing pause of one
// to five minutes. login() runs the salted challenge over TCP, or over UDP with the discovery
// reply's multicast key, and waits for the node's answer in a local event loop for at most 2000 ms.
// Only the login hash of an accepted password is kept (never its text), and it is used again by
// itself only for the same node on the interface or address it was accepted on.
//
// Entry points: createInstance/instance/destroyInstance, start/stop, nodeInfo/nodeKeys,
// setDirectConnections, login/isAuthenticated and the send operations. Replies, interface
// changes, node messages and ticks arrive through private handlers.
class NodeController : public QObject
{
    Q_OBJECT

public:
    static constexpr int tickInterval = 2500;
    static constexpr uint64_t silenceLimit = 10000;
    static constexpr int waitLimit = 2000;
    static constexpr uint16_t firstUdpPort = 38008;
    static constexpr uint16_t lastUdpPort = 38047;
    static constexpr uint16_t defaultNodePort = 38008;
    static constexpr uint64_t retryStep = 60000;
    static constexpr int maxRetrySteps = 5;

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

    // Texts "host" or "host:port" (port 38008 when none); others are skipped. Connections of
    // addresses no longer given are dropped, new ones are opened at once.
    void setDirectConnections(const QSet<QString> &addresses);

    // True when the node confirmed the password within 2000 ms; false at once when the node is
    // unknown, already logged in over TCP, unreachable, or another login is waiting.
    // refused, when given, tells whether the node answered no (rather than not answering at all).
    bool login(const NodeKey &key, const QString &password, bool *refused = nullptr);
    // The same with the password's login hash (hashPassword), as the password store keeps it.
    bool loginWithHash(const NodeKey &key, const QByteArray &hash, bool *refused = nullptr);
    bool isAuthenticated(const NodeKey &key) const;
    // True while a login waits for its node; another login then fails at once. loginEnded says
    // when it no longer does.
    bool isWaiting() const { return m_waitTimer.isActive(); }
    // Whether the node's last login went out with this hash and has had no answer yet.
    bool awaitsLateAnswer(const NodeKey &key, const QByteArray &hash) const;
    // Whether the login the node accepted last was made with this hash.
    bool acceptedWith(const NodeKey &key, const QByteArray &hash) const;

    // Each returns false when the node is not in the table or not connected over TCP.
    bool sendSyncStart(const NodeKey &key, const QString &baseUrl, const QString &manifestUrl, int port);
    bool sendSyncActivate(const NodeKey &key);
    bool sendSyncCancel(const NodeKey &key);
    // Hands what was sent to the node over TCP to the system now, without waiting for the event
    // loop: for a program about to end.
    void flushConnection(const NodeKey &key);
    bool sendPlaylistCommand(const NodeKey &key, const QUuid &project, int playlistNumber, bool run,
                             uint64_t executionTimeMs);
    bool sendPlaylistFeedbackRequest(const NodeKey &key, const QUuid &project, bool on);

    // The first interface with an address whose subnet holds the address; -1 when none.
    static int interfaceIndexFor(const QHostAddress &address);

    NetworkInterfaceMonitor &interfaceMonitor() { return m_monitor; }
    DiscoveryController &discoveryController() { return *m_discovery; }

Q_SIGNALS:
    void nodeFound(const NodeKey &key);
    void nodeLost(const NodeKey &key);
    // Also when the node's TCP connection breaks.
    void nodeConfigChanged(const NodeKey &key);
    void nodeClockChanged(const NodeKey &key, const QDateTime &clock);
    void nodeAuthenticated(const NodeKey &key);
    void nodeUnauthenticated(const NodeKey &key);
    // The four transfer signals and nodeSelectionChanged are never sent (nothing starts a
    // transfer); they hold their places in the signal table, whose order is fixed.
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
    // The node answered no to a login whose wait had run out (a no in time is login's result).
    void nodeLoginRefused(const NodeKey &key);
    // A login that waited is over, whatever its answer: the next one can be sent.
    void loginEnded();

private:
    friend class NodeEntry;
    friend class NodeControllerTestAccess; // the tests' way in to the handlers

    bool onInterfaceChanged(NetworkInterfaceMonitor::InterfaceState state, int interfaceIndex,
                            QHostAddress &address, int prefixLength);
    void onDiscoveryReply(const DiscoveryPairs &pairs, const QHostAddress &source, uint16_t sourcePort,
                          int interfaceIndex);
    void updateDiscoveredNode(const NodeKey &key, const DiscoveredNodeInfo &info);
    // One complete node message that arrived for an entry, by UDP or over its TCP connection.
    void handleMessage(const QByteArray &message, NodeEntry &entry);
    void handleAuthenticate(const QByteArray &message, NodeEntry &entry);
    void handleNodeInfoReply(const QByteArray &message, NodeEntry &entry);
    void handleNodeStatus(const QByteArray &message, NodeEntry &entry);
    void handleSyncStatus(const QByteArray &message, const NodeKey *key);
    // An open TCP connection of the entry broke: its node's record changed.
    void onConnectionLost(const NodeEntry &entry);
    void updateDirectNode(const NodeKey &key, const DiscoveredNodeInfo &info, NodeEntry &entry);
    void onUdpReadable(int interfaceIndex);
    void routeDatagram(const QByteArray &message, const QHostAddress &source, uint16_t sourcePort);
    bool openUdpSocket(int interfaceIndex, const QHostAddress &address);
    void closeUdpSocket(int interfaceIndex);
    // Waits for a message of the type from the entry; false after 2000 ms.
    bool waitForMessage(int type, const NodeEntry &entry);
    void endWait();
    bool sendTo(const NodeKey &key, const QByteArray &message);
    void retryDirectConnections();
    // Polls the interfaces, asks for replies, forgets silent nodes.
    void onTick();
    // Forgets nodes silent for more than the limit.
    void forgetSilentNodes();
    void assertOwnThread() const;

    void applyNodeInfo(NodeEntry &entry, const DiscoveredNodeInfo &info);
    void setOffSubnet(NodeEntry &entry, bool offSubnet);
    void removeNode(const NodeKey &key);
    NodeEntry *findEntry(const NodeKey &key) const;
    // The key of the table row holding the entry; null when none does.
    const NodeKey *keyOf(const NodeEntry &entry) const;
    void insertNode(const NodeKey &key, NodeEntry *entry);

    struct DirectConnectData
    {
        NodeEntry *entry = nullptr;
        int tries = 1;
        uint64_t lastAttempt = 0;
        bool registered = false;
    };
    using DirectAddress = std::pair<QString, uint16_t>;
    void dropDirectConnection(DirectConnectData &data);

    // What an accepted login leaves behind: the password's hash and where it was accepted.
    struct StoredLogin
    {
        QByteArray hash;
        QHostAddress address;
        QString host;
        uint16_t port = 0;
        int interfaceIndex = -1;
    };
    bool isWhereLoggedIn(const StoredLogin &login, const NodeEntry &entry) const;
    void keepLogin(const NodeKey &key, const QByteArray &hash, const NodeEntry &entry);

    static NodeController *s_instance;

    std::unique_ptr<NodeClock> m_clock;
    NetworkInterfaceMonitor m_monitor;
    DiscoveryController *m_discovery = nullptr;
    bool m_ticking = false;
    std::map<NodeKey, NodeEntry *> m_nodes;
    std::map<const NodeEntry *, NodeKey> m_keysByEntry; // the same rows by entry
    // Each interface's node-protocol socket: bound to every address at its own port, it hears the
    // group joined on that interface and keeps only what arrived there.
    struct UdpSocket
    {
        Socket socket;
        QSocketNotifier *notifier = nullptr;
    };
    std::map<int, UdpSocket> m_udpSockets;
    std::map<DirectAddress, DirectConnectData> m_direct;
    std::map<NodeKey, StoredLogin> m_logins;
    // Logins whose wait ran out before the node answered, by the hash they sent.
    std::map<NodeKey, QByteArray> m_unansweredLogins;

    QEventLoop m_waitLoop;
    QTimer m_waitTimer;
    int m_awaitedType = 0;
    // The running wait is for a connection's challenge, not for a login's answer.
    bool m_awaitingChallenge = false;
    const NodeEntry *m_awaitedEntry = nullptr;
    uint32_t m_lastResponseResult = 0;
};

Q_DECLARE_METATYPE(RDM::DeviceInfo)
Q_DECLARE_METATYPE(std::vector<PlaylistChangeData>)

// Whether a node's address lies outside every subnet of the interface (and the interface's
// addresses outside the node's subnet); true when the index names no interface.
bool isOffSubnet(const QHostAddress &address, int prefixLength, int interfaceIndex);
