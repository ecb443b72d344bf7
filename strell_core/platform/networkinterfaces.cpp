/*
 * Builds the interface list by merging the entries of getifaddrs, where one interface can appear
 * several times, into one record per name. The packet-level entry supplies the kind and hardware
 * address, each IPv4 entry adds an address, and every named entry refreshes the up flag. A second
 * pass fills in texts from sysfs and gateways from the routing table, before the records are
 * sorted by index. A failed getifaddrs gives an empty list, while an unreadable sysfs or proc file
 * only leaves a fallback value.
 */
#include "platform/networkinterfaces.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTextStream>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <net/if_arp.h>
#include <netinet/in.h>

#include <algorithm>

namespace Platform {

namespace {

QString readSysText(const QString &interfaceName, const char *leaf)
{
    // A missing attribute and an empty one both give an empty string, since trimmed drops the
    // newline sysfs appends.
    QFile file(QStringLiteral("/sys/class/net/%1/%2").arg(interfaceName, QLatin1String(leaf)));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll()).trimmed();
}

bool isWireless(const QString &interfaceName)
{
    return QDir(QStringLiteral("/sys/class/net/%1/wireless").arg(interfaceName)).exists()
        || QFile::exists(QStringLiteral("/sys/class/net/%1/phy80211").arg(interfaceName));
}

QString driverName(const QString &interfaceName)
{
    // The link ends in the driver's folder, so its last part is the driver's name; interfaces with
    // no device behind them, such as lo, have no link.
    const QString link = QFile::symLinkTarget(QStringLiteral("/sys/class/net/%1/device/driver").arg(interfaceName));
    return link.isEmpty() ? QString() : QFileInfo(link).fileName();
}

// Default routes from the kernel's routing table: interface name -> gateway, host order.
QMap<QString, uint32_t> defaultGateways()
{
    QMap<QString, uint32_t> result;
    QFile file(QStringLiteral("/proc/net/route"));
    if (!file.open(QIODevice::ReadOnly))
        return result;
    QTextStream in(&file);
    in.readLine(); // column titles
    while (!in.atEnd()) {
        const QStringList fields = in.readLine().split(QLatin1Char('\t'), Qt::SkipEmptyParts);
        // Only interface, destination and gateway are used; a shorter line is skipped before
        // fields.at could run out of range.
        if (fields.size() < 3)
            continue;
        bool okDestination = false;
        bool okGateway = false;
        const uint32_t destination = fields.at(1).toUInt(&okDestination, 16);
        const uint32_t gateway = fields.at(2).toUInt(&okGateway, 16);
        // The table prints the raw network-order word, so ntohl gives host order on any machine.
        if (okDestination && okGateway && destination == 0 && gateway != 0 && !result.contains(fields.at(0)))
            result.insert(fields.at(0), ntohl(gateway));
    }
    return result;
}

int32_t kindOf(const QString &name, unsigned flags, int hardwareType)
{
    if (flags & IFF_LOOPBACK)
        return NetworkInterfaceRecord::KindSoftwareLoopback;
    // Wi-Fi interfaces report the Ethernet hardware type too, so sysfs has to tell the two apart.
    if (hardwareType == ARPHRD_ETHER)
        return isWireless(name) ? NetworkInterfaceRecord::KindWireless : NetworkInterfaceRecord::KindEthernet;
    return NetworkInterfaceRecord::KindOther;
}

} // namespace

QVector<NetworkInterfaceRecord> listNetworkInterfaces()
{
    QVector<NetworkInterfaceRecord> records;
    ifaddrs *list = nullptr;
    if (getifaddrs(&list) != 0)
        return records;

    // The returned reference points into records, and a later append may move the elements, so it
    // must not be kept past the next call.
    auto recordFor = [&records](const char *name) -> NetworkInterfaceRecord & {
        const QString text = QString::fromLocal8Bit(name);
        for (NetworkInterfaceRecord &record : records) {
            if (record.name == text)
                return record;
        }
        NetworkInterfaceRecord record;
        record.name = text;
        record.index = static_cast<int32_t>(if_nametoindex(name));
        records.append(record);
        return records.last();
    };

    for (ifaddrs *entry = list; entry; entry = entry->ifa_next) {
        if (!entry->ifa_name)
            continue;
        NetworkInterfaceRecord &record = recordFor(entry->ifa_name);
        record.up = (entry->ifa_flags & IFF_UP) && (entry->ifa_flags & IFF_RUNNING);
        if (!entry->ifa_addr)
            continue;
        if (entry->ifa_addr->sa_family == AF_PACKET) {
            const auto *link = reinterpret_cast<const sockaddr_ll *>(entry->ifa_addr);
            record.kind = kindOf(record.name, entry->ifa_flags, link->sll_hatype);
            // An address of another length, such as InfiniBand's 20 bytes, does not fit the
            // six-byte array, which then stays all zero.
            if (link->sll_halen == record.hardwareAddress.size())
                std::copy_n(link->sll_addr, record.hardwareAddress.size(), record.hardwareAddress.begin());
        } else if (entry->ifa_addr->sa_family == AF_INET) {
            Ipv4Entry address;
            address.address = ntohl(reinterpret_cast<const sockaddr_in *>(entry->ifa_addr)->sin_addr.s_addr);
            if (entry->ifa_netmask)
                address.netmask = ntohl(reinterpret_cast<const sockaddr_in *>(entry->ifa_netmask)->sin_addr.s_addr);
            record.ipv4.append(address);
            if (entry->ifa_flags & IFF_LOOPBACK)
                record.kind = NetworkInterfaceRecord::KindSoftwareLoopback;
        }
    }
    freeifaddrs(list);

    const QMap<QString, uint32_t> gateways = defaultGateways();
    for (NetworkInterfaceRecord &record : records) {
        const QString alias = readSysText(record.name, "ifalias");
        record.displayName = alias.isEmpty() ? record.name : alias;
        const QString driver = driverName(record.name);
        record.description = alias.isEmpty() ? (driver.isEmpty() ? record.name : driver) : alias;
        record.gateway = gateways.value(record.name, 0);
    }
    std::sort(records.begin(), records.end(),
              [](const NetworkInterfaceRecord &a, const NetworkInterfaceRecord &b) { return a.index < b.index; });
    return records;
}

} // namespace Platform
