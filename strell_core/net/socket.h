#pragma once

#include "net/socketaddress.h"

#include <cstdint>
#include <memory>
#include <vector>

class QHostAddress;
class QNetworkInterface;
class QUdpSocket;

// A thin shared wrapper around an operating-system IPv4 socket.
//
// Copies share one handle; the handle is closed only by close(), never by the destructor of the
// last copy. Options are set by bit, applied in a fixed order. No operation raises: failures are
// false, -1 or 0 results.
//
// Multicast on Linux: a socket bound to an interface's unicast address receives no multicast, so
// bind() given a group address binds to the group and port with address reuse, and membership is
// taken per interface index with IP_MULTICAST_ALL off. Datagram sockets report the interface a
// datagram arrived on (receiveFrom's interfaceIndex), so one port can serve many interfaces.
class Socket
{
public:
    using Handle = int;
    static constexpr Handle invalidHandle = -1;

    // Option bits of setOptions, in the order they are applied.
    static constexpr int32_t optionBroadcast = 0x2;
    static constexpr int32_t optionNonBlocking = 0x1;
    static constexpr int32_t optionReuseAddress = 0x4;
    static constexpr int32_t optionMulticastTtl = 0x8;
    static constexpr int32_t optionMulticastLoopback = 0x10;
    static constexpr int32_t optionSendTimeout = 0x20;     // value in ms
    static constexpr int32_t optionReceiveTimeout = 0x40;  // value in ms
    static constexpr int32_t optionNoDelay = 0x80;
    static constexpr int32_t optionKeepAlive = 0x100;      // value: idle seconds, 0 off
    static constexpr int32_t optionReceiveBuffer = 0x200;  // value in bytes

    // Used by selectReadable: 0x7FFFFFFF ms waits without limit.
    static constexpr int32_t waitForever = 0x7FFFFFFF;
    // selectReadable waits on at most this many distinct handles.
    static constexpr int maxSelectHandles = 256;

    Socket();

    bool create(bool stream, int32_t optionBits);
    bool setOptions(int32_t bits, int32_t value);
    bool bind(const SocketAddress &address, int32_t adapterPosition);
    bool close();
    Handle handle() const;
    bool isOpen() const { return handle() != invalidHandle; }

    // The address the socket is bound to, host order; cleared when unbound or closed.
    SocketAddress localAddress() const;

    int32_t sendTo(const void *data, int32_t length, const SocketAddress &to);
    // interfaceIndex, when given, receives the index of the interface the datagram came in on
    // (-1 when the system did not say).
    int32_t receiveFrom(void *buffer, int32_t size, SocketAddress &from, int32_t *interfaceIndex = nullptr);

    bool setMulticastMembership(const SocketAddress &group, bool join, int32_t adapterPosition);
    bool setMulticastInterface(uint32_t address);

    int32_t waitReadable(int32_t milliseconds);

    bool operator==(const Socket &other) const { return d == other.d; }

private:
    struct SocketData
    {
        Handle handle = invalidHandle;
    };
    std::shared_ptr<SocketData> d;
};

// Waits until a socket of the list is readable or the time runs out, then keeps only the readable
// ones. Returns the number of ready handles, 0 on time-out, negative on failure (the list is then
// emptied; an invalid handle in the list returns -1 at once and leaves the list alone).
int32_t selectReadable(std::vector<Socket> &sockets, int32_t milliseconds);

// Joins a group on one interface for a Qt UDP socket. IPv4 groups are joined on the interface's
// first IPv4 address through the native handle, other groups through Qt.
bool joinMulticastGroup(QUdpSocket &socket, const QHostAddress &group, const QNetworkInterface &interface);
