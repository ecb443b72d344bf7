/*
 * Wraps IPv4 sockets of the system and adds multicast membership by adapter and waiting on several
 * sockets. Addresses and ports are in host order at this interface and are converted just before
 * or after a system call. A socket is created, given options, bound and then used; the handle
 * lives in shared data and is given back by closing. Multicast work takes a position in the
 * adapter list, so the list must have been filled first. Transfers return -1 for a failure and 0
 * when the call would have blocked.
 */
#include "net/socket.h"

#include "net/networkadapter.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QUdpSocket>

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#ifndef IP_MULTICAST_ALL
// The option's number on Linux, for system headers that do not define it.
#define IP_MULTICAST_ALL 49
#endif

namespace {

// The smallest keep-alive probe interval the system accepts, in seconds.
constexpr int keepAliveIntervalSeconds = 1;

// Takes host order and stores network order. The structure is cleared first so that its padding
// holds no stray bytes.
sockaddr_in toSockaddr(uint32_t address, uint16_t port)
{
    sockaddr_in native;
    std::memset(&native, 0, sizeof native);
    native.sin_family = AF_INET;
    native.sin_port = htons(port);
    native.sin_addr.s_addr = htonl(address);
    return native;
}

bool setIntOption(int handle, int level, int name, int value)
{
    return ::setsockopt(handle, level, name, &value, sizeof value) == 0;
}

// Splits milliseconds into seconds and microseconds: 1500 becomes 1 s and 500000 µs. Zero means no
// time-out to the system, so the call may then block for ever.
bool setTimeoutOption(int handle, int name, int32_t milliseconds)
{
    if (milliseconds < 0)
        return false;
    timeval time;
    time.tv_sec = milliseconds / 1000;
    time.tv_usec = (milliseconds % 1000) * 1000;
    return ::setsockopt(handle, SOL_SOCKET, name, &time, sizeof time) == 0;
}

bool setNonBlocking(int handle, bool on)
{
    // The current flags are read first because F_SETFL replaces them all; writing O_NONBLOCK alone
    // would clear the others.
    const int flags = ::fcntl(handle, F_GETFL, 0);
    if (flags < 0)
        return false;
    return ::fcntl(handle, F_SETFL, on ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK)) == 0;
}

// The value is both switch and time: 0 turns probing off, 30 starts probes after 30 idle seconds
// and repeats them every second. With 0 the idle time is left alone.
bool setKeepAlive(int handle, int32_t idleSeconds)
{
    if (!setIntOption(handle, SOL_SOCKET, SO_KEEPALIVE, idleSeconds != 0 ? 1 : 0))
        return false;
    if (idleSeconds == 0)
        return true;
    return setIntOption(handle, IPPROTO_TCP, TCP_KEEPIDLE, idleSeconds)
        && setIntOption(handle, IPPROTO_TCP, TCP_KEEPINTVL, keepAliveIntervalSeconds);
}

bool joinOnInterface(int handle, uint32_t group, uint32_t interfaceAddress, int32_t interfaceIndex, bool join)
{
    // Without this a socket also gets the groups other sockets joined on any interface.
    setIntOption(handle, IPPROTO_IP, IP_MULTICAST_ALL, 0);
    ip_mreqn request;
    std::memset(&request, 0, sizeof request);
    request.imr_multiaddr.s_addr = htonl(group);
    request.imr_address.s_addr = htonl(interfaceAddress);
    // An index above 0 selects the interface directly; with 0 the system goes by the interface
    // address instead. Passing the index keeps the choice clear when two interfaces share an
    // address.
    request.imr_ifindex = interfaceIndex > 0 ? interfaceIndex : 0;
    return ::setsockopt(handle, IPPROTO_IP, join ? IP_ADD_MEMBERSHIP : IP_DROP_MEMBERSHIP, &request, sizeof request) == 0;
}

// The two names may stand for the same number or for different ones, depending on the system, so
// both are tested.
bool wouldBlock(int error)
{
    return error == EAGAIN || error == EWOULDBLOCK;
}

} // namespace

Socket::Socket()
    : d(std::make_shared<SocketData>())
{
}

