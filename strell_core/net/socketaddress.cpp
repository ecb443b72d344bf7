/*
 * Endpoints stay in host byte order, so the top four address bits identify multicast.
 */
#include "net/socketaddress.h"

SocketAddress::SocketAddress(uint32_t address, uint16_t port)
    : port(port == 0xFFFF ? 0 : port)
    , address(address)
{
}

void SocketAddress::clear()
{
    port = 0;
    address = 0;
}

bool SocketAddress::isMulticast() const
{
    return (address & 0xF0000000u) == 0xE0000000u;
}
