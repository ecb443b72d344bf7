#pragma once

#include "syncview/vesksyncpreferences.h"

// The program's sync preferences, installed as TessaronApp installs them for as long as this
// lives. Made once the test has chosen its settings: it reads the program's preferences.
class InstalledSyncPreferences
{
public:
    InstalledSyncPreferences() { SyncPreferences::setInstance(&m_preferences); }
    ~InstalledSyncPreferences()
    {
        if (SyncPreferences::installed() == &m_preferences)
            SyncPreferences::setInstance(nullptr);
    }
    InstalledSyncPreferences(const InstalledSyncPreferences &) = delete;
    InstalledSyncPreferences &operator=(const InstalledSyncPreferences &) = delete;

private:
    VeskSyncPreferences m_preferences;
};
