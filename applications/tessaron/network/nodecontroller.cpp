/*
 * Finds nodes by discovery or by configured address, keeps them in one table and carries messages,
 * logins and commands to and from them. start() connects the interface monitor, discovery and a
 * periodic tick; the tick looks for new nodes, drops silent ones and retries direct connections.
 * What nodes send updates their entry and goes out as signals. m_nodes and m_keysByEntry mirror
 * each other, so rows change through insertNode() and removeNode(). Slots and the login wait can
 * change the table in the middle of a method, so keys are copied and entries looked up again.
 */
#include "network/nodecontroller.h"

#include "model/passworddigest.h"
#include "network/nodeclock.h"
#include "network/nodeentry.h"
#include "network/nodeframing.h"

#include "net/networkadapter.h"
#include "utils/debugoutput.h"

#include <QNetworkInterface>
#include <QScopeGuard>
#include <QSocketNotifier>
#include <QThread>

#include <algorithm>
#include <set>

NodeController *NodeController::s_instance = nullptr;

namespace {

const QString keyType = QStringLiteral("type");
const QString keyPort = QStringLiteral("port");
const QString keySerial = QStringLiteral("serial");
const QString keyVersion = QStringLiteral("version");
const QString keySubnet = QStringLiteral("subnet");
const QString keyIpv4 = QStringLiteral("ipv4");
const QString keyRevision = QStringLiteral("revision");
const QString keyDhcp = QStringLiteral("dhcp");
const QString keyVariant = QStringLiteral("variant");
const QString keyWeb = QStringLiteral("web");
const QString keyMulticastKey = QStringLiteral("multicastKey");
const QString keyWheel = QStringLiteral("wheel");

constexpr uint16_t defaultHttpPort = 80;
constexpr uint16_t defaultHttpsPort = 443;
constexpr uint32_t nodeGroupAddress = 0xEFC02608; // 239.192.38.8
constexpr int multicastTtl = 16;

// The IP goes in first, because Qt checks a prefix length against the type of address already set.
QNetworkAddressEntry addressEntry(const QHostAddress &ip, int prefixLength)
{
    QNetworkAddressEntry entry;
    entry.setIp(ip);
    entry.setPrefixLength(prefixLength);
    return entry;
}

// Reads "http/https". "8080/8443" sets both ports, "8080/x" sets the first and leaves 443 for the
// second, and a value without exactly one slash leaves 80 and 443. A number above 65535 does not
// parse, so it leaves the default too.
void webPorts(const DiscoveryPairs &pairs, DiscoveredNodeInfo &info)
{
    info.httpPort = defaultHttpPort;
    info.httpsPort = defaultHttpsPort;
    const QStringList parts = pairs.value(keyWeb).split(QLatin1Char('/'));
    if (!pairs.contains(keyWeb) || parts.size() != 2)
        return;
    bool ok = false;
    const uint16_t http = parts.at(0).toUShort(&ok);
    if (ok)
        info.httpPort = http;
    const uint16_t https = parts.at(1).toUShort(&ok);
    if (ok)
        info.httpsPort = https;
}

// Changes one flag and keeps the others: 0b0101 with flag 0b0100 switched off gives 0b0001.
void setFlag(uint32_t &flags, uint32_t flag, bool on)
{
    flags = on ? (flags | flag) : (flags & ~flag);
}

} // namespace

bool isOffSubnet(const QHostAddress &address, int prefixLength, int interfaceIndex)
{
    const QNetworkInterface interface = QNetworkInterface::interfaceFromIndex(interfaceIndex);
    if (!interface.isValid())
        return true;
    for (const QNetworkAddressEntry &entry : interface.addressEntries()) {
        if (address.isInSubnet(entry.ip(), entry.prefixLength()) && entry.ip().isInSubnet(address, prefixLength))
            return false;
    }
    return true;
}

// The controller belongs to the thread that makes the first call, and its methods must then be
// called there. Further calls keep the existing instance.
void NodeController::createInstance()
{
    if (!s_instance)
        s_instance = new NodeController();
}

// Null before createInstance() and after destroyInstance().
NodeController *NodeController::instance()
{
    return s_instance;
}

void NodeController::destroyInstance()
{
    delete s_instance;
    s_instance = nullptr;
}

NodeController::NodeController(QObject *parent, std::unique_ptr<NodeClock> clock)
    : QObject(parent)
    , m_clock(clock ? std::move(clock) : std::make_unique<NodeClock>())
    , m_discovery(new DiscoveryController(this))
{
    registerNodeKeyType();
    // Signal arguments, for queued connections and spies.
    qRegisterMetaType<RDM::DeviceInfo>("RDM::DeviceInfo");
    qRegisterMetaType<std::vector<PlaylistChangeData>>("std::vector<PlaylistChangeData>");
    m_waitTimer.setSingleShot(true);
    connect(&m_waitTimer, &QTimer::timeout, this, [this] {
        // Clearing the type is how a time-out is told from an answer: endWait() leaves it set, and
        // waitForMessage() looks at it once the loop has ended.
        m_awaitedType = 0;
        m_waitLoop.quit();
    });
}

NodeController::~NodeController()
{
    stop();
}

// The tables have no lock of their own; staying on the object's thread is what keeps them
// consistent.
void NodeController::assertOwnThread() const
{
    STRELL_ASSERT(QThread::currentThread() == thread());
}

void NodeController::start()
{
    assertOwnThread();
    // setCallback() polls at once, so sockets are opened and interfaces handed to m_discovery
    // before its start() below.
    m_monitor.setCallback([this](NetworkInterfaceMonitor::InterfaceState state, int index, QHostAddress &address,
                                 int prefixLength) { return onInterfaceChanged(state, index, address, prefixLength); });
    m_discovery->start([this](const DiscoveryPairs &pairs, const QHostAddress &source, uint16_t sourcePort,
                              int index) { onDiscoveryReply(pairs, source, sourcePort, index); });
    // A second start() leaves the running ticks alone and does not begin their interval again.
    if (!m_ticking) {
        m_clock->startTicks(tickInterval, [this] { onTick(); });
        m_ticking = true;
    }
}

