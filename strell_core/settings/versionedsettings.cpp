/*
 * Reads and writes settings under the running version's group and falls back to the groups of
 * older versions. The constructor's order matters: the files are checked, QSettings is opened, the
 * fallbacks are switched, the file is made owner-only, and only then are groups read and a
 * requested clearing done. After that the members that touch the store go through makeKey() and
 * hold the object's mutex. The program-wide store and the list of set-aside files belong to the
 * process and have a mutex each.
 */
#include "settings/versionedsettings.h"

#include "settings/settingsfilecheck.h"
#include "streams/productconstants.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <memory>
#include <mutex>
#include <unistd.h>

namespace {

const QString InheritsKey = QStringLiteral("InheritsOlderVersions");
const QString ClearKey = QStringLiteral("ClearSettingsOnStartup");

// Held by instance() while the store is being constructed, so two threads asking first at the same
// moment get the same object.
std::mutex g_instanceMutex;
std::unique_ptr<VersionedSettings> g_instance;

// Separate from g_instanceMutex because checkStoreFiles() takes it while instance() already holds
// the other; a std::mutex cannot be locked twice by one thread.
std::mutex g_setAsideMutex;
std::vector<VersionedSettings::SetAside> g_setAside;

// The folder of the user's and of the system's stores, from a store of names nobody uses, so that
// no file of ours is opened before it is checked.
QString storeRoot(QSettings::Scope scope)
{
    const QSettings probe(QSettings::NativeFormat, scope, QStringLiteral(".velmora-settings-probe"), QStringLiteral("probe"));
    // Goes up two levels from the file: /home/u/.config/.velmora-settings-probe/probe.conf gives
    // /home/u/.config.
    return QFileInfo(QFileInfo(probe.fileName()).absolutePath()).absolutePath();
}

// Checks the store's files as QSettings will read them; false when a fallback file is damaged.
bool checkStoreFiles(const QString &organisation, const QString &application)
{
    const QString user = storeRoot(QSettings::UserScope);
    const QString system = storeRoot(QSettings::SystemScope);
    // Built by hand, since asking the real store for its path would open it. It has to match the
    // path QSettings derives from the same two names, or a different file is checked than the one
    // read.
    const QString own = user + QLatin1Char('/') + organisation + QLatin1Char('/') + application + QStringLiteral(".conf");
    const SettingsFileCheck::Outcome outcome = SettingsFileCheck::check(own, true);
    if (!outcome.keptAs.isEmpty()) {
        std::lock_guard<std::mutex> guard(g_setAsideMutex);
        g_setAside.push_back({own, outcome.keptAs});
    }
    bool sound = true;
    const QStringList fallbacks{user + QLatin1Char('/') + organisation + QStringLiteral(".conf"),
                                system + QLatin1Char('/') + organisation + QLatin1Char('/') + application + QStringLiteral(".conf"),
                                system + QLatin1Char('/') + organisation + QStringLiteral(".conf")};
    // QSettings can only switch its fallbacks on or off together, so one unsound file rules out
    // all three. The loop still goes on to check the rest.
    for (const QString &fallback : fallbacks) {
        if (SettingsFileCheck::check(fallback, false).state != SettingsFileCheck::State::Sound)
            sound = false;
    }
    if (!sound)
        qWarning().noquote() << QStringLiteral("Settings of %1: the organisation's and the system's settings files are not read.").arg(own);
    return sound;
}

// One number other than zero is enough: 0.0.1 passes, 0.0.0 does not. collectOlderVersions() uses
// this to pass over groups whose names yield no version.
bool hasNumbers(const SoftwareVersion &v)
{
    return v.majorNumber() != 0 || v.minorNumber() != 0 || v.patchNumber() != 0;
}

} // namespace

// The application shell names the store; until it has (tools, tests) the product's names do.
QString VersionedSettings::organisationName()
{
    const QString name = QCoreApplication::organizationName();
    return name.isEmpty() ? Product::organisationName() : name;
}

