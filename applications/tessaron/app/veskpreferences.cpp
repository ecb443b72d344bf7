/*
 * Defines the program's preferences with their keys and defaults, and links one of them to a
 * checkable action. The constructor defines them before anything reads them. The type of each
 * default matters, because load() converts stored values to it. Toggling the action stores its
 * value through the id it carries.
 */
#include "app/veskpreferences.h"

#include "streams/softwareversion.h"

#include <QAction>
#include <QTime>

namespace {

constexpr int AdminLevel = 0;
constexpr int ScheduleLevel = 1;
constexpr int NoUserLevel = 255;

bool isScheduleViewPreference(quint32 id)
{
    return id == VeskPreferences::ScheduleColumnStart || id == VeskPreferences::ScheduleCreateOnClick;
}

} // namespace

VeskPreferences *VeskPreferences::instance()
{
    static VeskPreferences *preferences = new VeskPreferences;
    return preferences;
}

VeskPreferences::VeskPreferences()
    : Preferences(SoftwareVersion::current())
{
    define(NumBackupsToKeep, QStringLiteral("Preference/System/NumBackupsToKeep"), 1);
    define(WebServerAddress, QStringLiteral("Preference/Network/WebServerAddress"), QString());
    define(WebServerPort, QStringLiteral("Preference/Network/WebServerPort"), 20080);
    define(SimultaneousSyncNum, QStringLiteral("Preference/Network/SimultaneousSyncNum"), 4);
    define(ScheduleColumnStart, QStringLiteral("Preference/Schedule/ColumnStart"), 4u);
    define(ScheduleCreateOnClick, QStringLiteral("Preference/Schedule/CreateOnClick"), 0);
    define(SyncAtTime, QStringLiteral("Preference/Sync/AtTime"), false);
    define(SyncScheduleTime, QStringLiteral("Preference/Sync/ScheduleTime"), QTime(0, 0));
    define(SyncAtSend, QStringLiteral("Preferences/Sync/AtSend"), false);
    // Follows the definition because createAction() reads the current value.
    createAction(SyncAtSend);
    define(Language, QStringLiteral("Preference/Language"), QString());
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

// Walks the ids as one unbroken range, so a new preference must lie between NumBackupsToKeep and
// Language to be reset. At level 1 only ids 4 and 5 are.
void VeskPreferences::restoreDefaults(int accessLevel)
{
    const bool fullRights = accessLevel == AdminLevel || accessLevel == NoUserLevel;
    for (quint32 id = NumBackupsToKeep; id <= Language; ++id) {
        if (fullRights || (accessLevel == ScheduleLevel && isScheduleViewPreference(id)))
            setValue(id, defaultValue(id));
    }
}

// Settings files may hand numbers back as text: "20080" becomes the int 20080, while "abc" does
// not convert and gives the default. A default without a type leaves the stored value as it is.
QVariant VeskPreferences::load(quint32 id, const QVariant &defaultValue)
{
    QVariant stored = Preferences::load(id, defaultValue);
    if (!defaultValue.isValid() || stored.userType() == defaultValue.userType())
        return stored;
    return stored.convert(defaultValue.userType()) ? stored : defaultValue;
}

// The check mark is set before the signal is connected, so creating the action writes nothing. An
// earlier action for the same id is deleted and replaced.
void VeskPreferences::createAction(quint32 id)
{
    auto *created = new QAction(this);
    created->setCheckable(true);
    created->setData(uint(id));
    created->setChecked(value(id).toBool());
    connect(created, &QAction::toggled, this, [this, created](bool checked) { onActionToggled(created, checked); });
    delete m_actions.value(id);
    m_actions.insert(id, created);
}

void VeskPreferences::onActionToggled(QAction *action, bool checked)
{
    const QVariant id = action->data();
    if (id.isValid())
        setValue(id.toUInt(), checked);
}
