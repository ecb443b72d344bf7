/*
 * Keeps one process-wide set of upgrade steps behind a mutex; callers replace it or copy it out as
 * a whole.
 */
#include "lx_objects/interfaceupgradesteps.h"

#include <mutex>

namespace {

std::mutex stepsMutex;
InterfaceUpgradeSteps installedSteps;

} // namespace

void setInterfaceUpgradeSteps(const InterfaceUpgradeSteps &steps)
{
    std::lock_guard<std::mutex> lock(stepsMutex);
    installedSteps = steps;
}

InterfaceUpgradeSteps interfaceUpgradeSteps()
{
    std::lock_guard<std::mutex> lock(stepsMutex);
    return installedSteps;
}