QString VersionedSettings::applicationName()
{
    // Tests the organisation name, not the application name, so both halves of the store's path
    // come from the same source.
    return QCoreApplication::organizationName().isEmpty() ? Product::applicationName()
                                                          : QCoreApplication::applicationName();
}

// Members are initialised in the order the class declares them, so m_fallbacksSound has to stay
// declared before m_settings; otherwise QSettings would open the files before they are checked.
VersionedSettings::VersionedSettings(const SoftwareVersion &version, QObject *parent)
    : QObject(parent)
    , m_fallbacksSound(checkStoreFiles(organisationName(), applicationName()))
    , m_settings(organisationName(), applicationName())
    , m_version(version)
{
    m_settings.setFallbacksEnabled(m_fallbacksSound);
    // With an empty version m_group stays empty and the keys lie at the top level of the store.
    if (!version.isEmpty())
        m_group = version.toString(true);
    // Comes before clearIfAsked(), which may be the first to write to the file.
    restrictToOwner();
    collectOlderVersions();
    clearIfAsked();
}

VersionedSettings::~VersionedSettings() = default;

VersionedSettings *VersionedSettings::instance()
{
    std::lock_guard<std::mutex> guard(g_instanceMutex);
    if (!g_instance) {
        g_instance = std::make_unique<VersionedSettings>(SoftwareVersion::current());
        // Written out and destroyed by the application object's destructor, while Qt still works.
        if (QCoreApplication::instance())
            qAddPostRoutine(&VersionedSettings::releaseInstance);
    }
    return g_instance.get();
}

void VersionedSettings::releaseInstance()
{
    // Declared outside the locked block so that writing out and destroying the store happen after
    // g_instanceMutex is released.
    std::unique_ptr<VersionedSettings> released;
    {
        std::lock_guard<std::mutex> guard(g_instanceMutex);
        released = std::move(g_instance);
    }
    // Null when no store exists. That can happen at exit, since each store made by instance()
    // registers this routine again and an earlier run may already have taken the store.
    if (released)
        released->sync();
}

std::vector<VersionedSettings::SetAside> VersionedSettings::setAsideFiles()
{
    // The list is copied under the lock, so a caller can walk its copy while another store adds to
    // the original.
    std::lock_guard<std::mutex> guard(g_setAsideMutex);
    return g_setAside;
}

void VersionedSettings::restrictToOwner()
{
    // The store holds credentials (the mail service's key). The file is made owner-only from its
    // first byte, before QSettings writes to it; QSettings' rewrites keep the permissions.
    const QString path = m_settings.fileName();
    // A path starting with ':' names a Qt resource, which has no permissions to set.
    if (path.isEmpty() || path.startsWith(QLatin1Char(':')))
        return;
    const QFileInfo info(path);
    if (info.exists()) {
        // A store written before it was kept private.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        return;
    }
    if (!QDir().mkpath(info.absolutePath()))
        return;
    // O_EXCL makes the call fail if the file has appeared since the test above, so nothing
    // existing is opened. The new file is empty, which QSettings reads as no settings.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd);
}

void VersionedSettings::collectOlderVersions()
{
    m_olderVersions.clear();
    // A version without numbers cannot be ordered against others, so value() then has no older
    // groups to search.
    if (!hasNumbers(m_version))
        return;
    const QStringList groups = m_settings.childGroups();
    for (const QString &groupName : groups) {
        const SoftwareVersion older = SoftwareVersion::fromString(groupName);
        // For a running 2.7.7 the group 2.7.5 is kept, while 2.7.7 itself and 2.8.0 are passed
        // over.
        if (!hasNumbers(older) || !(older < m_version))
            continue;
        OlderVersion entry;
        entry.name = older.toString(true);
        const QString inheritsKey = makeKey(InheritsKey, groupName);
        // A group without the key inherits, so the walk goes on past it unless it says otherwise.
        entry.inherits = m_settings.contains(inheritsKey) ? m_settings.value(inheritsKey).toBool() : true;
        m_olderVersions.insert_or_assign(older, entry);
    }
}