void NodeController::stop()
{
    assertOwnThread();
    m_discovery->stop();
    m_monitor.stop();
    // Passwords accepted so far are forgotten, so after another start() nodes are not answered
    // from them.
    m_logins.clear();
    m_unansweredLogins.clear();
    // The monitor stops without reporting removals, so the sockets are closed here.
    // closeUdpSocket() erases the row it is given, which is why the loop takes the first row until
    // none is left.
    while (!m_udpSockets.empty())
        closeUdpSocket(m_udpSockets.begin()->first);
    if (m_ticking) {
        m_clock->stopTicks();
        m_ticking = false;
    }
}

void NodeController::onTick()
{
    assertOwnThread();
    // Polled before the request goes out, so that m_discovery already knows an interface that has
    // just come up.
    m_monitor.poll();
    m_discovery->sendRequest();
    forgetSilentNodes();
    retryDirectConnections();
}

NodeEntry *NodeController::findEntry(const NodeKey &key) const
{
    const auto it = m_nodes.find(key);
    return it == m_nodes.end() ? nullptr : it->second;
}

// Returns a copy, which stays valid when the node leaves; an unknown key gives a default NodeInfo.
NodeInfo NodeController::nodeInfo(const NodeKey &key) const
{
    assertOwnThread();
    const NodeEntry *entry = findEntry(key);
    return entry ? entry->info : NodeInfo();
}

QList<NodeKey> NodeController::nodeKeys() const
{
    assertOwnThread();
    QList<NodeKey> keys;
    for (const auto &row : m_nodes)
        keys.append(row.first);
    return keys;
}

// The result decides what the monitor records: after false the interface stays unrecorded and is
// offered again at the next poll, so a failed socket is retried without further code. A state
// other than added or removed closes the old socket and falls through to open a new one.
bool NodeController::onInterfaceChanged(NetworkInterfaceMonitor::InterfaceState state, int interfaceIndex,
                                        QHostAddress &address, int prefixLength)
{
    Q_UNUSED(prefixLength)
    assertOwnThread();
    if (state != NetworkInterfaceMonitor::InterfaceState::InterfaceAdded) {
        closeUdpSocket(interfaceIndex);
        m_discovery->removeInterface(interfaceIndex);
    }
    if (state == NetworkInterfaceMonitor::InterfaceState::InterfaceRemoved)
        return true;
    if (!openUdpSocket(interfaceIndex, address))
        return false;
    m_discovery->addInterface(interfaceIndex, address);
    return true;
}

// Builds and configures the new socket completely before touching the table, so a failure at some
// step leaves an existing socket of this interface in service.
bool NodeController::openUdpSocket(int interfaceIndex, const QHostAddress &address)
{
    bool isIpv4 = false;
    const uint32_t interfaceAddress = address.toIPv4Address(&isIpv4);
    const int position = isIpv4 ? findAdapterPosition(interfaceIndex) : -1;
    UdpSocket entry;
    if (position < 0 || !entry.socket.create(false, 0)) {
        debugPrint("failed to bind pUdpSocket");
        return false;
    }
    // Bound to every address, the only way to hear the group here. Address reuse comes only after
    // the bind, so that a port any other socket holds, this program's on another interface
    // included, is passed over; later receivers of the group may still share it.
    bool bound = false;
    // Takes the first port in the range that can be bound; when they are all taken the interface
    // is refused.
    for (uint16_t port = firstUdpPort; port <= lastUdpPort && !bound; ++port)
        bound = entry.socket.bind(SocketAddress(0, port), position);
    if (!bound) {
        debugPrint("failed to bind pUdpSocket");
        entry.socket.close();
        return false;
    }
    // Multicast over the loopback interface reaches the local listeners only with the loop on.
    const bool ready = entry.socket.setOptions(Socket::optionReuseAddress, 1)
        && entry.socket.setOptions(Socket::optionMulticastTtl, multicastTtl)
        && entry.socket.setOptions(Socket::optionMulticastLoopback, address.isLoopback() ? 1 : 0)
        && entry.socket.setMulticastMembership(SocketAddress(nodeGroupAddress, 0), true, position)
        && entry.socket.setMulticastInterface(interfaceAddress);
    if (!ready) {
        debugPrint("failed to join the node group on pUdpSocket");
        entry.socket.close();
        return false;
    }
    entry.notifier = new QSocketNotifier(entry.socket.handle(), QSocketNotifier::Read, this);
    // The handler keeps the index and not the socket, and looks the row up when it runs, since the
    // row may have been replaced by then.
    connect(entry.notifier, &QSocketNotifier::activated, this, [this, interfaceIndex] { onUdpReadable(interfaceIndex); });
    closeUdpSocket(interfaceIndex);
    m_udpSockets[interfaceIndex] = entry;
    return true;
}

void NodeController::closeUdpSocket(int interfaceIndex)
{
    const auto it = m_udpSockets.find(interfaceIndex);
    if (it == m_udpSockets.end())
        return;
    // A copy, because erasing the row destroys the original. The row goes first, so that a read
    // handler still running finds the socket no longer served.
    UdpSocket entry = it->second;
    m_udpSockets.erase(it);
    // Its read handler may be on the stack: the event loop deletes the notifier.
    entry.notifier->setEnabled(false);
    entry.notifier->deleteLater();
    entry.socket.close();
}

