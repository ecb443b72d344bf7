/*
 * Finds this process's TCP sockets by local port, without help from the server that owns them, by
 * walking /proc/self/fd and asking the kernel about each descriptor. Listing connections, shutting
 * down a whole port and deferring accepts all run through that walk and tell listeners from
 * connections by SO_ACCEPTCONN. A listed connection holds a descriptor number without owning it,
 * so shutting a single one down checks port, role and peer again. The sockets found are never
 * closed here: that remains with their owner.
 */
#include "platform/portsockets.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <functional>

#include <dirent.h>
#include <netinet/in.h>
#include <linux/sockios.h>
#include <linux/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

namespace Platform {

namespace {

// Answers -1 for whatever is not an IPv4 or IPv6 stream socket: files and pipes fail the first
// getsockopt, datagram sockets the type test, and Unix sockets match neither family.
int localPort(int fd)
{
    int type = 0;
    socklen_t typeSize = sizeof type;
    if (::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &typeSize) != 0 || type != SOCK_STREAM)
        return -1;
    sockaddr_storage address{};
    socklen_t size = sizeof address;
    if (::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &size) != 0)
        return -1;
    if (address.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in &>(address).sin_port);
    if (address.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6 &>(address).sin6_port);
    return -1;
}

bool isListening(int fd)
{
    int listening = 0;
    socklen_t size = sizeof listening;
    return ::getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) == 0 && listening != 0;
}

// Calls visit with every open descriptor whose socket has port as its local port.
void forEachOnPort(int port, const std::function<void(int)> &visit)
{
    // Only the descriptors that are open: the limit may have been raised to a million.
    DIR *folder = ::opendir("/proc/self/fd");
    if (!folder)
        return;
    // The directory stream of the walk shows up in its own listing and is not a descriptor to
    // visit.
    const int own = ::dirfd(folder);
    while (const dirent *entry = ::readdir(folder)) {
        char *end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        // Also skips "." and "..", where strtol finds no digits and leaves end at the start.
        if (end == entry->d_name || *end != '\0' || fd == own)
            continue;
        if (localPort(int(fd)) == port)
            visit(int(fd));
    }
    ::closedir(folder);
}

int shutDownPass(int port, bool listeners)
{
    int count = 0;
    forEachOnPort(port, [&](int fd) {
        if (isListening(fd) == listeners && ::shutdown(fd, SHUT_RDWR) == 0)
            ++count;
    });
    return count;
}

bool peerOf(int fd, PortSockets::Connection &connection)
{
    connection.fd = fd;
    connection.peerSize = sizeof connection.peer;
    return ::getpeername(fd, reinterpret_cast<sockaddr *>(&connection.peer), &connection.peerSize) == 0;
}

// Compares the port as well as the address, so a new connection from the same host normally counts
// as a different peer.
bool samePeer(const PortSockets::Connection &a, const PortSockets::Connection &b)
{
    return a.peerSize == b.peerSize && std::memcmp(&a.peer, &b.peer, a.peerSize) == 0;
}

} // namespace

std::vector<PortSockets::Connection> PortSockets::connections(int port)
{
    std::vector<Connection> found;
    // An unbound TCP socket reports port 0 and localPort gives -1 for other files, so such a port
    // would match descriptors that have nothing to do with a server.
    if (port <= 0)
        return found;
    forEachOnPort(port, [&](int fd) {
        Connection connection;
        if (isListening(fd) || !peerOf(fd, connection))
            return;
        // The kernel sets size to the bytes it filled in; a byte counter is taken only when it
        // lies wholly within them, and otherwise stays 0.
        tcp_info info{};
        socklen_t size = sizeof info;
        if (::getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &size) == 0) {
            connection.idleMs = info.tcpi_last_data_recv;
            // Older kernels fill less of the structure.
            if (size >= offsetof(tcp_info, tcpi_bytes_received) + sizeof info.tcpi_bytes_received)
                connection.bytesReceived = info.tcpi_bytes_received;
            if (size >= offsetof(tcp_info, tcpi_bytes_acked) + sizeof info.tcpi_bytes_acked)
                connection.bytesAcked = info.tcpi_bytes_acked;
            connection.sendIdleMs = info.tcpi_last_data_sent;
            // Without the field (kernels before 5.4) the window counts as open.
            connection.peerWindow = size >= offsetof(tcp_info, tcpi_snd_wnd) + sizeof info.tcpi_snd_wnd
                ? info.tcpi_snd_wnd
                : ~0u;
        }
        int bytes = 0;
        if (::ioctl(fd, SIOCINQ, &bytes) == 0 && bytes > 0)
            connection.unread = unsigned(bytes);
        bytes = 0;
        if (::ioctl(fd, SIOCOUTQ, &bytes) == 0 && bytes > 0)
            connection.unsent = unsigned(bytes);
        found.push_back(connection);
    });
    return found;
}

bool PortSockets::shutDown(const Connection &connection, int port)
{
    // A descriptor closed since the listing already fails in localPort; one reused for another
    // peer on the same port fails in samePeer.
    Connection now;
    return localPort(connection.fd) == port && !isListening(connection.fd) && peerOf(connection.fd, now)
        && samePeer(now, connection) && ::shutdown(connection.fd, SHUT_RDWR) == 0;
}

int PortSockets::compareAddresses(const Connection &a, const Connection &b)
{
    if (a.peer.ss_family != b.peer.ss_family)
        return a.peer.ss_family < b.peer.ss_family ? -1 : 1;
    if (a.peer.ss_family == AF_INET) {
        const in_addr &first = reinterpret_cast<const sockaddr_in *>(&a.peer)->sin_addr;
        const in_addr &second = reinterpret_cast<const sockaddr_in *>(&b.peer)->sin_addr;
        return std::memcmp(&first, &second, sizeof first);
    }
    if (a.peer.ss_family == AF_INET6) {
        const in6_addr &first = reinterpret_cast<const sockaddr_in6 *>(&a.peer)->sin6_addr;
        const in6_addr &second = reinterpret_cast<const sockaddr_in6 *>(&b.peer)->sin6_addr;
        return std::memcmp(&first, &second, sizeof first);
    }
    return 0;
}

int PortSockets::deferAccept(int port, int seconds)
{
    int count = 0;
    if (port <= 0)
        return count;
    forEachOnPort(port, [&](int fd) {
        if (isListening(fd) && ::setsockopt(fd, IPPROTO_TCP, TCP_DEFER_ACCEPT, &seconds, sizeof seconds) == 0)
            ++count;
    });
    return count;
}

int PortSockets::shutDown(int port)
{
    if (port <= 0)
        return 0;
    // The listener first, so that no connection is accepted behind the second pass.
    return shutDownPass(port, true) + shutDownPass(port, false);
}

} // namespace Platform
