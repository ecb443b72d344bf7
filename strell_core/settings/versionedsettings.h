#pragma once

#include "streams/softwareversion.h"

#include <QObject>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <map>
#include <mutex>
#include <vector>

// The settings store with one group per software version ("2.7.7/Some/Key"), so versions
// installed side by side keep apart. A key the running version lacks is looked up in older
// versions' groups, newest first, and copied forward on first read; the walk stops after a
// version whose "InheritsOlderVersions" is false. "ClearSettingsOnStartup" set in the running
// version's group empties that group at the next start.
//
// The store is QSettings under the application object's organisation and application names
// (the product's names when the application has set none). Its file is created owner-only
// (0600) before anything is written to it. Every settings key of the programs goes through here.
//
// instance() is the program-wide store of the running version. It is made on first use and,
// when an application object exists then, written out and destroyed by that object's
// destructor (releaseInstance() does the same earlier); no thread may use it after that.
//
// Before QSettings reads the store, SettingsFileCheck reads it within bounds: a damaged value is
// taken out (the key reads as its default), and a file that cannot be read at all is set aside
// (setAsideFiles() tells the shell, which tells the user). Damage in a fallback file (the
// organisation's or the system's) is not mended; those files are then not consulted.
//
// Threads: every member locks the object's mutex, so one store may be read and written from
// several threads. Each call stands alone: a read and a later write are not one step.
class VersionedSettings : public QObject
{
    Q_OBJECT

public:
    struct OlderVersion
    {
        QString name; // the group: the version's file form
        bool inherits = true;
    };
    // Newest first.
    using OlderVersions = std::map<SoftwareVersion, OlderVersion, std::greater<SoftwareVersion>>;

    explicit VersionedSettings(const SoftwareVersion &version, QObject *parent = nullptr);
    ~VersionedSettings() override;

    static VersionedSettings *instance();
    // Writes the program-wide store out and destroys it; the next instance() makes a new one.
    static void releaseInstance();

    QVariant value(const QString &key, const QVariant &defaultValue = QVariant(), bool inherit = true);
    void setValue(const QString &key, const QVariant &value);
    void remove(const QString &key, bool alsoOlder = false);
    bool contains(const QString &key) const;
    // The keys directly inside the group, of the running version only.
    QStringList childKeys(const QString &group);

    // group + "/" + key, with the running version's group unless one is given; the key
    // unchanged when there is no group at all.
    QString makeKey(const QString &key, const QString &groupName = QString()) const;

    SoftwareVersion version() const { return m_version; }
    QString group() const { return m_group; }
    const OlderVersions &olderVersions() const { return m_olderVersions; }

    // Writes pending changes to the store.
    void sync();
    // Where the store lies on disk, for texts that tell a user what to edit.
    QString fileName() const;

    struct SetAside
    {
        QString file;
        QString keptAs;
    };
    // The settings files that could not be read when a store was made, and the names they were
    // set aside under, in the order found.
    static std::vector<SetAside> setAsideFiles();

    static QString organisationName();
    static QString applicationName();

private:
    void restrictToOwner();
    void collectOlderVersions();
    void clearIfAsked();

    // Guards m_settings; the rest is fixed after construction. A standard mutex, so that the
    // thread sanitizer sees it.
    mutable std::mutex m_mutex;
    // Checked before m_settings reads anything.
    bool m_fallbacksSound;
    QSettings m_settings;
    SoftwareVersion m_version;
    QString m_group;
    OlderVersions m_olderVersions;
};
