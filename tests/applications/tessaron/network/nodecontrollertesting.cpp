#include "nodecontrollertesting.h"

#include <net/if.h>

namespace NodeTesting {

void useLoopbackOnly(NodeController &controller)
{
    controller.interfaceMonitor().setInterfaceSource(&NetworkInterfaceMonitor::loopbackInterfaces);
}

int loopbackIndex()
{
    return static_cast<int>(if_nametoindex("lo"));
}

} // namespace NodeTesting
