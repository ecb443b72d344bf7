#pragma once

namespace Platform {

// The process's own TCP sockets whose local port is a given one: the listening socket of a
// server on that port and the connections it accepted.
class PortSockets
{
public:
    // Shuts down both directions of each such socket, without closing it: a thread polling one
    // (a server's listener or a worker on a kept connection) wakes at once, and its owner still
    // closes the descriptor. Returns how many were shut down.
    static int shutDown(int port);
};

} // namespace Platform
