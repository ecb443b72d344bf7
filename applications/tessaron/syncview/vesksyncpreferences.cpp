/*
 * Answers the sync engine's questions straight from the VeskPreferences singleton, without a copy
 * of its own, and turns that table's change ids into the signals of SyncPreferences.
 */
#include "syncview/vesksyncpreferences.h"

#include "shellwidgets/veskpreferences.h"

VeskSyncPreferences::VeskSyncPreferences(QObject *parent) : SyncPreferences(parent)
{
    connect(VeskPreferences::instance(), &Preferences::valueChanged, this,
            [this](uint id) { onValueChanged(id); });
}

VeskSyncPreferences::~VeskSyncPreferences() = default;

QString VeskSyncPreferences::serverAddress() const
{
    return VeskPreferences::instance()->value(VeskPreferences::WebServerAddress).toString();
}

int VeskSyncPreferences::serverPort() const
{
    return VeskPreferences::instance()->value(VeskPreferences::WebServerPort).toInt();
}

int VeskSyncPreferences::simultaneousSyncs() const
{
    return VeskPreferences::instance()->value(VeskPreferences::SimultaneousSyncNum).toInt();
}

// Joins two preferences into one answer: an invalid time means no scheduled start, while the
// stored time survives the switch being off.
QTime VeskSyncPreferences::activationTime() const
{
    const VeskPreferences *preferences = VeskPreferences::instance();
    return preferences->value(VeskPreferences::SyncAtTime).toBool()
               ? preferences->value(VeskPreferences::SyncScheduleTime).toTime()
               : QTime();
}

// Both preferences behind activationTime() raise the same signal, which carries no value, so a
// listener calls the getter again.
void VeskSyncPreferences::onValueChanged(uint id)
{
    if (id == VeskPreferences::WebServerAddress)
        Q_EMIT serverAddressChanged();
    else if (id == VeskPreferences::SyncAtTime || id == VeskPreferences::SyncScheduleTime)
        Q_EMIT activationTimeChanged();
}