bool Socket::create(bool stream, int32_t optionBits)
{
    if (d->handle != invalidHandle)
        return false; // never drop a handle that only close() may release
    const int handle = ::socket(AF_INET, (stream ? SOCK_STREAM : SOCK_DGRAM) | SOCK_CLOEXEC, 0);
    if (handle < 0)
        return false;
    d->handle = handle;
    // Makes the system attach the arrival interface to each datagram; receiveFrom reads it from
    // there.
    if (!stream)
        setIntOption(handle, IPPROTO_IP, IP_PKTINFO, 1);
    // Each option named in the bits gets the value 1, which suits switches. A time-out would
    // become 1 ms, so options that carry a quantity need their own setOptions call. An option that
    // cannot be set does not make create fail.
    setOptions(optionBits, 1);
    return true;
}

// One value serves all the given bits, so options needing different values take separate calls.
// The first failure ends the call, and options set before it stay set.
bool Socket::setOptions(int32_t bits, int32_t value)
{
    const int handle = d->handle;
    if ((bits & optionBroadcast) && !setIntOption(handle, SOL_SOCKET, SO_BROADCAST, value))
        return false;
    if ((bits & optionNonBlocking) && !setNonBlocking(handle, value != 0))
        return false;
    if ((bits & optionReuseAddress) && !setIntOption(handle, SOL_SOCKET, SO_REUSEADDR, value))
        return false;
    if ((bits & optionMulticastTtl) && !setIntOption(handle, IPPROTO_IP, IP_MULTICAST_TTL, value))
        return false;
    if ((bits & optionMulticastLoopback) && !setIntOption(handle, IPPROTO_IP, IP_MULTICAST_LOOP, value))
        return false;
    if ((bits & optionSendTimeout) && !setTimeoutOption(handle, SO_SNDTIMEO, value))
        return false;
    if ((bits & optionReceiveTimeout) && !setTimeoutOption(handle, SO_RCVTIMEO, value))
        return false;
    if ((bits & optionNoDelay) && !setIntOption(handle, IPPROTO_TCP, TCP_NODELAY, value))
        return false;
    if ((bits & optionKeepAlive) && !setKeepAlive(handle, value))
        return false;
    if ((bits & optionReceiveBuffer) && !setIntOption(handle, SOL_SOCKET, SO_RCVBUF, value))
        return false;
    return true;
}

bool Socket::bind(const SocketAddress &address, int32_t adapterPosition)
{
    if (d->handle == invalidHandle)
        return false;
    // The adapter position is not used for an ordinary address. Port 0 lets the system pick a
    // port, which localAddress then tells.
    if (!address.isMulticast()) {
        const sockaddr_in native = toSockaddr(address.address, address.port);
        return ::bind(d->handle, reinterpret_cast<const sockaddr *>(&native), sizeof native) == 0;
    }
    // A group address stands for "this group's port on that adapter". The adapter must exist;
    // the socket binds to the group itself, the only way to receive the group's datagrams here,
    // and shares the port with the sockets of other adapters.
    if (adapterPosition < 0 || adapterAddress(static_cast<uint32_t>(adapterPosition)) == 0)
        return false;
    // Must come before the bind: it is what lets a second socket bind to the same group and port.
    if (!setIntOption(d->handle, SOL_SOCKET, SO_REUSEADDR, 1))
        return false;
    setIntOption(d->handle, IPPROTO_IP, IP_MULTICAST_ALL, 0);
    const sockaddr_in native = toSockaddr(address.address, address.port);
    return ::bind(d->handle, reinterpret_cast<const sockaddr *>(&native), sizeof native) == 0;
}

bool Socket::close()
{
    const int handle = d->handle;
    if (handle == invalidHandle)
        return true;
    // Forgotten before the system call, so that a second close does nothing. The system may soon
    // give the same number to another file, which must not be closed by mistake.
    d->handle = invalidHandle;
    return ::close(handle) == 0;
}

Socket::Handle Socket::handle() const
{
    return d->handle;
}