// One activation reads until nothing is waiting. Handlers run in between and may close or replace
// the socket, so the row is checked before each read and not just once.
void NodeController::onUdpReadable(int interfaceIndex)
{
    assertOwnThread();
    const auto it = m_udpSockets.find(interfaceIndex);
    if (it == m_udpSockets.end())
        return;
    Socket socket = it->second.socket;
    const QSocketNotifier *notifier = it->second.notifier;
    // A handler may close this socket, and a socket opened meanwhile may reuse its descriptor.
    auto stillServed = [&] {
        const auto found = m_udpSockets.find(interfaceIndex);
        return found != m_udpSockets.end() && found->second.notifier == notifier;
    };
    char buffer[NodeProtocol::maxMessageSize];
    while (stillServed() && socket.waitReadable(0) > 0) {
        SocketAddress from;
        int32_t arrivedOn = -1;
        const int32_t received = socket.receiveFrom(buffer, sizeof buffer, from, &arrivedOn);
        if (received < 0)
            break;
        // The socket hears every interface at its port; another interface has a socket of its own.
        if (arrivedOn != interfaceIndex || !isNodeDatagram(buffer, received))
            continue;
        routeDatagram(QByteArray(buffer, received), QHostAddress(from.address), from.port);
    }
}

void NodeController::routeDatagram(const QByteArray &message, const QHostAddress &source, uint16_t sourcePort)
{
    // Handlers may change the table: collect the receivers first and skip those that left.
    std::vector<std::pair<NodeKey, NodeEntry *>> receivers;
    for (const auto &row : m_nodes) {
        const NodeInfo &info = row.second->info;
        if (info.port == sourcePort && info.replyAddress.ip().isEqual(source, QHostAddress::ConvertV4MappedToIPv4))
            receivers.emplace_back(row.first, row.second);
    }
    for (const auto &receiver : receivers) {
        // Comparing the entry as well as the key also skips a node that was removed and added
        // again under the same key by an earlier handler.
        if (findEntry(receiver.first) == receiver.second)
            handleMessage(message, *receiver.second);
    }
}

// Gives -1 when no interface has the address in its own subnet, as for a node behind a router.
int NodeController::interfaceIndexFor(const QHostAddress &address)
{
    for (const QNetworkInterface &interface : QNetworkInterface::allInterfaces()) {
        for (const QNetworkAddressEntry &entry : interface.addressEntries()) {
            if (entry.ip().protocol() == address.protocol() && address.isInSubnet(entry.ip(), entry.prefixLength()))
                return interface.index();
        }
    }
    return -1;
}

void NodeController::onDiscoveryReply(const DiscoveryPairs &pairs, const QHostAddress &source, uint16_t sourcePort,
                                      int interfaceIndex)
{
    Q_UNUSED(sourcePort) // the node's port is the one it announces
    assertOwnThread();
    // A reply that lacks one of these keys is ignored whole, so a row is not made from partial
    // data.
    for (const QString &needed : {keyType, keyPort, keySerial, keyVersion, keySubnet}) {
        if (!pairs.contains(needed))
            return;
    }

    DiscoveredNodeInfo info;
    info.type = parseModelName(pairs.value(keyType));
    // A node that announces no revision counts as revision 1.
    info.revision = pairs.contains(keyRevision) ? pairs.value(keyRevision).toUInt() : 1;
    info.version = versionBytesFromText(pairs.value(keyVersion));
    // The sender's address is the one to answer to; the address the node states for itself is kept
    // apart as its own address.
    info.address = source;
    info.ownAddressText = pairs.value(keyIpv4);
    info.port = pairs.value(keyPort).toUShort();
    info.prefixLength = pairs.value(keySubnet).toUShort();
    info.interfaceIndex = interfaceIndex;
    // Set only when announced: updateDiscoveredNode() leaves the DHCP flag as it is while this
    // value is indeterminate.
    if (pairs.contains(keyDhcp))
        info.dhcp = pairs.value(keyDhcp) == QLatin1String("yes");

    if (isControllerType(info.type)) {
        info.variant = parseBrand(pairs.value(keyVariant));
        webPorts(pairs, info);
        info.multicastKey = pairs.value(keyMulticastKey).toUInt();
    } else if (isRemoteDeviceType(info.type)) {
        info.wheel = pairs.value(keyWheel).toUInt();
    } else {
        return; // a model this program does not know
    }
    // Type and serial number identify the node, so a changed address or port updates its row
    // instead of making a second one.
    updateDiscoveredNode(NodeKey(info.type, pairs.value(keySerial)), info);
}

// Going off-subnet discards the last status, so that old readings are not shown for a node that
// can no longer be talked to directly.
void NodeController::setOffSubnet(NodeEntry &entry, bool offSubnet)
{
    setFlag(entry.info.flags, NodeInfo::flagOffSubnet, offSubnet);
    if (offSubnet)
        entry.info.status = NodeStatus();
}

// Fills a row that has just been inserted, without comparing or signalling; later replies go
// through updateDiscoveredNode() or updateDirectNode(), which report what changed.
void NodeController::applyNodeInfo(NodeEntry &entry, const DiscoveredNodeInfo &info)
{
    NodeInfo &node = entry.info;
    node.type = info.type;
    node.variant = info.variant;
    node.revision = info.revision;
    node.version = info.version;
    node.replyAddress = addressEntry(info.address, info.prefixLength);
    // A node that does not state its own address is taken to have the one it answered from.
    node.ownAddress = info.ownAddressText.isEmpty() ? node.replyAddress
                                                    : addressEntry(QHostAddress(info.ownAddressText), info.prefixLength);
    if (info.dhcp)
        node.status.statusFlags |= NodeStatus::flagDhcp;
    node.wheel = static_cast<uint16_t>(info.wheel);
    node.port = info.port;
    node.interfaceIndex = info.interfaceIndex;
    node.httpPort = info.httpPort;
    node.httpsPort = info.httpsPort;
    node.lastSeen = m_clock->now();
    // A direct node was reached over its own connection, so its subnet is not tested.
    if (!(node.flags & NodeInfo::flagDirect) && isOffSubnet(info.address, info.prefixLength, info.interfaceIndex))
        node.flags |= NodeInfo::flagOffSubnet;
    if (isControllerType(info.type))
        entry.multicastKey = info.multicastKey;
    else if (isRemoteDeviceType(info.type))
        node.flags |= NodeInfo::flagRemoteDevice;
    setFlag(node.flags, NodeInfo::flagWrongFirmware, !hasExpectedFirmware(info.type, info.version));
}

