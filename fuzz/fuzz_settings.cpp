// The input is the program's settings file. The program-wide store opens it as at start (the
// older versions' groups, the clear-on-start request), and the program's own readers of stored
// preferences read it, each once: the login salts, the mail service, the admission of loopback,
// the preference table, the first main window's geometry and the recent files, with values
// inherited from older versions and copied forward.
#include "fuzzsupport.h"

#include "model/loginsalts.h"
#include "shellwidgets/persistentrecentfiles.h"
#include "shellwidgets/veskpreferences.h"

#include "mail/mailserviceconfig.h"
#include "net/networksettings.h"
#include "settings/storedwindowgeometry.h"
#include "settings/versionedsettings.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSettings>

#include <cstdlib>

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

    VersionedSettings &settings = *VersionedSettings::instance();
    Vesk::LoginSalts::fromSettings(settings);
    const MailServiceConfig mail = MailServiceConfig::fromSettings(settings);
    mail.endpoint();
    mail.problem();
    // The program reads this once a process (NetworkSettings::loopbackAdmitted), this way.
    settings.value(QLatin1String(NetworkSettings::admitLoopbackKey), false).toBool();
    // The table is made once a process and keeps a store of its own; its reader runs again.
    VeskPreferences *preferences = VeskPreferences::instance();
    for (quint32 id = VeskPreferences::NumBackupsToKeep; id < VeskPreferences::IdCount; ++id)
        preferences->load(id, preferences->defaultValue(id));
    readWindowGeometry(settings, QStringLiteral("1"), QRect(0, 0, 1024, 768));
    PersistentRecentFiles(QStringLiteral("File/RecentFile"), 5).load();
    // The next run opens the next file as the program's next start would.
    VersionedSettings::releaseInstance();
    return 0;
}