// An empty address stands for no socket or a failed query. A socket not yet bound gives address 0
// and port 0.
SocketAddress Socket::localAddress() const
{
    sockaddr_in native;
    socklen_t length = sizeof native;
    if (d->handle == invalidHandle || ::getsockname(d->handle, reinterpret_cast<sockaddr *>(&native), &length) != 0
        || native.sin_family != AF_INET)
        return SocketAddress();
    return SocketAddress(ntohl(native.sin_addr.s_addr), ntohs(native.sin_port));
}

int32_t Socket::sendTo(const void *data, int32_t length, const SocketAddress &to)
{
    if (d->handle == invalidHandle || length < 0 || (length > 0 && !data))
        return -1;
    const sockaddr_in native = toSockaddr(to.address, to.port);
    ssize_t sent;
    do {
        // MSG_NOSIGNAL turns a broken stream connection into an error result instead of a SIGPIPE,
        // which would end the process by default.
        sent = ::sendto(d->handle, data, static_cast<size_t>(length), MSG_NOSIGNAL,
                        reinterpret_cast<const sockaddr *>(&native), sizeof native);
    } while (sent < 0 && errno == EINTR);
    // 0 means nothing was sent because the call would have blocked; sending an empty datagram
    // returns 0 as well. On a stream the result can be less than length, and the caller sends the
    // rest.
    if (sent < 0)
        return wouldBlock(errno) ? 0 : -1;
    return static_cast<int32_t>(sent);
}

// 0 can mean that nothing was waiting, that an empty datagram came or that a stream's other end
// has closed. In the first case from is left as it was. A datagram longer than the buffer is cut
// to size and its remainder is lost.
int32_t Socket::receiveFrom(void *buffer, int32_t size, SocketAddress &from, int32_t *interfaceIndex)
{
    if (interfaceIndex)
        *interfaceIndex = -1;
    if (d->handle == invalidHandle || size < 0 || (size > 0 && !buffer))
        return -1;
    sockaddr_in native;
    std::memset(&native, 0, sizeof native);
    iovec vector;
    vector.iov_base = buffer;
    vector.iov_len = static_cast<size_t>(size);
    // Room for exactly one packet-info record, aligned because the system's macros read it through
    // cmsghdr pointers.
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))];
    msghdr message;
    std::memset(&message, 0, sizeof message);
    message.msg_name = &native;
    message.msg_namelen = sizeof native;
    message.msg_iov = &vector;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;

    ssize_t received;
    do {
        received = ::recvmsg(d->handle, &message, 0);
    } while (received < 0 && errno == EINTR);
    if (received < 0)
        return wouldBlock(errno) ? 0 : -1;

    from = SocketAddress(ntohl(native.sin_addr.s_addr), ntohs(native.sin_port));
    if (interfaceIndex) {
        for (cmsghdr *header = CMSG_FIRSTHDR(&message); header; header = CMSG_NXTHDR(&message, header)) {
            if (header->cmsg_level == IPPROTO_IP && header->cmsg_type == IP_PKTINFO) {
                in_pktinfo info;
                // Copied out because the data behind a control header need not be aligned for the
                // structure.
                std::memcpy(&info, CMSG_DATA(header), sizeof info);
                *interfaceIndex = info.ipi_ifindex;
            }
        }
    }
    return static_cast<int32_t>(received);
}

bool Socket::setMulticastMembership(const SocketAddress &group, bool join, int32_t adapterPosition)
{
    if (d->handle == invalidHandle || adapterPosition < 0)
        return false;
    // Doubles as the range check: a position outside the list gives 0, so the list access below is
    // reached for valid positions only. The port in group plays no part in membership.
    const uint32_t address = adapterAddress(static_cast<uint32_t>(adapterPosition));
    if (address == 0)
        return false;
    const int32_t interfaceIndex = networkAdapters()[static_cast<size_t>(adapterPosition)].interfaceIndex;
    return joinOnInterface(d->handle, group.address, address, interfaceIndex, join);
}

// Selects the interface that outgoing multicast leaves by, named by its own IPv4 address; 0
// returns the choice to the system. Groups already joined are not affected.
bool Socket::setMulticastInterface(uint32_t address)
{
    if (d->handle == invalidHandle)
        return false;
    in_addr native;
    native.s_addr = htonl(address);
    return ::setsockopt(d->handle, IPPROTO_IP, IP_MULTICAST_IF, &native, sizeof native) == 0;
}

