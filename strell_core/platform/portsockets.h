#pragma once

#include <vector>

#include <sys/socket.h>

namespace Platform {

// The process's own TCP sockets whose local port is a given one: the listening socket of a
// server on that port and the connections it accepted.
class PortSockets
{
public:
    // One accepted connection as it was when listed.
    struct Connection
    {
        int fd = -1;
        sockaddr_storage peer{};
        socklen_t peerSize = 0;
        // Milliseconds since the peer last sent data (not counting bare acknowledgements).
        unsigned idleMs = 0;
        unsigned long long bytesReceived = 0;
        // Bytes of the server's the peer has acknowledged, in all.
        unsigned long long bytesAcked = 0;
        // Bytes of the peer's not yet read by the server, and of the server's the peer has not
        // acknowledged yet.
        unsigned unread = 0;
        unsigned unsent = 0;
        // The receive window the peer last gave (0: it reads nothing) and the milliseconds since
        // data last left for it.
        unsigned peerWindow = 0;
        unsigned sendIdleMs = 0;
    };

    // Shuts down both directions of each such socket, without closing it: a thread polling one
    // (a server's listener or a worker on a kept connection) wakes at once, and its owner still
    // closes the descriptor. Returns how many were shut down.
    static int shutDown(int port);

    // The connections accepted on port (not the listener).
    static std::vector<Connection> connections(int port);
    // Shuts connection down when its descriptor still is that connection (the same peer on
    // port): the owner may have closed it and the number been given to another file since.
    static bool shutDown(const Connection &connection, int port);
    // Orders peers by address, whatever their ports: negative, 0 or positive.
    static int compareAddresses(const Connection &a, const Connection &b);
    static bool sameAddress(const Connection &a, const Connection &b) { return compareAddresses(a, b) == 0; }

    // The listener on port hands out a connection only once its peer has sent something, or
    // after about seconds: a peer that connects and sends nothing stays in the kernel, holding
    // no descriptor and no thread of the server. Returns how many listeners were set.
    static int deferAccept(int port, int seconds);
};

} // namespace Platform
