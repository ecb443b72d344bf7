#include "platform/portsockets.h"

#include <cstdlib>

#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace Platform {

namespace {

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

int shutDownPass(int port, bool listeners)
{
    // Only the descriptors that are open: the limit may have been raised to a million.
    DIR *folder = ::opendir("/proc/self/fd");
    if (!folder)
        return 0;
    const int own = ::dirfd(folder);
    int count = 0;
    while (const dirent *entry = ::readdir(folder)) {
        char *end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0' || fd == own)
            continue;
        if (localPort(int(fd)) == port && isListening(int(fd)) == listeners && ::shutdown(int(fd), SHUT_RDWR) == 0)
            ++count;
    }
    ::closedir(folder);
    return count;
}

} // namespace

int PortSockets::shutDown(int port)
{
    if (port <= 0)
        return 0;
    // The listener first, so that no connection is accepted behind the second pass.
    return shutDownPass(port, true) + shutDownPass(port, false);
}

} // namespace Platform