int32_t Socket::waitReadable(int32_t milliseconds)
{
    // selectReadable shortens the vector it is given, so it works on a local copy; the count it
    // returns is enough for one socket.
    std::vector<Socket> sockets{*this};
    return selectReadable(sockets, milliseconds);
}

// Leaves in the vector the sockets that can be read and returns the number of ready handles, 0 on
// time-out. A socket without a handle gives -1 with the vector untouched; a negative time or a
// failed wait gives -1 with the vector emptied.
int32_t selectReadable(std::vector<Socket> &sockets, int32_t milliseconds)
{
    std::vector<pollfd> handles;
    for (const Socket &socket : sockets) {
        const Socket::Handle handle = socket.handle();
        if (handle == Socket::invalidHandle)
            return -1;
        // Sockets sharing a handle are polled once but both stay listed: for A, A, B with A ready
        // the result is 1 and the vector holds A, A. Handles beyond the maximum are not polled, so
        // their sockets are dropped below.
        const bool listed = std::any_of(handles.begin(), handles.end(),
                                        [handle](const pollfd &entry) { return entry.fd == handle; });
        if (!listed && handles.size() < static_cast<size_t>(Socket::maxSelectHandles))
            handles.push_back(pollfd{handle, POLLIN, 0});
    }

    int result = -1;
    if (milliseconds >= 0) {
        QDeadlineTimer deadline(milliseconds == Socket::waitForever ? QDeadlineTimer::Forever
                                                                    : QDeadlineTimer(milliseconds));
        do {
            // After an interrupting signal the wait goes on with the time left: 500 ms interrupted
            // after 200 continues with 300. An endless deadline reports -1, which poll also takes
            // as no limit.
            const qint64 remaining = deadline.remainingTime();
            result = ::poll(handles.data(), handles.size(), remaining < 0 ? -1 : static_cast<int>(remaining));
        } while (result < 0 && errno == EINTR);
    }
    // poll does not fail for a handle that is no longer open; it counts it as ready and sets
    // POLLNVAL, hence the separate test.
    const bool stale = std::any_of(handles.begin(), handles.end(),
                                   [](const pollfd &entry) { return entry.revents & POLLNVAL; });
    if (result < 0 || stale) {
        sockets.clear();
        return result < 0 ? result : -1;
    }

    auto readable = [&handles](const Socket &socket) {
        for (const pollfd &entry : handles) {
            // An error or hang-up counts as readable, because the next receive then returns at
            // once with the error or the end of the stream.
            if (entry.fd == socket.handle())
                return (entry.revents & (POLLIN | POLLERR | POLLHUP)) != 0;
        }
        return false;
    };
    sockets.erase(std::remove_if(sockets.begin(), sockets.end(),
                                 [&readable](const Socket &socket) { return !readable(socket); }),
                  sockets.end());
    return result;
}

// IPv4 groups bypass Qt's own join, so that the socket gets the same restriction to its own groups
// as the class above; other protocols go to Qt. The interface's first IPv4 entry decides the
// result, and an interface without one gives false.
bool joinMulticastGroup(QUdpSocket &socket, const QHostAddress &group, const QNetworkInterface &interface)
{
    if (!interface.isValid())
        return false;
    if (group.protocol() != QAbstractSocket::IPv4Protocol)
        return socket.joinMulticastGroup(group, interface);
    for (const QNetworkAddressEntry &entry : interface.addressEntries()) {
        if (entry.ip().protocol() != QAbstractSocket::IPv4Protocol)
            continue;
        // The descriptor exists once the QUdpSocket has been bound, so bind comes before joining;
        // otherwise this is -1 and the join is refused.
        const qintptr handle = socket.socketDescriptor();
        if (handle < 0)
            return false;
        return joinOnInterface(static_cast<int>(handle), group.toIPv4Address(), entry.ip().toIPv4Address(),
                               interface.index(), true);
    }
    return false;
}
