#pragma once

#include <QString>
#include <QVector>

#include <array>
#include <cstdint>

namespace Platform {

// One IPv4 address of an interface, host byte order.
struct Ipv4Entry
{
    uint32_t address = 0;
    uint32_t netmask = 0;
};

// What the operating system tells about one network interface. The kind uses the IANA ifType
// numbers so that callers can filter as they would on any platform.
struct NetworkInterfaceRecord
{
    enum Kind : int32_t {
        KindOther = 1,
        KindEthernet = 6,
        KindSoftwareLoopback = 24,
        KindWireless = 71,
    };

    QString name;                   // the system's identifier (eth0)
    QString displayName;            // what a user sees; the alias when one is set
    QString description;            // driver or alias text
    int32_t index = -1;
    int32_t kind = KindOther;
    std::array<uint8_t, 6> hardwareAddress{};
    bool up = false;                // administratively up and running
    QVector<Ipv4Entry> ipv4;        // in the order the system lists them
    uint32_t gateway = 0;           // default gateway over this interface, 0 when none
};

// Lists the machine's interfaces in index order.
QVector<NetworkInterfaceRecord> listNetworkInterfaces();

} // namespace Platform
