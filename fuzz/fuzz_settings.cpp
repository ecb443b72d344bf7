// The input is the program's settings file: the versioned store opens it as at start (the older
// versions' groups, the clear-on-start request) and every reader of stored preferences in the
// engine libraries reads its keys: the login salts, the mail service, the sync and network
// options, the preference table, the window geometry and the recent files, with values
// inherited from older versions and copied forward.
#include "fuzzsupport.h"

#include "model/loginsalts.h"

#include "mail/mailserviceconfig.h"
#include "settings/preferences.h"
#include "settings/versionedsettings.h"
#include "streams/softwareversion.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPoint>
#include <QSize>
#include <QTime>
#include <QSettings>

#include <cstdlib>

namespace {

// The program's preference table (its keys and defaults), read as the shell's table reads it.
class FuzzPreferences final : public Preferences
{
public:
    explicit FuzzPreferences(const SoftwareVersion &version)
        : Preferences(version)
    {
        define(1, QStringLiteral("Preference/System/NumBackupsToKeep"), 1);
        define(2, QStringLiteral("Preference/Network/WebServerAddress"), QString());
        define(3, QStringLiteral("Preference/Network/WebServerPort"), 20080);
        define(4, QStringLiteral("Preference/Network/SimultaneousSyncNum"), 4);
        define(5, QStringLiteral("Preference/Schedule/ColumnStart"), 4u);
        define(6, QStringLiteral("Preference/Schedule/CreateOnClick"), 0);
        define(7, QStringLiteral("Preference/Sync/AtTime"), false);
        define(8, QStringLiteral("Preference/Sync/ScheduleTime"), QTime(0, 0));
        define(9, QStringLiteral("Preferences/Sync/AtSend"), false);
        define(10, QStringLiteral("Preference/Language"), QString());
    }

    void readAll() const
    {
        value(1).toInt();
        value(2).toString();
        value(3).toInt();
        value(4).toInt();
        value(5).toUInt();
        value(6).toInt();
        value(7).toBool();
        value(8).toTime();
        value(9).toBool();
        value(10).toString();
    }
};

// A stored value converted as the window geometry's reader converts it: the fallback for a
// value of another type.
template <typename T>
T stored(VersionedSettings &settings, const QString &key, const T &fallback)
{
    const QVariant value = settings.value(key);
    return value.isValid() && value.canConvert<T>() ? value.value<T>() : fallback;
}

} // namespace

namespace {

QString settingsFile;
qint64 runNumber = 0;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::initialise(argc, argv);
    const QString root = FuzzSupport::temporaryRoot() + QStringLiteral("/settings-input");
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, root);
    const QString folder = root + QLatin1Char('/') + VersionedSettings::organisationName();
    if (!QDir().mkpath(folder))
        std::abort();
    settingsFile = folder + QLatin1Char('/') + VersionedSettings::applicationName() + QStringLiteral(".conf");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // One file for every run: a new one each time would fill Qt's cache of settings files. Each
    // run's file gets a time of its own, so that the cache reads it afresh.
    QFile::remove(settingsFile);
    FuzzSupport::writeFile(settingsFile, data, size);
    QFile file(settingsFile);
    if (!file.open(QIODevice::ReadWrite)
        || !file.setFileTime(QDateTime::fromSecsSinceEpoch(1000000000 + ++runNumber), QFileDevice::FileModificationTime))
        std::abort();
    file.close();

    const SoftwareVersion version = SoftwareVersion::current();
    VersionedSettings settings(version);
    Vesk::LoginSalts::fromSettings(settings);
    const MailServiceConfig mail = MailServiceConfig::fromSettings(settings);
    mail.endpoint();
    mail.problem();
    settings.value(QStringLiteral("Network/AdmitLoopbackInterface"), false).toBool();
    for (const auto &older : settings.olderVersions())
        settings.value(settings.makeKey(QStringLiteral("Sync/ServerPort"), older.second.name), 0, false).toInt();
    FuzzPreferences(version).readAll();
    // The main window's geometry and the recent files, read as the shell reads them.
    stored(settings, QStringLiteral("Geometry/MainWindow/Position"), QPoint());
    stored(settings, QStringLiteral("Geometry/MainWindow/Size"), QSize());
    settings.value(QStringLiteral("Geometry/MainWindow/Maximised"), false).toBool();
    for (int i = 1; i <= 5; ++i) {
        const QVariant file = settings.value(QStringLiteral("File/RecentFile%1").arg(i), QVariant(), true);
        if (file.userType() == QMetaType::QString)
            file.toString();
    }
    settings.sync();
    return 0;
}
