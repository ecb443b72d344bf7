#include "filechooser.h"

#include "versionedsettings.h"

#include <QFileInfo>

namespace {

FileChooser *installed = nullptr;

QString startPath(const FileDialogSetting &setting, const QString &startFolder)
{
    if (!startFolder.isEmpty())
        return startFolder;
    const QString remembered = VersionedSettings::instance()->value(setting.key).toString();
    if (!remembered.isEmpty())
        return QFileInfo(remembered).absolutePath();
    if (!setting.defaultPath.isEmpty())
        return setting.defaultPath;
    return QStandardPaths::writableLocation(setting.location);
}

QStringList choose(QObject *parent, const FileDialogSetting &setting, const QString &startFolder,
                   const QString &caption, const QStringList &filters, const QString &selectedFilter, bool multiple)
{
    if (!installed)
        return {};
    const QStringList chosen = installed->chooseFiles(parent, caption, startPath(setting, startFolder),
                                                      filters.join(QStringLiteral(";;")), selectedFilter, multiple);
    if (!chosen.isEmpty() && !setting.key.isEmpty())
        VersionedSettings::instance()->setValue(setting.key, chosen.first());
    return chosen;
}

} // namespace

FileChooser::~FileChooser() = default;

FileChooser *FileChooser::instance()
{
    return installed;
}

void FileChooser::setInstance(FileChooser *chooser)
{
    installed = chooser;
}

QStringList getOpenFileNamesRemembered(QObject *parent, const FileDialogSetting &setting, const QString &startFolder,
                                       const QString &caption, const QStringList &filters,
                                       const QString &selectedFilter)
{
    return choose(parent, setting, startFolder, caption, filters, selectedFilter, true);
}

QString getOpenFileNameRemembered(QObject *parent, const FileDialogSetting &setting, const QString &startFolder,
                                  const QString &caption, const QStringList &filters, const QString &selectedFilter)
{
    return choose(parent, setting, startFolder, caption, filters, selectedFilter, false).value(0);
}
