#pragma once

#include "model/user.h"
#include "settings/preferences.h"

#include <QMap>
#include <QVector>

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
    // Each id's key, default and who may change it: definitions().
    enum Id : quint32 {
        NumBackupsToKeep = 0, // dated backups kept beside a saved location
        WebServerAddress = 1, // the address the controllers reach the sync server at
        WebServerPort = 2, // the sync server's port
        SimultaneousSyncNum = 3, // controllers synchronised at once, the server's worker count
        ScheduleColumnStart = 4, // the first hour the schedule week view shows
        ScheduleCreateOnClick = 5, // schedules are created by a single (0) or double (1) click
        SyncAtTime = 6, // activate a finished sync at SyncScheduleTime
        SyncScheduleTime = 7, // the time of day a finished sync is activated at
        SyncAtSend = 8, // activate a sync as soon as every controller has its data
        Language = 9, // interface language code; empty is the system's locale
        IdCount // one past the last
    };

    // The heading a preference stands under on the Preferences page.
    enum class Section : quint8 { General, Schedule, Sync };
    enum class Restore : quint8 { ToDefault, Kept };

    // Everything that decides one preference.
    struct Definition
    {
        Id id;
        const char *key;
        QVariant defaultValue; // of the type the value is read in
        Section section;
        const char *editor; // the object name of its editor on the Preferences page
        // Who may change it: an Admin always; besides, the users of this level when it is not
        // Admin.
        Vesk::User::AccessLevel level;
        Restore restore; // what Restore defaults does to it
    };

    // Every id once, in the order the Preferences page shows them.
    static const QVector<Definition> &definitions();
    // Whether a user of accessLevel may change the preferences of level: an Admin, or anyone
    // while nobody is logged in (Vesk::User::NoUserLevel), every one; another user those of the
    // user's own level.
    static bool mayChange(int accessLevel, Vesk::User::AccessLevel level);

    static VeskPreferences *instance();

    // The checkable action of the id; null when it has none.
    QAction *action(quint32 id) const;
    void retranslateActions();
    // Resets the preferences that Restore defaults resets and the access level may change. Only
    // values that differ from their default are written and announced.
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
