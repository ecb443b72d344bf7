/*
 * Holds the one pointer to the installed preferences, for which instance() substitutes built-in
 * defaults while it is null.
 */
#include "sync/syncpreferences.h"

#include "utils/missingservice.h"

namespace {

class DefaultSyncPreferences : public SyncPreferences
{
public:
    QString serverAddress() const override { return QString(); }
    int serverPort() const override { return 20080; }
    int simultaneousSyncs() const override { return 4; }
    QTime activationTime() const override { return QTime(); }
};

SyncPreferences *installedPreferences = nullptr;

} // namespace

SyncPreferences::~SyncPreferences() = default;

SyncPreferences *SyncPreferences::instance()
{
    if (installedPreferences)
        return installedPreferences;
    STRELL_MISSING_SERVICE("SyncPreferences");
    // Signal connections made on this fallback do not carry over to preferences installed later.
    static DefaultSyncPreferences defaults;
    return &defaults;
}

SyncPreferences *SyncPreferences::installed()
{
    return installedPreferences;
}

void SyncPreferences::setInstance(SyncPreferences *preferences)
{
    // Deleting the object does not clear this pointer, so its owner must pass null first.
    installedPreferences = preferences;
}
