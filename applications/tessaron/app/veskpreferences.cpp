#include "veskpreferences.h"

#include "streams/softwareversion.h"

#include <QTime>

VeskPreferences *VeskPreferences::instance()
{
    static VeskPreferences *preferences = new VeskPreferences;
    return preferences;
}

VeskPreferences::VeskPreferences()
    : Preferences(SoftwareVersion::current())
{
    define(WebServerAddress, QStringLiteral("Preference/Network/WebServerAddress"), QString());
    define(WebServerPort, QStringLiteral("Preference/Network/WebServerPort"), 20080);
    define(SimultaneousSyncNum, QStringLiteral("Preference/Network/SimultaneousSyncNum"), 4);
    define(SyncAtTime, QStringLiteral("Preference/Sync/AtTime"), false);
    define(SyncScheduleTime, QStringLiteral("Preference/Sync/ScheduleTime"), QTime(0, 0));
    define(SyncAtSend, QStringLiteral("Preferences/Sync/AtSend"), false);
}
