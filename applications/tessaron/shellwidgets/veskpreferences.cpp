/*
 * Holds the table that decides each preference's key, default, editor, permission and reset, and
 * serves the values through the Preferences base. The constructor defines the whole table before
 * it makes the SyncAtSend action, because the action starts from the stored value. From then on
 * toggling the action writes the preference through onActionToggled. Values are read through load,
 * which brings them to the type of their default.
 */
#include "shellwidgets/veskpreferences.h"

#include "streams/softwareversion.h"

#include <QAction>
#include <QTime>

const QVector<VeskPreferences::Definition> &VeskPreferences::definitions()
{
    using Level = Vesk::User::AccessLevel;
    // The type of each default matters, since load converts to it: 4u makes ScheduleColumnStart an
    // unsigned number and 4 makes SimultaneousSyncNum a signed one. The order decides the grid
    // rows and the Tab order of the Preferences page.
    static const QVector<Definition> table = {
        {Language, "Preference/Language", QString(), Section::General, "languageEdit", Level::Admin,
         Restore::ToDefault},
        {NumBackupsToKeep, "Preference/System/NumBackupsToKeep", 1, Section::General, "backupEdit", Level::Admin,
         Restore::ToDefault},
        {WebServerAddress, "Preference/Network/WebServerAddress", QString(), Section::General, "addressEdit",
         Level::Admin, Restore::ToDefault},
        {WebServerPort, "Preference/Network/WebServerPort", 20080, Section::General, "portEdit", Level::Admin,
         Restore::ToDefault},
        {SimultaneousSyncNum, "Preference/Network/SimultaneousSyncNum", 4, Section::General, "simultaneousSyncEdit",
         Level::Admin, Restore::ToDefault},
        {ScheduleColumnStart, "Preference/Schedule/ColumnStart", 4u, Section::Schedule, "scheduleStartTimeEdit",
         Level::Schedule, Restore::ToDefault},
        {ScheduleCreateOnClick, "Preference/Schedule/CreateOnClick", 0, Section::Schedule, "scheduleCreationEdit",
         Level::Schedule, Restore::ToDefault},
        {SyncAtTime, "Preference/Sync/AtTime", false, Section::Sync, "syncAtTimeEdit", Level::Admin,
         Restore::ToDefault},
        {SyncScheduleTime, "Preference/Sync/ScheduleTime", QTime(0, 0), Section::Sync, "syncTimeEdit", Level::Admin,
         Restore::ToDefault},
        {SyncAtSend, "Preferences/Sync/AtSend", false, Section::Sync, "syncAtSendEdit", Level::Admin,
         Restore::ToDefault},
    };
    return table;
}

bool VeskPreferences::mayChange(int accessLevel, Vesk::User::AccessLevel level)
{
    // The levels are compared for equality, not by rank: a Schedule user passes for Schedule
    // entries, while an Override user matches no entry of the table.
    return accessLevel == Vesk::User::Admin || accessLevel == Vesk::User::NoUserLevel || accessLevel == level;
}

VeskPreferences *VeskPreferences::instance()
{
    static VeskPreferences *preferences = new VeskPreferences;
    return preferences;
}

VeskPreferences::VeskPreferences()
    : Preferences(SoftwareVersion::current())
{
    for (const Definition &preference : definitions())
        define(preference.id, QLatin1String(preference.key), preference.defaultValue);
    createAction(SyncAtSend);
    retranslateActions();
}

QAction *VeskPreferences::action(quint32 id) const
{
    return m_actions.value(id);
}

void VeskPreferences::retranslateActions()
{
    if (QAction *atSend = action(SyncAtSend))
        atSend->setText(tr("Start new programming when all data has been sent to the controllers"));
}

void VeskPreferences::restoreDefaults(int accessLevel)
{
    // A Schedule user, for example, resets ScheduleColumnStart to 4 and ScheduleCreateOnClick to 0
    // and leaves the rest as they are.
    for (const Definition &preference : definitions()) {
        if (preference.restore == Restore::ToDefault && mayChange(accessLevel, preference.level))
            setValue(preference.id, preference.defaultValue);
    }
}

QVariant VeskPreferences::load(quint32 id, const QVariant &defaultValue)
{
    QVariant stored = Preferences::load(id, defaultValue);
    if (!defaultValue.isValid() || stored.userType() == defaultValue.userType())
        return stored;
    // convert changes the variant in place, so the text "20080" comes back as the number 20080;
    // text such as "abc" fails for a number and gives the default.
    return stored.convert(defaultValue.userType()) ? stored : defaultValue;
}

void VeskPreferences::createAction(quint32 id)
{
    auto *created = new QAction(this);
    created->setCheckable(true);
    created->setData(uint(id));
    // The check mark is set before the connection is made, so that loading the stored value does
    // not write it back.
    created->setChecked(value(id).toBool());
    connect(created, &QAction::toggled, this, [this, created](bool checked) { onActionToggled(created, checked); });
    // An action made earlier for the same id is deleted before its entry is replaced; with none,
    // value gives null and the delete does nothing.
    delete m_actions.value(id);
    m_actions.insert(id, created);
}

void VeskPreferences::onActionToggled(QAction *action, bool checked)
{
    const QVariant id = action->data();
    if (id.isValid())
        setValue(id.toUInt(), checked);
}
