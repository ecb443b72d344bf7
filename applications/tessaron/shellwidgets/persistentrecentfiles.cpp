/*
 * Keeps a recent-files list in the settings, one numbered key per file. load() fills the base
 * class's list; add(), remove() and clear() change that list first and then have save() write it
 * whole.
 */
#include "shellwidgets/persistentrecentfiles.h"

#include "settings/versionedsettings.h"

#include <QFileInfo>

PersistentRecentFiles::PersistentRecentFiles(const QString &settingsKey, int maximum, QObject *parent)
    : RecentFiles(maximum, parent), m_settingsKey(settingsKey)
{
}

PersistentRecentFiles::~PersistentRecentFiles() = default;

QString PersistentRecentFiles::keyFor(int number) const
{
    // One multi-argument call, so a "%" in the key is never taken for a placeholder. A key is
    // never translated: another language would read other settings.
    return QStringLiteral("%1%2").arg(m_settingsKey, QString::number(number));
}

void PersistentRecentFiles::load()
{
    VersionedSettings *settings = VersionedSettings::instance();
    QStringList stored;
    for (int i = 1; i <= maximum(); ++i) {
        const QVariant value = settings->value(keyFor(i), QVariant(), true);
        // An unset or non-string value is skipped and later entries move up, so valid keys 1 and 3
        // give a list of two.
        if (value.userType() != QMetaType::QString)
            continue;
        const QString path = value.toString();
        if (!path.isEmpty() && QFileInfo(path).isFile())
            stored.append(path);
    }
    setFilesQuietly(stored);
}

void PersistentRecentFiles::save()
{
    VersionedSettings *settings = VersionedSettings::instance();
    const QStringList list = files();
    for (int i = 0; i < list.size(); ++i)
        settings->setValue(keyFor(i + 1), list.at(i));
    // Keys past the end may still hold older entries: with 2 files and a maximum of 5, keys 3 to 5
    // go.
    for (int i = list.size() + 1; i <= maximum(); ++i)
        settings->remove(keyFor(i), true);
    settings->sync();
}

bool PersistentRecentFiles::add(const QString &path)
{
    if (!RecentFiles::add(path))
        return false;
    save();
    return true;
}

bool PersistentRecentFiles::remove(const QString &path)
{
    if (!RecentFiles::remove(path))
        return false;
    save();
    return true;
}

void PersistentRecentFiles::clear()
{
    RecentFiles::clear();
    // With the list emptied, save() writes no path and removes keys 1 to maximum().
    save();
}
