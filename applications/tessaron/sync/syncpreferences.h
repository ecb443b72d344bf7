#pragma once

#include <QObject>
#include <QString>
#include <QTime>

// The program's preferences that the sync engine reads. They are kept with the program's other
// preferences, whose table also drives menus; the shell installs an adapter over them at start,
// so the engine links no widgets. GUI thread only.
class SyncPreferences : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~SyncPreferences() override;

    // The address the controllers reach the sync server at; empty for the one each controller
    // is found through.
    virtual QString serverAddress() const = 0;
    virtual int serverPort() const = 0;
    // Controllers synchronised at once, which is also the server's worker count.
    virtual int simultaneousSyncs() const = 0;
    // The time of day a finished sync is activated at; null when activation is not timed.
    virtual QTime activationTime() const = 0;

    // The installed preferences. With none installed it reports the missing service and
    // answers the defaults (no address, port 20080, four syncs, no timed activation).
    static SyncPreferences *instance();
    // The installed preferences, or null; reports nothing.
    static SyncPreferences *installed();
    // The caller keeps ownership.
    static void setInstance(SyncPreferences *preferences);

Q_SIGNALS:
    void serverAddressChanged();
    void activationTimeChanged();
};
