/*
 * Starts node controllers confined to the loopback interface, on a clock that tests move by hand.
 */
#include "nodecontrollertesting.h"

#include <net/if.h>

namespace NodeTesting {

void useLoopbackOnly(NodeController &controller)
{
    controller.interfaceMonitor().setInterfaceSource(&NetworkInterfaceMonitor::loopbackInterfaces);
}

std::unique_ptr<NodeController> startOnLoopback(ManualClock **clock)
{
    auto manual = std::make_unique<ManualClock>(100000);
    // Fetched before the move below, which leaves manual empty.
    if (clock)
        *clock = manual.get();
    auto controller = std::make_unique<NodeController>(nullptr, std::move(manual));
    useLoopbackOnly(*controller);
    controller->start();
    return controller;
}

int loopbackIndex()
{
    // Gives 0 when no interface is named lo.
    return static_cast<int>(if_nametoindex("lo"));
}

} // namespace NodeTesting
