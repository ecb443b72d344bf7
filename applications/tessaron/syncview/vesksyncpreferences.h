#pragma once

#include "sync/syncpreferences.h"

// The sync engine's preferences as the program keeps them, in its numbered preferences table.
// TessaronApp installs one at start.
class VeskSyncPreferences : public SyncPreferences
{
    Q_OBJECT

public:
    explicit VeskSyncPreferences(QObject *parent = nullptr);
    ~VeskSyncPreferences() override;

    QString serverAddress() const override;
    int serverPort() const override;
    int simultaneousSyncs() const override;
    QTime activationTime() const override;

private:
    void onValueChanged(uint id);
};
