#pragma once

#include <cstdint>

// An IPv4 endpoint with both parts in host byte order.
struct SocketAddress
{
    uint16_t port = 0;
    uint32_t address = 0;

    SocketAddress() = default;
    // Port 0xFFFF (-1 as a 16-bit value) means "no port" and is stored as 0.
    SocketAddress(uint32_t address, uint16_t port);

    void clear();
    bool isMulticast() const;

    bool operator==(const SocketAddress &other) const { return port == other.port && address == other.address; }
    bool operator!=(const SocketAddress &other) const { return !(*this == other); }
};
