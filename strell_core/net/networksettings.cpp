#include "net/networksettings.h"

#include "settings/versionedsettings.h"

#include <atomic>

namespace NetworkSettings {

namespace {
// -1: not decided yet, read the store; 0 or 1: the value in force.
std::atomic<int> loopbackState{-1};
} // namespace

bool loopbackAdmitted()
{
    int state = loopbackState.load();
    if (state < 0) {
        const bool stored =
            VersionedSettings::instance()->value(QLatin1String(admitLoopbackKey), false).toBool();
        int expected = -1;
        loopbackState.compare_exchange_strong(expected, stored ? 1 : 0);
        state = loopbackState.load();
    }
    return state == 1;
}

void setLoopbackAdmitted(bool admitted)
{
    loopbackState.store(admitted ? 1 : 0);
}

} // namespace NetworkSettings
