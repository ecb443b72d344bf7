#include "nodecontroller.h"

#include "nodeclock.h"
#include "nodeentry.h"

#include "utils/debugoutput.h"

#include <QNetworkInterface>
#include <QThread>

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

QNetworkAddressEntry addressEntry(const QHostAddress &ip, int prefixLength)
{
    QNetworkAddressEntry entry;
    entry.setIp(ip);
    entry.setPrefixLength(prefixLength);
    return entry;
}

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

void NodeController::createInstance()
{
    if (!s_instance)
        s_instance = new NodeController();
}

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
}

NodeController::~NodeController()
{
    stop();
}

void NodeController::assertOwnThread() const
{
    STRELL_ASSERT(QThread::currentThread() == thread());
}

void NodeController::start()
{
    assertOwnThread();
    m_monitor.setCallback([this](NetworkInterfaceMonitor::InterfaceState state, int index, QHostAddress &address,
                                 int prefixLength) { return onInterfaceChanged(state, index, address, prefixLength); });
    m_discovery->start([this](const DiscoveryPairs &pairs, const QHostAddress &source, uint16_t sourcePort,
                              int index) { onDiscoveryReply(pairs, source, sourcePort, index); });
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
    if (m_ticking) {
        m_clock->stopTicks();
        m_ticking = false;
    }
}

void NodeController::onTick()
{
    assertOwnThread();
    m_monitor.poll();
    m_discovery->sendRequest();
    forgetSilentNodes();
}

NodeEntry *NodeController::findEntry(const NodeKey &key) const
{
    const auto it = m_nodes.find(key);
    return it == m_nodes.end() ? nullptr : it->second;
}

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

bool NodeController::onInterfaceChanged(NetworkInterfaceMonitor::InterfaceState state, int interfaceIndex,
                                        QHostAddress &address, int prefixLength)
{
    Q_UNUSED(prefixLength)
    assertOwnThread();
    if (state != NetworkInterfaceMonitor::InterfaceState::InterfaceAdded)
        m_discovery->removeInterface(interfaceIndex);
    if (state != NetworkInterfaceMonitor::InterfaceState::InterfaceRemoved)
        m_discovery->addInterface(interfaceIndex, address);
    return true;
}

void NodeController::onDiscoveryReply(const DiscoveryPairs &pairs, const QHostAddress &source, uint16_t sourcePort,
                                      int interfaceIndex)
{
    Q_UNUSED(sourcePort) // the node's port is the one it announces
    assertOwnThread();
    for (const QString &needed : {keyType, keyPort, keySerial, keyVersion, keySubnet}) {
        if (!pairs.contains(needed))
            return;
    }

    DiscoveredNodeInfo info;
    info.type = parseModelName(pairs.value(keyType));
    info.revision = pairs.contains(keyRevision) ? pairs.value(keyRevision).toUInt() : 1;
    info.version = versionBytesFromText(pairs.value(keyVersion));
    info.address = source;
    info.ownAddressText = pairs.value(keyIpv4);
    info.port = pairs.value(keyPort).toUShort();
    info.prefixLength = pairs.value(keySubnet).toUShort();
    info.interfaceIndex = interfaceIndex;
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
    updateDiscoveredNode(NodeKey(info.type, pairs.value(keySerial)), info);
}

void NodeController::setOffSubnet(NodeEntry &entry, bool offSubnet)
{
    setFlag(entry.info.flags, NodeInfo::flagOffSubnet, offSubnet);
    if (offSubnet)
        entry.info.status = NodeStatus();
}

void NodeController::applyNodeInfo(NodeEntry &entry, const DiscoveredNodeInfo &info)
{
    NodeInfo &node = entry.info;
    node.type = info.type;
    node.variant = info.variant;
    node.revision = info.revision;
    node.version = info.version;
    node.replyAddress = addressEntry(info.address, info.prefixLength);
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
        m_nodes.emplace(key, entry);
        applyNodeInfo(*entry, info);
        Q_EMIT nodeFound(key);
        // A slot may have removed the node again.
        if (findEntry(key) == entry && entry->isController() && entry->canTalk())
            entry->connectTo(info.address.toString(), info.port);
        return;
    }

    NodeInfo &node = entry->info;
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
    if (info.multicastKey != entry->multicastKey) {
        entry->multicastKey = info.multicastKey;
        entry->authState = 0;
        unauthenticated = true;
    }

    const QNetworkAddressEntry replyAddress = addressEntry(info.address, info.prefixLength);
    if (replyAddress != node.replyAddress || info.port != node.port) {
        setOffSubnet(*entry, isOffSubnet(info.address, info.prefixLength, info.interfaceIndex));
        entry->resetConnection();
        node.replyAddress = replyAddress;
        node.ownAddress = replyAddress;
        node.port = info.port;
        if (!info.ownAddressText.isEmpty())
            node.ownAddress.setIp(QHostAddress(info.ownAddressText));
        changed = true;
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
        if (node.flags & NodeInfo::flagConnected)
            entry->send(buildStatusRequest());
        else if (!(node.flags & NodeInfo::flagConnecting))
            entry->connectTo(info.address.toString(), info.port);
    }
    if (unauthenticated)
        Q_EMIT nodeUnauthenticated(key);
    if (changed)
        Q_EMIT nodeConfigChanged(key);
}

void NodeController::handleMessage(const QByteArray &message, NodeEntry &entry)
{
    Q_UNUSED(message)
    Q_UNUSED(entry)
    assertOwnThread();
}

void NodeController::removeNode(const NodeKey &key)
{
    const auto it = m_nodes.find(key);
    if (it == m_nodes.end())
        return;
    NodeEntry *entry = it->second;
    m_nodes.erase(it);
    entry->resetConnection();
    if (!(entry->info.flags & NodeInfo::flagDirect))
        entry->deleteLater();
}

void NodeController::forgetSilentNodes()
{
    const uint64_t now = m_clock->now();
    QList<NodeKey> silent;
    for (const auto &row : m_nodes) {
        if (now - row.second->info.lastSeen > silenceLimit)
            silent.append(row.first);
    }
    for (const NodeKey &key : silent) {
        removeNode(key);
        Q_EMIT nodeLost(key);
    }
}