void NodeController::updateDiscoveredNode(const NodeKey &key, const DiscoveredNodeInfo &info)
{
    assertOwnThread();
    NodeEntry *entry = findEntry(key);
    if (!entry) {
        entry = new NodeEntry(this);
        // Inserted before nodeFound goes out, so that slots can already look the node up.
        insertNode(key, entry);
        applyNodeInfo(*entry, info);
        Q_EMIT nodeFound(key);
        // A slot may have removed the node again.
        if (findEntry(key) == entry && entry->isController() && entry->canTalk())
            entry->connectTo(info.address.toString(), info.port);
        return;
    }

    NodeInfo &node = entry->info;
    // A node held by a direct connection is left entirely to it, last-seen time included.
    if (node.flags & NodeInfo::flagDirect)
        return;
    // A node answering on two interfaces stays on the one where it was first found on its subnet.
    if (!node.replyAddress.ip().isNull() && info.interfaceIndex != node.interfaceIndex
        && !(node.flags & NodeInfo::flagOffSubnet))
        return;

    bool changed = false;
    bool connectionReset = false;
    if (info.version != node.version) {
        node.version = info.version;
        setFlag(node.flags, NodeInfo::flagWrongFirmware, !hasExpectedFirmware(node.type, node.version));
        changed = true;
    }
    bool unauthenticated = false;
    // A new key voids the earlier login: the state is cleared here, and the signal waits until the
    // row is complete.
    if (info.multicastKey != entry->multicastKey) {
        entry->multicastKey = info.multicastKey;
        entry->authState = 0;
        unauthenticated = true;
    }

    const QNetworkAddressEntry replyAddress = addressEntry(info.address, info.prefixLength);
    // The open connection leads to the old address, so it is reset, and the subnet is judged anew
    // for the new one.
    if (replyAddress != node.replyAddress || info.port != node.port) {
        setOffSubnet(*entry, isOffSubnet(info.address, info.prefixLength, info.interfaceIndex));
        entry->resetConnection();
        node.replyAddress = replyAddress;
        node.ownAddress = replyAddress;
        node.port = info.port;
        if (!info.ownAddressText.isEmpty())
            node.ownAddress.setIp(QHostAddress(info.ownAddressText));
        changed = true;
        // No connection is attempted in this pass after a reset; the next discovery reply starts
        // one.
        connectionReset = true;
    } else if (!info.ownAddressText.isEmpty()) {
        QNetworkAddressEntry ownAddress = replyAddress;
        ownAddress.setIp(QHostAddress(info.ownAddressText));
        if (ownAddress != node.ownAddress) {
            node.ownAddress = ownAddress;
            changed = true;
        }
    }

    if (!boost::logic::indeterminate(info.dhcp)) {
        const bool dhcp = bool(info.dhcp);
        if (dhcp != bool(node.status.statusFlags & NodeStatus::flagDhcp)) {
            setFlag(node.status.statusFlags, NodeStatus::flagDhcp, dhcp);
            changed = true;
        }
    }
    // Compared at the width it is kept in, or a wider value would count as new on every reply.
    const uint16_t wheel = static_cast<uint16_t>(info.wheel);
    // An announced 65537 is kept as 1 and compared as 1, so repeating it changes nothing.
    if (wheel != node.wheel) {
        node.wheel = wheel;
        changed = true;
    }
    if (info.interfaceIndex != node.interfaceIndex) {
        setOffSubnet(*entry, isOffSubnet(info.address, info.prefixLength, info.interfaceIndex));
        entry->resetConnection();
        node.interfaceIndex = info.interfaceIndex;
        changed = true;
        connectionReset = true;
    }
    node.httpPort = info.httpPort;
    node.httpsPort = info.httpsPort;
    node.lastSeen = m_clock->now();

    if (entry->isController() && entry->canTalk() && !connectionReset) {
        // For a connected controller the discovery reply sets the pace of status requests. A
        // connection attempt still under way is left to finish.
        if (node.flags & NodeInfo::flagConnected)
            entry->send(buildStatusRequest());
        else if (!(node.flags & NodeInfo::flagConnecting))
            entry->connectTo(info.address.toString(), info.port);
    }
    // Signals come last: a slot may remove the node, and neither entry nor node is used after this
    // point.
    if (unauthenticated)
        Q_EMIT nodeUnauthenticated(key);
    if (changed)
        Q_EMIT nodeConfigChanged(key);
}