void VersionedSettings::clearIfAsked()
{
    const QString clearKey = makeKey(ClearKey);
    if (!m_settings.contains(clearKey) || !m_settings.value(clearKey).toBool())
        return;
    if (m_group.isEmpty()) {
        // Without a version group only the loose top-level keys are ours; the groups of
        // the versions stay.
        for (const QString &key : m_settings.childKeys())
            m_settings.remove(key);
    } else {
        m_settings.remove(m_group);
    }
    // Has to follow the removal, which deletes this key as well. The stored false keeps the next
    // start from clearing again.
    m_settings.setValue(clearKey, false);
    // When a newer version later collects this version's group, its search stops here and does not
    // reach still older groups.
    m_settings.setValue(makeKey(InheritsKey), false);
}

// Takes no lock, because members already holding m_mutex call it; it reads only m_group, which is
// fixed after construction.
QString VersionedSettings::makeKey(const QString &key, const QString &groupName) const
{
    const QString group = groupName.isEmpty() ? m_group : groupName;
    return group.isEmpty() ? key : group + QLatin1Char('/') + key;
}

// Say 2.7.7 runs, with 2.7.5 (not inheriting) and 2.6.0 below it. A key found in 2.7.5 is returned
// and copied into 2.7.7; a key only in 2.6.0 gives the default, because the walk ends after 2.7.5.
QVariant VersionedSettings::value(const QString &key, const QVariant &defaultValue, bool inherit)
{
    std::lock_guard<std::mutex> locker(m_mutex);
    const QString ownKey = makeKey(key);
    if (m_settings.contains(ownKey))
        return m_settings.value(ownKey);
    if (inherit) {
        for (const auto &entry : m_olderVersions) {
            const QString olderKey = makeKey(key, entry.second.name);
            if (m_settings.contains(olderKey)) {
                const QVariant found = m_settings.value(olderKey);
                // From now on the running version has its own value, and later changes in the
                // older group no longer show. This write is why the method is not const.
                m_settings.setValue(ownKey, found);
                return found;
            }
            // Tested after the lookup, so a version that does not inherit is still searched
            // itself.
            if (!entry.second.inherits)
                break;
        }
    }
    // The default is not stored, so the next call searches again.
    return defaultValue;
}

void VersionedSettings::setValue(const QString &key, const QVariant &value)
{
    std::lock_guard<std::mutex> locker(m_mutex);
    m_settings.setValue(makeKey(key), value);
}

// Without alsoOlder an older version's value can return: the next inheriting value() finds it and
// copies it forward again.
void VersionedSettings::remove(const QString &key, bool alsoOlder)
{
    std::lock_guard<std::mutex> locker(m_mutex);
    m_settings.remove(makeKey(key));
    if (!alsoOlder)
        return;
    // Covers every collected version, including those value() would not reach because of a version
    // that does not inherit.
    for (const auto &entry : m_olderVersions)
        m_settings.remove(makeKey(key, entry.second.name));
}

// Looks at the running version's key only, so it can be false for a key that value() would still
// find in an older group.
bool VersionedSettings::contains(const QString &key) const
{
    std::lock_guard<std::mutex> locker(m_mutex);
    return m_settings.contains(makeKey(key));
}

QStringList VersionedSettings::childKeys(const QString &group)
{
    std::lock_guard<std::mutex> locker(m_mutex);
    // beginGroup() changes how m_settings resolves every key, so endGroup() has to come before the
    // mutex is released. The returned names are relative to the group.
    m_settings.beginGroup(makeKey(group));
    const QStringList keys = m_settings.childKeys();
    m_settings.endGroup();
    return keys;
}

void VersionedSettings::sync()
{
    std::lock_guard<std::mutex> locker(m_mutex);
    m_settings.sync();
}

QString VersionedSettings::fileName() const
{
    std::lock_guard<std::mutex> locker(m_mutex);
    return m_settings.fileName();
}
