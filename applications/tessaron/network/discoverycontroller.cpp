/*
 * Sends discovery requests through one socket per interface and turns valid replies into callback
 * calls. addInterface opens and registers a socket, sendRequest writes to all of them, and a
 * notifier leads to onSocketActivated, which checks, parses and hands on each datagram. The two
 * maps must change together, because reading goes from descriptor to interface index to socket.
 * start sends at once, so only interfaces added before it get that first request.
 */
#include "network/discoverycontroller.h"

#include "net/networkadapter.h"

#include <QRegularExpression>
#include <QSocketNotifier>
#include <QtEndian>

#include <atomic>
#include <cstring>

namespace {

constexpr uint8_t kindReply = 2;
constexpr int replyTextOffset = 4;
constexpr int multicastTtl = 16;
constexpr int receiveBufferSize = 0x80000;

// Atomic, so that port and setPort may run in different threads without a data race.
std::atomic<uint16_t> discoveryPort{Discovery::defaultPort};

} // namespace

namespace Discovery {

uint16_t port()
{
    return discoveryPort.load();
}

void setPort(uint16_t port)
{
    discoveryPort.store(port);
}

} // namespace Discovery

QByteArray discoveryRequest()
{
    // The explicit length matters, because the data holds zero bytes that would otherwise end it
    // early. Bytes 2 and 3 give the length, 6, and the sum is 0x100, so its low byte is 0.
    return QByteArray("\x01\x01\x00\x06\x00\xF8", 6);
}

bool isValidDiscoveryReply(int receivedSize, const char *bytes)
{
    if (!bytes || receivedSize < 5 || static_cast<uint8_t>(bytes[0]) != 1)
        return false;
    // The stated length may be smaller than what arrived, never larger: 6 passes with 8 bytes
    // received, but not with 5.
    if (qFromBigEndian<quint16>(bytes + 2) > receivedSize)
        return false;
    // The sum runs over everything received, including bytes beyond the stated length.
    unsigned sum = 0;
    for (int i = 0; i < receivedSize; ++i)
        sum += static_cast<uint8_t>(bytes[i]);
    return (sum & 0xFF) == 0;
}

DiscoveryPairs parseDiscoveryReply(int receivedSize, const char *bytes)
{
    DiscoveryPairs pairs;
    if (!bytes || receivedSize <= replyTextOffset)
        return pairs;
    const char *text = bytes + replyTextOffset;
    const int available = receivedSize - replyTextOffset;
    const void *zero = std::memchr(text, 0, static_cast<size_t>(available));
    const int length = zero ? static_cast<int>(static_cast<const char *>(zero) - text) : available;

    // Inverted greediness makes each .* stop as early as it can. "(a=1),(b=2)" gives a=1 and b=2;
    // greedy matching would give one pair with the key "a=1),(b". A value therefore ends at its
    // first closing bracket.
    static const QRegularExpression pair(QStringLiteral("(?:^|,)\\((.*)=(.*)\\)"),
                                         QRegularExpression::InvertedGreedinessOption);
    QRegularExpressionMatchIterator it = pair.globalMatch(QString::fromUtf8(text, length));
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const QString key = match.captured(1);
        if (!pairs.contains(key))
            pairs.insert(key, match.captured(2));
    }
    return pairs;
}

DiscoveryController::DiscoveryController(QObject *parent)
    : QObject(parent)
{
}

DiscoveryController::~DiscoveryController()
{
    stop();
}

void DiscoveryController::start(ReplyCallback callback)
{
    // Set before the request goes out, so that replies find it; a second start replaces the
    // callback.
    m_callback = std::move(callback);
    sendRequest();
}

void DiscoveryController::stop()
{
    // The interfaces go too, so after stop they must be added again before a request can reach
    // anyone.
    m_callback = nullptr;
    for (InterfaceSocket &entry : m_byInterface)
        closeInterface(entry);
    m_byInterface.clear();
    m_byDescriptor.clear();
}

