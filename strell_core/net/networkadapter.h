#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

// The machine's Ethernet and Wi-Fi adapters with their IPv4 settings, as discovery needs them.
//
// One process-wide list, filled by enumerateNetworkAdapters and only ever appended to, so that a
// position stays valid for the whole run. The list is not synchronised: use it from the GUI
// thread. The loopback interface is listed as well when NetworkSettings::loopbackAdmitted().
struct NetworkAdapter
{
    QByteArray friendlyName;
    QByteArray description;     // cut before its last hyphen
    QByteArray adapterName;     // the system's identifier of the adapter
    int32_t interfaceIndex = -1;
    uint32_t address = 0;       // first unicast IPv4 address, host order; 0 none
    uint32_t netmask = 0;       // host order; 0 unknown
    uint32_t gateway = 0;       // host order; 0 unknown
    std::array<uint8_t, 6> hardwareAddress{};
    bool up = false;

    // Reads the adapter's addresses and state again; an adapter that has gone keeps its values.
    void refresh();
};

// Fills the list on the first call; later calls with rescan append adapters not listed yet.
bool enumerateNetworkAdapters(bool rescan);

const std::vector<NetworkAdapter> &networkAdapters();

// Position of the adapter with that interface index, -1 when it is not listed.
int32_t adapterIndexOf(int32_t interfaceIndex);
// The same, listing the adapters first and scanning again when the interface is not listed yet.
int32_t findAdapterPosition(int32_t interfaceIndex);

// Refreshes the adapter at that position and returns its IPv4 address; 0 outside the list.
uint32_t adapterAddress(uint32_t position);

// Netmask and default gateway of the adapter entry holding that address (host order); both are
// left as they are when no adapter has it.
void lookupMaskAndGateway(uint32_t address, uint32_t &netmask, uint32_t &gateway);

// Dotted text to a host-order address: up to four decimal parts, each cut to 8 bits, missing
// parts 0 ("10.1" is 10.1.0.0, "192.168.1.300" is 192.168.1.44).
uint32_t parseIPv4(const QString &text);

// The description as the list keeps it: narrowed, and cut before its last hyphen when it has one.
QByteArray adapterDescription(const QString &systemDescription);

// Narrows each UTF-16 code unit to its low byte, as the adapter texts are kept.
QByteArray narrowToBytes(const QString &text);