// Shared by datagrams and connections, so a message may come from a direct entry that has no key
// yet. The cases that signal under a key then stay silent.
void NodeController::handleMessage(const QByteArray &message, NodeEntry &entry)
{
    assertOwnThread();
    switch (static_cast<NodeMessageType>(NodeProtocol::messageType(message))) {
    case NodeMessageType::Response: {
        ResponseMessage response;
        // Both the sender and the request type must match, or a late response to something else
        // would end the wait.
        if (readResponse(message, response) && m_awaitedType != 0 && m_awaitedEntry == &entry
            && response.requestType == uint32_t(m_awaitedType)) {
            m_lastResponseResult = response.result;
            endWait();
        }
        break;
    }
    case NodeMessageType::Authenticate:
        handleAuthenticate(message, entry);
        break;
    case NodeMessageType::NodeInfoReply:
        handleNodeInfoReply(message, entry);
        break;
    case NodeMessageType::NodeStatus:
        handleNodeStatus(message, entry);
        break;
    case NodeMessageType::LogMessage: {
        QByteArray text;
        const NodeKey *key = keyOf(entry);
        // The signal gets a copy of the key, because keyOf() points into the table and a slot may
        // erase that row.
        if (key && readLogMessage(message, text))
            Q_EMIT nodeLogMessage(NodeKey(*key), text);
        break;
    }
    case NodeMessageType::RdmDevice: {
        RDM::DeviceInfo info;
        if (readRdmDevice(message, info))
            Q_EMIT rdmDeviceFound(info);
        break;
    }
    case NodeMessageType::SyncStatus:
        handleSyncStatus(message, keyOf(entry));
        break;
    case NodeMessageType::PlaylistState: {
        std::vector<PlaylistChangeData> entries;
        const NodeKey *key = keyOf(entry);
        if (key && readPlaylistState(message, entries))
            Q_EMIT nodePlaylistStateChanged(NodeKey(*key), entries);
        break;
    }
    case NodeMessageType::CloudState: {
        uint8_t state = 0;
        if (!readCloudState(message, state))
            break;
        entry.info.cloudState = state;
        const NodeKey *key = keyOf(entry);
        const bool found = key != nullptr;
        // Copied before the first signal, whose slots may remove the node; the second signal still
        // needs the key.
        const NodeKey copy = found ? *key : NodeKey();
        if (state == 0 || state == 3)
            Q_EMIT requestCloudPoll();
        if (found)
            Q_EMIT nodeConfigChanged(copy);
        break;
    }
    default:
        break; // transfers and project lists are never started; other types are not handled
    }
}

// The node keeps its row when its connection drops; it leaves the table after too long a silence
// or when its direct address is dropped.
void NodeController::onConnectionLost(const NodeEntry &entry)
{
    assertOwnThread();
    if (const NodeKey *key = keyOf(entry)) {
        const NodeKey copy = *key;
        Q_EMIT nodeConfigChanged(copy);
    }
}

void NodeController::handleSyncStatus(const QByteArray &message, const NodeKey *key)
{
    SyncStatusMessage status;
    if (!key || !readSyncStatus(message, status))
        return;
    const NodeKey copy = *key;
    switch (status.sub) {
    case NodeProtocol::syncProgress:
        Q_EMIT nodeTessaronSyncProgress(copy, int(status.progress), int(status.total), int(status.fileProgress),
                                        int(status.fileTotal));
        break;
    case NodeProtocol::syncComplete:
        Q_EMIT nodeTessaronSyncComplete(copy, int(status.progress), int(status.total));
        break;
    case NodeProtocol::syncFailed:
        // A failure has no signal of its own and goes out as complete with 0 of 1.
        Q_EMIT nodeTessaronSyncComplete(copy, 0, 1);
        break;
    default:
        break;
    }
}

namespace {

// A clock of 3600 s with an offset of 120 minutes gives 3600 + 7200 = 10800 s, shown as 03:00
// whatever time zone this machine is in. Converting to local time instead would shift the hour.
QDateTime nodeWallClock(uint64_t clockSeconds, int16_t utcOffsetMinutes)
{
    // The node's own wall-clock reading, shown as a local date-time with the same fields.
    const QDateTime wall =
        QDateTime::fromSecsSinceEpoch(qint64(clockSeconds) + qint64(utcOffsetMinutes) * 60, Qt::UTC);
    return QDateTime(wall.date(), wall.time(), Qt::LocalTime);
}

} // namespace

void NodeController::handleNodeStatus(const QByteArray &message, NodeEntry &entry)
{
    NodeStatus status;
    if (!readNodeStatus(message, status))
        return;
    NodeInfo &node = entry.info;
    // Clock and offset move all the time; they alone are no change of the node.
    node.status.clock = status.clock;
    node.status.utcOffset = status.utcOffset;
    // Taken from this program's own clock, to tell how old the node's reading is.
    node.statusTime = m_clock->now();
    const bool changed = status != node.status;
    node.status = status;
    const NodeKey *key = keyOf(entry);
    if (!key)
        return;
    // The first signal may remove the node, and the second still needs its key.
    const NodeKey copy = *key;
    if (changed)
        Q_EMIT nodeConfigChanged(copy);
    Q_EMIT nodeClockChanged(copy, nodeWallClock(status.clock, status.utcOffset));
}

// Completes a direct connection: type and serial number become known with this reply, and with
// them the key under which the entry can enter the table. Replies on discovered nodes' entries are
// ignored.
void NodeController::handleNodeInfoReply(const QByteArray &message, NodeEntry &entry)
{
    if (!(entry.info.flags & NodeInfo::flagDirect))
        return;
    DirectConnectData *data = nullptr;
    for (auto &row : m_direct) {
        if (row.second.entry == &entry)
            data = &row.second;
    }
    NodeInfoReplyMessage reply;
    if (!data || !readNodeInfoReply(message, reply))
        return;
    DiscoveredNodeInfo info;
    // Keeps the low byte, so 0x0102 becomes 0x02.
    info.type = static_cast<uint8_t>(reply.nodeType & 0xFF);
    info.variant = static_cast<uint8_t>(reply.variant & 0xFF);
    info.revision = reply.revision;
    info.version = reply.version;
    // Address and port come from the connection itself, since the configured host may be a name.
    info.address = entry.peerAddress();
    info.port = entry.peerPort();
    info.prefixLength = reply.prefixLength;
    info.interfaceIndex = interfaceIndexFor(info.address);
    info.dhcp = false;
    info.httpPort = reply.httpPort;
    info.httpsPort = reply.httpsPort;
    data->registered = true;
    updateDirectNode(NodeKey(info.type, reply.serial), info, entry);
}

