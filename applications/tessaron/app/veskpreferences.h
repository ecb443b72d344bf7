#pragma once

#include "settings/preferences.h"

#include <QMap>

class QAction;

// The main program's numbered preferences, each under a settings key of the running software
// version. One per process, made on first use by instance() and never deleted. GUI thread only.
//
// The keys are read by earlier releases' settings too, so they are kept exactly, including the
// plural first word of SyncAtSend's. Preferences that a menu shows as a check box get a
// checkable action here (action()); toggling it stores the preference, while later changes made
// elsewhere do not move the check mark.
class VeskPreferences : public Preferences
{
    Q_OBJECT

public:
    enum Id : quint32 {
        NumBackupsToKeep = 0, // int, 1: dated backups kept beside a saved location
        WebServerAddress = 1, // QString, empty: the address the controllers reach the sync server at
        WebServerPort = 2, // int, 20080: the sync server's port
        SimultaneousSyncNum = 3, // int, 4: controllers synchronised at once, the server's worker count
        ScheduleColumnStart = 4, // unsigned int, 4: the first hour the schedule week view shows
        ScheduleCreateOnClick = 5, // int, 0: schedules are created by a single (0) or double (1) click
        SyncAtTime = 6, // bool, false: activate a finished sync at SyncScheduleTime
        SyncScheduleTime = 7, // QTime, 00:00: the time of day a finished sync is activated at
        SyncAtSend = 8, // bool, false: activate a sync as soon as every controller has its data
        Language = 9, // QString, empty: interface language code; empty is the system's locale
    };

    static VeskPreferences *instance();

    // The checkable action of the id; null when it has none.
    QAction *action(quint32 id) const;
    void retranslateActions();
    // Resets what the access level may change: 0 (Admin) and 255 (nobody logged in) every
    // preference, 1 (Schedule) only the schedule view's, 2 (Override) nothing. Only values
    // that differ from their default are written and announced.
    void restoreDefaults(int accessLevel);

    // The stored value in the default's type; the default when the stored one does not convert
    // (a settings file edited by hand, or written by a release that stored another type).
    QVariant load(quint32 id, const QVariant &defaultValue) override;

private:
    VeskPreferences();
    void createAction(quint32 id);
    void onActionToggled(QAction *action, bool checked);

    QMap<quint32, QAction *> m_actions;
};
