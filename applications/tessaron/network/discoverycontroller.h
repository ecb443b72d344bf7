#pragma once

#include "net/socket.h"

#include <QByteArray>
#include <QHostAddress>
#include <QMap>
#include <QObject>
#include <QString>

#include <functional>

class QSocketNotifier;

namespace Discovery {
constexpr uint32_t groupAddress = 0xEFC02607; // 239.192.38.7
constexpr uint16_t defaultPort = 38007;
// The port requests are multicast to: the protocol's, unless this process was given another
// (tests and demos that run their own simulated controllers beside others on one machine).
// Nothing is stored; read on every request.
uint16_t port();
void setPort(uint16_t port);
// Replies are read into a buffer of this size; longer ones are cut.
constexpr int maxReplySize = 1021;
} // namespace Discovery

using DiscoveryPairs = QMap<QString, QString>;

// The 6-byte request datagram: 0x01 0x01 0x00 0x06 0x00 0xF8.
QByteArray discoveryRequest();

// Whether received bytes form a reply datagram worth reading: first byte 1, at least 5 bytes,
// a length field within what arrived, and all bytes summing to 0 modulo 256.
bool isValidDiscoveryReply(int receivedSize, const char *bytes);

// The "(key=value)" pairs of a reply's text, from offset 4 to the first zero byte; the first
// value of a repeated key counts.
DiscoveryPairs parseDiscoveryReply(int receivedSize, const char *bytes);

// Multicasts the discovery request on every interface it is given and hands each reply to a
// callback.
//
// Each interface has one datagram socket bound to its own address (so replies come back to it),
// joined to the discovery group and sending multicast out of that interface. A read notifier per
// socket drives the reading. NodeController owns one, adds and removes interfaces as the
// interface monitor reports them, and sends a request on every tick.
class DiscoveryController : public QObject
{
    Q_OBJECT

public:
    using ReplyCallback = std::function<void(const DiscoveryPairs &pairs, const QHostAddress &source,
                                             uint16_t sourcePort, int interfaceIndex)>;

    explicit DiscoveryController(QObject *parent = nullptr);
    ~DiscoveryController() override;

    void start(ReplyCallback callback);
    void stop();

    // False when the interface cannot take part (no socket, no adapter, join refused).
    bool addInterface(int interfaceIndex, const QHostAddress &interfaceAddress);
    void removeInterface(int interfaceIndex);
    void sendRequest();

    bool hasInterface(int interfaceIndex) const { return m_byInterface.contains(interfaceIndex); }
    // Where the interface's socket is bound; cleared when it has none.
    SocketAddress socketAddress(int interfaceIndex) const;
    // The descriptor of the interface's socket, -1 when it has none; for checking its options.
    int socketHandle(int interfaceIndex) const;

private:
    struct InterfaceSocket
    {
        Socket socket;
        QSocketNotifier *notifier = nullptr;
        int interfaceIndex = -1;
    };

    void onSocketActivated(int descriptor);
    void closeInterface(InterfaceSocket &entry);

    ReplyCallback m_callback;
    QMap<int, InterfaceSocket> m_byInterface;   // interface index -> its socket
    QMap<int, int> m_byDescriptor;              // socket descriptor -> interface index
};