// The key may already have a row: this same entry's from an earlier reply, one from discovery, or
// one from a second direct address of the same node. The first row stays and no second one is
// made.
void NodeController::updateDirectNode(const NodeKey &key, const DiscoveredNodeInfo &info, NodeEntry &entry)
{
    NodeEntry *existing = findEntry(key);
    if (!existing) {
        insertNode(key, &entry);
        applyNodeInfo(entry, info);
        Q_EMIT nodeFound(key);
        if (findEntry(key) == &entry && entry.isController() && entry.canTalk())
            entry.send(buildStatusRequest());
        return;
    }
    if (!(existing->info.flags & NodeInfo::flagDirect))
        return; // discovery keeps the node
    // Updates the row's entry, which need not be the one the reply came in on.
    NodeInfo &node = existing->info;
    bool changed = false;
    if (info.version != node.version) {
        node.version = info.version;
        setFlag(node.flags, NodeInfo::flagWrongFirmware, !hasExpectedFirmware(node.type, node.version));
        changed = true;
    }
    node.httpPort = info.httpPort;
    node.httpsPort = info.httpsPort;
    // Direct nodes get no discovery updates; the replies to the node info requests sent at each
    // tick are what keep forgetSilentNodes() from dropping them.
    node.lastSeen = m_clock->now();
    if (existing->isController() && existing->canTalk())
        existing->send(buildStatusRequest());
    if (changed)
        Q_EMIT nodeConfigChanged(key);
}

// A direct node is compared by configured host and port, a discovered one by address and
// interface. The same serial number answering from elsewhere is thus not sent the stored login.
bool NodeController::isWhereLoggedIn(const StoredLogin &login, const NodeEntry &entry) const
{
    const NodeInfo &node = entry.info;
    if (node.flags & NodeInfo::flagDirect)
        return node.host == login.host && node.port == login.port;
    return node.replyAddress.ip() == login.address && node.interfaceIndex == login.interfaceIndex;
}

// The message comes in two forms: a challenge with a nonce to be answered, and a result that
// accepts or refuses an answer. Each is tried in turn, and a message that is neither is ignored.
void NodeController::handleAuthenticate(const QByteArray &message, NodeEntry &entry)
{
    AuthenticateChallenge challenge;
    uint32_t resultFlags = 0;
    if (readAuthenticateChallenge(message, challenge)) {
        entry.authNonce = challenge.nonce;
        entry.authState = challenge.stateFlags;
        entry.challenged = true;
        // endWait() only asks the wait loop to quit; the rest of this handler still runs before
        // loginWithHash() goes on.
        if (m_awaitingChallenge && m_awaitedEntry == &entry)
            endWait();
        const NodeKey *found = keyOf(entry);
        if (!found)
            return;
        const NodeKey key = *found;
        const auto login = m_logins.find(key);
        if (login != m_logins.end()) {
            if (entry.authState == 0) {
                // Answered by itself, but only to the node where the password was accepted.
                if (isWhereLoggedIn(login->second, entry))
                    entry.send(buildAuthenticateResponse(Vesk::loginDigestForHash(login->second.hash, entry.authNonce)));
                else
                    Q_EMIT nodeUnauthenticated(key);
            } else {
                // The node reports a state of its own in the challenge, so no answer is due and
                // the stored login is dropped.
                m_logins.erase(login);
                Q_EMIT nodeAuthenticated(key);
            }
        } else if (entry.authState != 0) {
            Q_EMIT nodeAuthenticated(key);
        } else {
            // A new connection asks again: whoever counted the node as logged in while it was
            // disconnected must not go on doing so.
            Q_EMIT nodeUnauthenticated(key);
        }
    } else if (readAuthenticateResult(message, resultFlags)) {
        // Stored before the wait ends, because loginWithHash() reads the outcome from here.
        entry.authState = resultFlags;
        // Only the answer of the node that was asked ends a login's wait.
        if (!m_awaitingChallenge && m_awaitedType == int(NodeMessageType::Authenticate) && m_awaitedEntry == &entry) {
            // No signal here: loginWithHash() keeps the password first and then signals by itself.
            endWait();
            return;
        }
        const NodeKey *found = keyOf(entry);
        if (!found)
            return;
        const NodeKey key = *found;
        // The answer to a login whose wait ran out: an accepted password is kept as in time.
        const auto unanswered = m_unansweredLogins.find(key);
        // Other result bits may be set as well; this one alone decides.
        const bool accepted = resultFlags & NodeProtocol::authStateAuthenticated;
        if (unanswered != m_unansweredLogins.end()) {
            if (accepted)
                keepLogin(key, unanswered->second, entry);
            m_unansweredLogins.erase(unanswered);
            if (!accepted) {
                Q_EMIT nodeLoginRefused(key);
                return;
            }
        }
        if (accepted)
            Q_EMIT nodeAuthenticated(key);
    }
}

// Keeps the place along with the hash, so that isWhereLoggedIn() can later tell whether a
// challenge comes from where the password was accepted.
void NodeController::keepLogin(const NodeKey &key, const QByteArray &hash, const NodeEntry &entry)
{
    StoredLogin stored;
    stored.hash = hash;
    stored.address = entry.info.replyAddress.ip();
    stored.host = entry.info.host;
    stored.port = entry.info.port;
    stored.interfaceIndex = entry.info.interfaceIndex;
    m_logins[key] = stored;
}

// Runs a nested event loop, so sockets, ticks and slots go on meanwhile and the entry may be gone
// on return: callers look it up again. Waits share one loop and one set of fields and must not
// overlap. The type must not be 0, or a time-out would pass for an arrival.
bool NodeController::waitForMessage(int type, const NodeEntry &entry)
{
    m_awaitedType = type;
    m_awaitedEntry = &entry;
    m_waitTimer.start(waitLimit);
    m_waitLoop.exec();
    m_waitTimer.stop();
    const bool arrived = m_awaitedType == type;
    m_awaitedType = 0;
    m_awaitedEntry = nullptr;
    return arrived;
}

