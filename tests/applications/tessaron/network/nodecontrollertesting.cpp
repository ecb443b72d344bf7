#include "nodecontrollertesting.h"

#include <net/if.h>

namespace NodeTesting {

void useLoopbackOnly(NodeController &controller)
{
    controller.interfaceMonitor().setInterfaceSource([] {
        QVector<NetworkInterfaceMonitor::InterfaceSnapshot> loopback;
        for (const auto &interface : NetworkInterfaceMonitor::systemInterfaces()) {
            if (interface.flags & QNetworkInterface::IsLoopBack)
                loopback.append(interface);
        }
        return loopback;
    });
}

int loopbackIndex()
{
    return static_cast<int>(if_nametoindex("lo"));
}

} // namespace NodeTesting
