#pragma once

// Network options of the program that are read from the settings store.
namespace NetworkSettings {

// When true, the loopback interface counts as a network interface of the machine, so that
// simulated controllers on 127.0.0.x can be discovered. Off by default.
inline constexpr const char *admitLoopbackKey = "Network/AdmitLoopbackInterface";

// The current value: the one given to setLoopbackAdmitted, else the stored setting, read once
// (from the GUI thread, like every settings key).
bool loopbackAdmitted();

// Overrides the stored setting for this process (tests and demos); nothing is written.
void setLoopbackAdmitted(bool admitted);

} // namespace NetworkSettings
