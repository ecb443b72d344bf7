#pragma once

#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QNetworkAddressEntry>
#include <QNetworkInterface>
#include <QPair>
#include <QVector>

#include <functional>

// Follows the machine's multicast-capable IPv4 interfaces and reports those that come and go.
//
// Each poll compares the system's interface list with the interfaces it recorded: a new
// interface is offered to the callback (and recorded when the callback takes it), a recorded one
// that is gone or whose address changed is reported removed. An interface whose subnet equals
// that of a recorded one is not offered, so one network is served once. The loopback interface
// takes part when NetworkSettings::loopbackAdmitted().
class NetworkInterfaceMonitor
{
public:
    enum class InterfaceState {
        InterfaceAdded = 0,
        InterfaceChanged = 1,
        InterfaceRemoved = 2,
    };

    using Callback = std::function<bool(InterfaceState state, int interfaceIndex, QHostAddress &address,
                                        int prefixLength)>;

    // What the monitor needs to know of one interface.
    struct InterfaceSnapshot
    {
        int index = 0;
        QNetworkInterface::InterfaceFlags flags;
        QList<QNetworkAddressEntry> addressEntries;
    };
    using InterfaceSource = std::function<QVector<InterfaceSnapshot>()>;

    NetworkInterfaceMonitor();

    // Stores the callback and polls at once.
    void setCallback(Callback callback);
    void poll();
    // Forgets the recorded interfaces and drops the callback.
    void stop();

    // Where the interface list comes from; the system's list by default.
    void setInterfaceSource(InterfaceSource source);
    static QVector<InterfaceSnapshot> systemInterfaces();
    // The system's loopback interfaces only: the source for tests and demos with simulated nodes.
    static QVector<InterfaceSnapshot> loopbackInterfaces();

    // Recorded interfaces: index -> (address, prefix length).
    QMap<int, QPair<QHostAddress, int>> interfaces() const { return m_interfaces; }

private:
    bool isSubnetRecorded(const QPair<QHostAddress, int> &subnet) const;

    Callback m_callback;
    InterfaceSource m_source;
    QMap<int, QPair<QHostAddress, int>> m_interfaces;   // index -> address, prefix length
    QMap<int, QPair<QHostAddress, int>> m_subnets;      // index -> network address, prefix length
};