void NodeController::endWait()
{
    m_waitTimer.stop();
    m_waitLoop.quit();
}

bool NodeController::login(const NodeKey &key, const QString &password, bool *refused)
{
    return loginWithHash(key, Vesk::hashPassword(password), refused);
}

// False covers a missing node, another wait in progress, a failed send, a time-out and a refusal;
// *refused is true only when the node's answer turned the password down. Over a connection the
// digest uses the challenge's nonce, otherwise the announced multicast key.
bool NodeController::loginWithHash(const NodeKey &key, const QByteArray &hash, bool *refused)
{
    assertOwnThread();
    if (refused)
        *refused = false;
    NodeEntry *entry = findEntry(key);
    if (!entry || m_waitTimer.isActive() || hash.isEmpty())
        return false;
    // Whoever waits for the wait to end (a typed login, the stored ones) may send theirs then.
    bool waited = false;
    // Runs on each return below. It stays silent when the call ended without waiting, since then
    // nobody was held up by it.
    const auto ended = qScopeGuard([&] {
        if (waited)
            Q_EMIT loginEnded();
    });
    if (entry->isTcpReady() && !entry->challenged) {
        // The digest needs this connection's nonce: a login asked for before the challenge waits for it.
        m_awaitingChallenge = true;
        waited = true;
        const bool challenged = waitForMessage(int(NodeMessageType::Authenticate), *entry);
        m_awaitingChallenge = false;
        // The nested loop may have removed the node or closed its connection, so the conditions
        // are tested afresh.
        entry = findEntry(key);
        if (!challenged || !entry || !entry->isTcpReady() || !entry->challenged)
            return false;
    }
    if (entry->isTcpReady()) {
        // Already logged in: nothing is sent, and the result is false although no password was
        // refused.
        if (entry->authState & NodeProtocol::authStateAuthenticated)
            return false;
        const QByteArray digest = Vesk::loginDigestForHash(hash, entry->authNonce);
        // Cleared before sending, so that a state left from earlier is not read as the answer to
        // this login.
        entry->authState = 0;
        if (!entry->send(buildAuthenticateResponse(digest)))
            return false;
    } else {
        // Without a connection the key stands in for the nonce; 0 means there is none to compute a
        // digest from.
        if (entry->multicastKey == 0)
            return false;
        const QByteArray digest = Vesk::loginDigestForHash(hash, entry->multicastKey);
        const auto socket = m_udpSockets.find(entry->info.interfaceIndex);
        if (socket != m_udpSockets.end()) {
            // The group's members receive this datagram, so it carries type and serial number to
            // say which node it is for.
            const QByteArray datagram = buildAuthenticateResponse(digest, key.type, key.serial);
            socket->second.socket.sendTo(datagram.constData(), datagram.size(),
                                         SocketAddress(nodeGroupAddress, entry->info.port));
        }
    }
    // Noted before the wait, and left in place after a time-out, so that handleAuthenticate() can
    // match a late answer to its password. An answer in time removes it below.
    m_unansweredLogins[key] = hash;
    waited = true;
    if (!waitForMessage(int(NodeMessageType::Authenticate), *entry))
        return false;
    m_unansweredLogins.erase(key);
    // The wait ran the event loop: the node may have left meanwhile.
    entry = findEntry(key);
    if (!entry)
        return false;
    if (!(entry->authState & NodeProtocol::authStateAuthenticated)) {
        if (refused)
            *refused = true;
        return false;
    }
    // Kept before the signal, so that a slot asking acceptedWith() already gets true.
    keepLogin(key, hash, *entry);
    Q_EMIT nodeAuthenticated(key);
    return true;
}

// True while a login with this hash is being waited for and after its wait ran out, until the
// answer arrives, a newer login replaces it or stop() clears it.
bool NodeController::awaitsLateAnswer(const NodeKey &key, const QByteArray &hash) const
{
    assertOwnThread();
    const auto unanswered = m_unansweredLogins.find(key);
    return unanswered != m_unansweredLogins.end() && unanswered->second == hash;
}

bool NodeController::acceptedWith(const NodeKey &key, const QByteArray &hash) const
{
    assertOwnThread();
    const auto login = m_logins.find(key);
    return login != m_logins.end() && login->second.hash == hash;
}

// True means that no login is called for, not that one took place: other models, unknown nodes,
// and controllers with neither a ready connection nor a key give true as well.
bool NodeController::isAuthenticated(const NodeKey &key) const
{
    assertOwnThread();
    if (!isControllerType(key.type))
        return true;
    const NodeEntry *entry = findEntry(key);
    if (!entry)
        return true;
    if ((entry->isTcpReady() || entry->multicastKey != 0)
        && !(entry->authState & NodeProtocol::authStateAuthenticated))
        return false;
    return true;
}

// True means the node was connected when the message was handed to its entry. It does not say that
// the message was sent or received.
bool NodeController::sendTo(const NodeKey &key, const QByteArray &message)
{
    assertOwnThread();
    NodeEntry *entry = findEntry(key);
    if (!entry || !(entry->info.flags & NodeInfo::flagConnected))
        return false;
    entry->send(message);
    return true;
}

bool NodeController::sendSyncStart(const NodeKey &key, const QString &baseUrl, const QString &manifestUrl, int port)
{
    // The port is cut to 16 bits, so 65616 would go out as 80; callers must stay within 0 to
    // 65535.
    return sendTo(key, buildSyncStart(baseUrl, manifestUrl, static_cast<uint16_t>(port)));
}

