#pragma once

#include <QString>

namespace Platform {

// Where the crash monitor program is and which service name the two programs meet under.
struct CrashClientSettings
{
    QString monitorFolder;
    QString monitorExecutable;
    QString serviceName;
};

// Fills the monitor's folder (the folder of the running program, taken from argv0) and its
// executable name ("velmora_monitor", beside the program).
void locateCrashMonitor(const QString &argv0, CrashClientSettings &settings);

// Hands a crash of the program over to the crash monitor. For now it starts nothing and installs
// no handler: the program runs exactly as without it. It must be made before any window and
// destroyed after the application object and all its windows.
class CrashClient
{
public:
    explicit CrashClient(const CrashClientSettings &settings);
    ~CrashClient();

    CrashClient(const CrashClient &) = delete;
    CrashClient &operator=(const CrashClient &) = delete;

    const CrashClientSettings &settings() const { return m_settings; }
    // Whether the hand-over to the monitor is in place.
    bool isActive() const { return false; }

private:
    CrashClientSettings m_settings;
};

} // namespace Platform
