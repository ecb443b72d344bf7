/*
 * Turns successive readings of an interface list into added and removed calls. poll() filters the
 * list by interface and address, compares it with m_interfaces and m_subnets, and calls back for
 * the differences; the two maps share their keys and change together. Callbacks run inside poll()
 * and may stop the monitor, so poll() works on copies and looks records up again.
 */
#include "network/networkinterfacemonitor.h"

#include "net/networksettings.h"

#include <algorithm>

namespace {

bool takesPart(const NetworkInterfaceMonitor::InterfaceSnapshot &interface, bool loopbackAdmitted)
{
    if (interface.flags & QNetworkInterface::CanMulticast)
        return true;
    return loopbackAdmitted && (interface.flags & QNetworkInterface::IsLoopBack);
}

// The loopback address counts only on the loopback interface itself, and only while loopback is
// admitted.
bool isUsableAddress(const QHostAddress &ip, bool loopbackInterface, bool loopbackAdmitted)
{
    if (ip.protocol() != QAbstractSocket::IPv4Protocol)
        return false;
    return !ip.isLoopback() || (loopbackAdmitted && loopbackInterface);
}

} // namespace

NetworkInterfaceMonitor::NetworkInterfaceMonitor()
    : m_source(&NetworkInterfaceMonitor::systemInterfaces)
{
}

void NetworkInterfaceMonitor::setCallback(Callback callback)
{
    // Interfaces already recorded and unchanged are not reported to a new callback; stop() first
    // makes them count as new.
    m_callback = std::move(callback);
    poll();
}

void NetworkInterfaceMonitor::stop()
{
    // No removals are reported here, so the callback's owner has to release what it opened for the
    // interfaces.
    m_interfaces.clear();
    m_subnets.clear();
    m_callback = nullptr;
}

void NetworkInterfaceMonitor::setInterfaceSource(InterfaceSource source)
{
    m_source = source ? std::move(source) : InterfaceSource(&NetworkInterfaceMonitor::systemInterfaces);
}

QVector<NetworkInterfaceMonitor::InterfaceSnapshot> NetworkInterfaceMonitor::systemInterfaces()
{
    QVector<InterfaceSnapshot> result;
    for (const QNetworkInterface &interface : QNetworkInterface::allInterfaces())
        result.append(InterfaceSnapshot{interface.index(), interface.flags(), interface.addressEntries()});
    return result;
}

QVector<NetworkInterfaceMonitor::InterfaceSnapshot> NetworkInterfaceMonitor::loopbackInterfaces()
{
    QVector<InterfaceSnapshot> loopback;
    for (const InterfaceSnapshot &interface : systemInterfaces()) {
        if (interface.flags & QNetworkInterface::IsLoopBack)
            loopback.append(interface);
    }
    return loopback;
}

bool NetworkInterfaceMonitor::isSubnetRecorded(const QPair<QHostAddress, int> &subnet) const
{
    return std::any_of(m_subnets.cbegin(), m_subnets.cend(),
                       [&subnet](const QPair<QHostAddress, int> &recorded) { return recorded == subnet; });
}

void NetworkInterfaceMonitor::poll()
{
    if (!m_callback)
        return;
    const bool loopbackAdmitted = NetworkSettings::loopbackAdmitted();
    // Starts as the full set of recorded indexes; those still found with the same address are
    // struck out, and the rest are reported removed.
    QList<int> unseen = m_interfaces.keys();

    for (const InterfaceSnapshot &interface : m_source()) {
        if (!takesPart(interface, loopbackAdmitted))
            continue;
        const bool loopbackInterface = interface.flags & QNetworkInterface::IsLoopBack;
        for (const QNetworkAddressEntry &entry : interface.addressEntries) {
            QHostAddress ip = entry.ip();
            if (!isUsableAddress(ip, loopbackInterface, loopbackAdmitted))
                continue;
            // A recorded interface is searched for its recorded address among all its entries. If
            // that address is gone, the interface is reported removed now and its new address is
            // offered at the next poll.
            const auto recorded = m_interfaces.constFind(interface.index);
            if (recorded != m_interfaces.constEnd()) {
                if (ip == recorded->first && entry.prefixLength() == recorded->second) {
                    unseen.removeOne(interface.index);
                    break;
                }
                continue;
            }
            if (entry.prefixLength() < 0)
                continue;
            const QPair<QHostAddress, int> subnet =
                QHostAddress::parseSubnet(ip.toString() + QLatin1Char('/') + entry.netmask().toString());
            if (isSubnetRecorded(subnet))
                continue;
            const int prefixLength = entry.prefixLength();
            // A copy, so that a callback that stops the monitor does not destroy what is running.
            const Callback callback = m_callback;
            if (callback(InterfaceState::InterfaceAdded, interface.index, ip, prefixLength)) {
                // Records entry.ip() and not ip, which the callback could have altered through its
                // reference; later polls compare with the system's address.
                m_interfaces.insert(interface.index, qMakePair(entry.ip(), prefixLength));
                m_subnets.insert(interface.index, subnet);
            }
            // One offer per interface and poll; a refused interface is not recorded and is offered
            // again next time.
            break;
        }
    }

    std::sort(unseen.begin(), unseen.end());
    for (int index : unseen) {
        // An earlier callback in this loop may have stopped the monitor and emptied the maps.
        const auto recorded = m_interfaces.constFind(index);
        if (recorded == m_interfaces.constEnd())
            continue;
        QHostAddress address = recorded->first;
        const int prefixLength = recorded->second;
        m_interfaces.remove(index);
        m_subnets.remove(index);
        const Callback callback = m_callback;
        if (callback)
            callback(InterfaceState::InterfaceRemoved, index, address, prefixLength);
    }
}
