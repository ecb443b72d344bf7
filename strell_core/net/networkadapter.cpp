/*
 * Keeps a process-wide list of the machine's adapters and answers questions about their IPv4
 * settings. A scan takes the platform's interface records, filters them by kind and appends those
 * whose interface index is not listed yet; existing entries keep their positions. Addresses are
 * read again on demand through an entry's refresh, while mask and gateway are found by looking the
 * address up in a new listing. The text helpers define the narrowed form in which names are
 * stored.
 */
#include "net/networkadapter.h"

#include "net/networksettings.h"
#include "platform/networkinterfaces.h"

#include <QStringList>

namespace {

std::vector<NetworkAdapter> &adapterList()
{
    static std::vector<NetworkAdapter> adapters;
    return adapters;
}

bool started = false;

bool isTaken(const Platform::NetworkInterfaceRecord &record)
{
    switch (record.kind) {
    case Platform::NetworkInterfaceRecord::KindEthernet:
    case Platform::NetworkInterfaceRecord::KindWireless:
        return true;
    case Platform::NetworkInterfaceRecord::KindSoftwareLoopback:
        // Asked on each scan, so loopback admitted after the first one appears with the next
        // rescan. Taking it back does not remove an entry.
        return NetworkSettings::loopbackAdmitted();
    default:
        return false;
    }
}

// Only the first IPv4 entry counts. Mask and gateway come from a second listing, from the first
// record holding that address; if none holds it any more, they keep their previous values, which
// are 0 for a new adapter.
void takeAddresses(NetworkAdapter &adapter, const Platform::NetworkInterfaceRecord &record)
{
    if (record.ipv4.isEmpty()) {
        adapter.address = 0;
        adapter.netmask = 0;
        adapter.gateway = 0;
        return;
    }
    adapter.address = record.ipv4.first().address;
    lookupMaskAndGateway(adapter.address, adapter.netmask, adapter.gateway);
}

NetworkAdapter adapterFrom(const Platform::NetworkInterfaceRecord &record)
{
    NetworkAdapter adapter;
    adapter.interfaceIndex = record.index;
    takeAddresses(adapter, record);
    adapter.friendlyName = narrowToBytes(record.displayName);
    adapter.description = adapterDescription(record.description);
    adapter.adapterName = narrowToBytes(record.name);
    adapter.hardwareAddress = record.hardwareAddress;
    adapter.up = record.up;
    return adapter;
}

} // namespace

// One byte per UTF-16 code unit: "é" (U+00E9) becomes 0xE9, while "€" (U+20AC) becomes 0xAC and
// cannot be recovered.
QByteArray narrowToBytes(const QString &text)
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    for (int i = 0; i < text.size(); ++i)
        bytes[i] = static_cast<char>(text.at(i).unicode() & 0xFF);
    return bytes;
}

// The text before the hyphen is not trimmed: "LAN Card - Port 2" gives "LAN Card " with its
// trailing space. A hyphen within a word cuts too, so "Wi-Fi" gives "Wi".
QByteArray adapterDescription(const QString &systemDescription)
{
    const int hyphen = systemDescription.lastIndexOf(QLatin1Char('-'));
    return narrowToBytes(hyphen < 0 ? systemDescription : systemDescription.left(hyphen));
}

// Finds the record by interface index, not by position. Names and hardware address stay as they
// were when the adapter was first listed.
void NetworkAdapter::refresh()
{
    if (interfaceIndex == -1)
        return;
    for (const Platform::NetworkInterfaceRecord &record : Platform::listNetworkInterfaces()) {
        if (record.index != interfaceIndex)
            continue;
        takeAddresses(*this, record);
        up = record.up;
        return;
    }
}

bool enumerateNetworkAdapters(bool rescan)
{
    // Sockets need no library start-up here; the flag keeps the "fill once" behaviour.
    if (started && !rescan)
        return true;
    started = true;
    std::vector<NetworkAdapter> &adapters = adapterList();
    for (const Platform::NetworkInterfaceRecord &record : Platform::listNetworkInterfaces()) {
        // The list is searched while it grows, so an index that occurs twice in one listing is
        // added once. Entries already listed are not refreshed here.
        if (!isTaken(record) || adapterIndexOf(record.index) != -1)
            continue;
        adapters.push_back(adapterFrom(record));
    }
    return true;
}

const std::vector<NetworkAdapter> &networkAdapters()
{
    return adapterList();
}

int32_t adapterIndexOf(int32_t interfaceIndex)
{
    const std::vector<NetworkAdapter> &adapters = adapterList();
    for (size_t i = 0; i < adapters.size(); ++i) {
        if (adapters[i].interfaceIndex == interfaceIndex)
            return static_cast<int32_t>(i);
    }
    return -1;
}

// The second scan catches an interface that came up after the list was filled. An index that stays
// unknown costs a new scan on each call.
int32_t findAdapterPosition(int32_t interfaceIndex)
{
    enumerateNetworkAdapters(false);
    int32_t position = adapterIndexOf(interfaceIndex);
    if (position < 0) {
        enumerateNetworkAdapters(true);
        position = adapterIndexOf(interfaceIndex);
    }
    return position;
}

uint32_t adapterAddress(uint32_t position)
{
    std::vector<NetworkAdapter> &adapters = adapterList();
    if (position >= adapters.size())
        return 0;
    // Each call lists the system's interfaces again. For an adapter that has gone, the last known
    // address is returned, not 0.
    adapters[position].refresh();
    return adapters[position].address;
}

void lookupMaskAndGateway(uint32_t address, uint32_t &netmask, uint32_t &gateway)
{
    for (const Platform::NetworkInterfaceRecord &record : Platform::listNetworkInterfaces()) {
        for (const Platform::Ipv4Entry &entry : record.ipv4) {
            if (entry.address == address) {
                netmask = entry.netmask;
                gateway = record.gateway;
                return;
            }
        }
    }
}

// Cannot fail: text without leading digits gives 0, and parts after the fourth are ignored.
// "1.2x.3" reads as 1, 2, 3 and a missing 0, which is 0x01020300.
uint32_t parseIPv4(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    uint32_t address = 0;
    for (int i = 0; i < 4; ++i) {
        // Each part is read like atoi: its leading digits, the rest ignored. Unsigned wrap-around
        // keeps the low 8 bits right however long the digit run is.
        uint32_t part = 0;
        if (i < parts.size()) {
            for (const QChar c : parts.at(i)) {
                if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                    break;
                part = part * 10u + static_cast<uint32_t>(c.unicode() - '0');
            }
        }
        // Four rounds of shifting leave the first part in the highest byte. The mask keeps a large
        // part out of its neighbours: 300 is 0x12C and becomes 0x2C, 44.
        address = (address << 8) | (part & 0xFFu);
    }
    return address;
}
