#pragma once

#include "settings/preferences.h"

// The main program's numbered preferences, each under a settings key of the running software
// version. One per process, made on first use by instance() and never deleted. GUI thread only.
class VeskPreferences : public Preferences
{
    Q_OBJECT

public:
    enum Id : quint32 {
        WebServerAddress = 1, // QString, empty: the address the controllers reach the sync server at
        WebServerPort = 2, // int, 20080: the sync server's port
        SimultaneousSyncNum = 3, // int, 4: controllers synchronised at once, the server's worker count
        SyncAtTime = 6, // bool, false: activate a finished sync at SyncScheduleTime
        SyncScheduleTime = 7, // QTime, 00:00: the time of day a finished sync is activated at
        SyncAtSend = 8, // bool, false: activate a sync as soon as every controller has its data
    };

    static VeskPreferences *instance();

private:
    VeskPreferences();
};