bool NodeController::sendSyncActivate(const NodeKey &key)
{
    return sendTo(key, buildSyncActivate());
}

bool NodeController::sendSyncCancel(const NodeKey &key)
{
    return sendTo(key, buildSyncCancel());
}

void NodeController::flushConnection(const NodeKey &key)
{
    assertOwnThread();
    if (NodeEntry *entry = findEntry(key))
        entry->flush();
}

bool NodeController::sendPlaylistCommand(const NodeKey &key, const QUuid &project, int playlistNumber, bool run,
                                         uint64_t executionTimeMs)
{
    // A negative number would wrap, -1 becoming 4294967295, so playlist numbers must be 0 or more.
    return sendTo(key, buildPlaylistCommand(project, static_cast<uint32_t>(playlistNumber), run, executionTimeMs));
}

bool NodeController::sendPlaylistFeedbackRequest(const NodeKey &key, const QUuid &project, bool on)
{
    return sendTo(key, buildPlaylistFeedbackRequest(project, on));
}

void NodeController::setDirectConnections(const QSet<QString> &addresses)
{
    assertOwnThread();
    std::set<DirectAddress> wanted;
    for (const QString &text : addresses) {
        const QStringList parts = text.split(QLatin1Char(':'));
        if (parts.size() > 2)
            continue;
        uint16_t port = defaultNodePort;
        if (parts.size() == 2) {
            bool ok = false;
            port = parts.at(1).toUShort(&ok);
            if (!ok)
                continue;
        }
        // The set merges an address given both with and without the default port.
        wanted.emplace(parts.at(0), port);
    }
    for (auto it = m_direct.begin(); it != m_direct.end();) {
        if (wanted.count(it->first)) {
            ++it;
            continue;
        }
        dropDirectConnection(it->second);
        it = m_direct.erase(it);
    }
    for (const DirectAddress &address : wanted) {
        if (m_direct.count(address))
            continue;
        DirectConnectData &data = m_direct[address];
        data.entry = new NodeEntry(this);
        data.entry->info.flags = NodeInfo::flagDirect;
        data.entry->info.host = address.first;
        // Counts as the first attempt, so that the next tick measures its pause from here.
        data.lastAttempt = m_clock->now();
        data.entry->connectTo(address.first, address.second);
    }
}

void NodeController::dropDirectConnection(DirectConnectData &data)
{
    NodeEntry *entry = data.entry;
    data.entry = nullptr;
    // Out of the table first, so that no row is left pointing at it; deleted once its handlers
    // have returned.
    const NodeKey *key = keyOf(*entry);
    if (key) {
        const NodeKey copy = *key;
        removeNode(copy);
        Q_EMIT nodeLost(copy);
    } else {
        // A connection that has not identified its node has no row, so nobody was told of it and
        // no loss is signalled.
        entry->resetConnection();
    }
    // removeNode() leaves direct entries alive, so this is the one place that deletes them.
    entry->deleteLater();
}

void NodeController::retryDirectConnections()
{
    const uint64_t now = m_clock->now();
    for (auto &row : m_direct) {
        DirectConnectData &data = row.second;
        NodeEntry *entry = data.entry;
        if (entry->info.flags & NodeInfo::flagConnected) {
            // Sent at each tick: the reply renews the node's last-seen time and brings it back
            // into the table if it was dropped.
            entry->send(buildNodeInfoRequest());
            continue;
        }
        if (entry->info.flags & NodeInfo::flagConnecting)
            continue;
        const int32_t waited = int32_t(uint32_t(now)) - int32_t(uint32_t(data.lastAttempt));
        // The pause grows with the attempts: with tries at 3, more than 3 * retryStep must have
        // passed. From maxRetrySteps on it grows no further.
        if (int64_t(waited) <= int64_t(std::min(data.tries, maxRetrySteps)) * int64_t(retryStep))
            continue;
        ++data.tries;
        data.lastAttempt = now;
        // The new connection has to identify its node again.
        data.registered = false;
        entry->connectTo(row.first.first, row.first.second);
    }
}

// Points into the map and dies with the row, so callers copy the key before they signal or remove.
// Null for a direct connection whose node is not yet known.
const NodeKey *NodeController::keyOf(const NodeEntry &entry) const
{
    const auto it = m_keysByEntry.find(&entry);
    return it == m_keysByEntry.end() ? nullptr : &it->second;
}

// emplace() keeps an existing row, so the key must be new, or the two maps would disagree; callers
// check with findEntry() first.
void NodeController::insertNode(const NodeKey &key, NodeEntry *entry)
{
    m_nodes.emplace(key, entry);
    m_keysByEntry.emplace(entry, key);
}

// Clears both maps before resetting the connection, so that whatever the reset sets off finds no
// key for the entry. Sends no signal: nodeLost is the caller's part.
void NodeController::removeNode(const NodeKey &key)
{
    const auto it = m_nodes.find(key);
    if (it == m_nodes.end())
        return;
    NodeEntry *entry = it->second;
    m_nodes.erase(it);
    m_keysByEntry.erase(entry);
    entry->resetConnection();
    // A direct entry still belongs to its row in m_direct and is used for further attempts. Others
    // are deleted later, since one of their handlers may be running.
    if (!(entry->info.flags & NodeInfo::flagDirect))
        entry->deleteLater();
}

void NodeController::forgetSilentNodes()
{
    const uint64_t now = m_clock->now();
    // Collected first, because removing rows, here or in a slot, would upset the iteration.
    QList<NodeKey> silent;
    for (const auto &row : m_nodes) {
        // A node last seen exactly silenceLimit ago still stays.
        if (now - row.second->info.lastSeen > silenceLimit)
            silent.append(row.first);
    }
    for (const NodeKey &key : silent) {
        removeNode(key);
        Q_EMIT nodeLost(key);
    }
}