bool DiscoveryController::addInterface(int interfaceIndex, const QHostAddress &interfaceAddress)
{
    // Adding a known index replaces its socket. The old one goes first, so a failure below leaves
    // the interface with none.
    removeInterface(interfaceIndex);
    bool isIpv4 = false;
    const uint32_t address = interfaceAddress.toIPv4Address(&isIpv4);
    if (!isIpv4)
        return false;

    const int position = findAdapterPosition(interfaceIndex);
    if (position < 0)
        return false;
    InterfaceSocket entry;
    entry.interfaceIndex = interfaceIndex;
    if (!entry.socket.create(false, 0))
        return false;
    // The chain stops at the first step that fails. Port 0 lets the system choose a free port, and
    // replies come back to that one, not to the discovery port.
    const bool ready = entry.socket.bind(SocketAddress(address, 0), position)
        && entry.socket.setOptions(Socket::optionMulticastTtl, multicastTtl)
        && entry.socket.setOptions(Socket::optionMulticastLoopback, 1)
        && entry.socket.setOptions(Socket::optionReceiveBuffer, receiveBufferSize)
        && entry.socket.setMulticastMembership(SocketAddress(Discovery::groupAddress, Discovery::port()), true,
                                               position)
        && entry.socket.setMulticastInterface(address);
    if (!ready) {
        entry.socket.close();
        return false;
    }

    const int descriptor = entry.socket.handle();
    entry.notifier = new QSocketNotifier(descriptor, QSocketNotifier::Read, this);
    connect(entry.notifier, &QSocketNotifier::activated, this,
            [this](QSocketDescriptor socket) { onSocketActivated(static_cast<int>(socket)); });
    // The map keeps a copy while the local entry ends here, so this relies on copies of Socket
    // sharing one descriptor.
    m_byInterface.insert(interfaceIndex, entry);
    m_byDescriptor.insert(descriptor, interfaceIndex);
    return true;
}

void DiscoveryController::removeInterface(int interfaceIndex)
{
    auto it = m_byInterface.find(interfaceIndex);
    if (it == m_byInterface.end())
        return;
    // Done before closeInterface, because the key is read from the socket that it closes.
    m_byDescriptor.remove(it->socket.handle());
    closeInterface(*it);
    m_byInterface.erase(it);
}

void DiscoveryController::sendRequest()
{
    const QByteArray request = discoveryRequest();
    const SocketAddress group(Discovery::groupAddress, Discovery::port());
    for (InterfaceSocket &entry : m_byInterface)
        entry.socket.sendTo(request.constData(), request.size(), group);
}

SocketAddress DiscoveryController::socketAddress(int interfaceIndex) const
{
    const auto it = m_byInterface.constFind(interfaceIndex);
    return it == m_byInterface.constEnd() ? SocketAddress() : it->socket.localAddress();
}

int DiscoveryController::socketHandle(int interfaceIndex) const
{
    const auto it = m_byInterface.constFind(interfaceIndex);
    return it == m_byInterface.constEnd() ? -1 : it->socket.handle();
}

void DiscoveryController::closeInterface(InterfaceSocket &entry)
{
    // The notifier may be the one whose signal is being handled: let the event loop delete it.
    if (entry.notifier) {
        // Disabled before the socket closes, so that it does not go on watching a descriptor the
        // system may hand out again.
        entry.notifier->setEnabled(false);
        entry.notifier->deleteLater();
        entry.notifier = nullptr;
    }
    entry.socket.close();
}

void DiscoveryController::onSocketActivated(int descriptor)
{
    const auto found = m_byDescriptor.constFind(descriptor);
    if (found == m_byDescriptor.constEnd())
        return;
    const int interfaceIndex = found.value();
    // Copied out of the map, since a callback may erase the entry while the loop still uses the
    // socket.
    Socket socket = m_byInterface.value(interfaceIndex).socket;
    QSocketNotifier *notifier = m_byInterface.value(interfaceIndex).notifier;
    // Off while reading, so that a callback that runs an event loop does not enter here again for
    // this socket.
    notifier->setEnabled(false);

    // The callback may remove this interface or stop everything, and a socket opened meanwhile
    // may reuse the descriptor: go on only while this notifier still serves it.
    auto stillServed = [&] {
        // The notifier is compared too: if a callback removes and re-adds interface 3 and it gets
        // the same descriptor, both numbers match and only the notifier differs.
        return m_byDescriptor.value(descriptor, -1) == interfaceIndex
            && m_byInterface.value(interfaceIndex).notifier == notifier;
    };
    char buffer[Discovery::maxReplySize];
    // Takes all waiting datagrams in one activation, checking again after each callback.
    while (stillServed() && socket.waitReadable(0) > 0) {
        SocketAddress from;
        const int32_t received = socket.receiveFrom(buffer, sizeof buffer, from);
        if (received < 0)
            break;
        // A bad datagram is skipped while a receive error ends the loop. The validity check comes
        // first, as it ensures that byte 1 exists.
        if (!isValidDiscoveryReply(received, buffer) || static_cast<uint8_t>(buffer[1]) != kindReply)
            continue;
        const DiscoveryPairs pairs = parseDiscoveryReply(received, buffer);
        // A copy, so that a callback that stops discovery does not destroy what is running.
        const ReplyCallback callback = m_callback;
        // Before start there is no callback, and replies are read and dropped.
        if (callback)
            callback(pairs, QHostAddress(from.address), from.port, interfaceIndex);
    }
    // A notifier replaced or removed meanwhile is awaiting deletion and must stay off.
    if (stillServed())
        notifier->setEnabled(true);
}
