/*
 * Runs the open and save dialogs through one installed chooser and ties them to the settings, so
 * each dialog starts where the last choice under its key was made. Open requests meet in one
 * helper that works out the start path, asks the chooser and stores the first file picked. A save
 * request takes a longer way: the answer is cleaned, given its extension, made absolute and
 * remembered before any question about overwriting. The installed chooser is the state shared by
 * both ways, and it must be set before the first dialog.
 */
#include "settings/filechooser.h"

#include "settings/versionedsettings.h"

#include "utils/coreutils.h"
#include "utils/messageprompt.h"
#include "utils/missingservice.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

// Not owned: the chooser's destructor does not reset this pointer, so its owner must call
// setInstance(nullptr) before destroying it.
FileChooser *installed = nullptr;

// The texts of the file dialogs, which belong to no class.
struct DialogText
{
    Q_DECLARE_TR_FUNCTIONS(FileDialogs)
};

QString rememberedPath(const FileDialogSetting &setting)
{
    if (setting.key.isEmpty())
        return QString();
    return VersionedSettings::instance()->value(setting.key).toString();
}

// Made when missing, so the dialog does not open somewhere unrelated.
QString fallbackFolder(const FileDialogSetting &setting)
{
    // The default path wins over the standard location. The result of mkpath is not checked, so
    // the folder returned may still be missing; it is empty when the platform has no such
    // location.
    const QString folder = setting.defaultPath.isEmpty() ? QStandardPaths::writableLocation(setting.location)
                                                         : setting.defaultPath;
    if (!folder.isEmpty() && !QFileInfo::exists(folder))
        QDir().mkpath(folder);
    return folder;
}

// A remembered folder stands for itself and anything else for its parent: "/a/b.txt" gives "/a",
// whether or not the file still exists.
QString folderOf(const QString &path)
{
    const QFileInfo info(path);
    return info.isDir() ? info.absoluteFilePath() : info.absolutePath();
}

QString startPath(const FileDialogSetting &setting, const QString &startFolder)
{
    if (!startFolder.isEmpty())
        return startFolder;
    const QString remembered = rememberedPath(setting);
    if (remembered.isEmpty())
        return fallbackFolder(setting);
    // An existing file is preselected.
    return QFileInfo::exists(remembered) ? remembered : QFileInfo(remembered).absolutePath();
}

QStringList choose(QObject *parent, const FileDialogSetting &setting, const QString &startFolder,
                   const QString &caption, const QStringList &filters, const QString &selectedFilter, bool multiple)
{
    if (!installed) {
        STRELL_MISSING_SERVICE("FileChooser");
        return {};
    }
    const QStringList chosen = installed->chooseFiles(parent, caption, startPath(setting, startFolder),
                                                      filters.join(QStringLiteral(";;")), selectedFilter, multiple);
    // A cancelled dialog leaves the remembered file as it was.
    if (!chosen.isEmpty() && !setting.key.isEmpty())
        VersionedSettings::instance()->setValue(setting.key, chosen.first());
    return chosen;
}

} // namespace

FileChooser::~FileChooser() = default;

QString FileChooser::chooseSaveFile(QObject *, const QString &, const QString &, const QString &)
{
    return QString();
}

FileChooser *FileChooser::instance()
{
    return installed;
}

void FileChooser::setInstance(FileChooser *chooser)
{
    installed = chooser;
}

QString caseInsensitiveFilter(const QString &filter)
{
    // Searching from the end keeps parentheses in the description out of the patterns. For "Images
    // (*.png)", open is 7 and close 13, so positions 8 to 12 are rewritten and the result is
    // "Images (*.[pP][nN][gG])".
    const int open = filter.lastIndexOf(QLatin1Char('('));
    const int close = filter.lastIndexOf(QLatin1Char(')'));
    const bool described = open >= 0 && close > open;
    const int first = described ? open + 1 : 0;
    const int end = described ? close : filter.size();
    QString result = filter.left(first);
    for (int i = first; i < end; ++i) {
        const QChar c = filter.at(i);
        const QChar lower = c.toLower();
        const QChar upper = c.toUpper();
        // Digits, wildcards and letters without two cases pass through unchanged, so "*.mp3"
        // becomes "*.[mM][pP]3".
        if (c.isLetter() && lower != upper)
            result += QLatin1Char('[') + lower + upper + QLatin1Char(']');
        else
            result += c;
    }
    return result + filter.mid(end);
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
    // For an empty list value(0) gives an empty string, where first() would be invalid.
    return choose(parent, setting, startFolder, caption, filters, selectedFilter, false).value(0);
}

int askOverwrite(const QString &path, QObject *parent)
{
    const bool overwrite =
        MessagePrompt::detailed(parent, DialogText::tr("Overwrite"), DialogText::tr("%1 already exists.").arg(path),
                                DialogText::tr("Do you want to overwrite it?"), QString(), DialogText::tr("Overwrite"));
    return overwrite ? SaveFileUsable : SaveFileCancelled;
}

QString getSaveFileNameRemembered(QObject *parent, const QString &caption, const QString &description,
                                  const QString &extension, const QString &suggestedName,
                                  const FileDialogSetting &setting, int flags, int *result)
{
    int ignored = 0;
    // Lets every exit below set the outcome without testing result for null.
    int &outcome = result ? *result : ignored;

    const QString remembered = rememberedPath(setting);
    const QString folder = remembered.isEmpty() ? fallbackFolder(setting) : folderOf(remembered);
    const QString start = folder.isEmpty() || suggestedName.isEmpty() ? folder : QDir(folder).filePath(suggestedName);
    const QString filter = description.isEmpty() ? QString()
                                                 : description + QStringLiteral(" (*.") + extension + QLatin1Char(')');

    if (!installed)
        STRELL_MISSING_SERVICE("FileChooser");
    QString path = installed ? installed->chooseSaveFile(parent, caption, start, filter) : QString();
    if (path.isEmpty()) {
        outcome = SaveFileCancelled;
        return QString();
    }

    const QFileInfo chosen(path);
    const QString cleaned = safeFileName(chosen.fileName());
    if (cleaned != chosen.fileName())
        path = QDir(chosen.absolutePath()).filePath(cleaned);
    // The suffix is added before the existence test, so the question concerns the file that will
    // really be written. Case counts: with extension "png", "a.PNG" becomes "a.PNG.png".
    const QString suffix = QLatin1Char('.') + extension;
    if (!extension.isEmpty() && !path.endsWith(suffix, Qt::CaseSensitive))
        path += suffix;
    path = QFileInfo(path).absoluteFilePath();
    // Remembered even when the user then declines to overwrite.
    if (!setting.key.isEmpty())
        VersionedSettings::instance()->setValue(setting.key, path);

    // CheckReplaceable has an effect only together with AskBeforeOverwriting, since this exit
    // comes first.
    if (!(flags & AskBeforeOverwriting) || !QFileInfo::exists(path)) {
        outcome = SaveFileUsable;
        return path;
    }
    // The refusal is reported as SaveFileDeclined, so callers can tell it from a cancelled file
    // dialog.
    if (askOverwrite(path, parent) != SaveFileUsable) {
        outcome = SaveFileDeclined;
        return QString();
    }
    // The folder is tested, not the file, because QSaveFile replaces a file by renaming a new one
    // over it.
    if ((flags & CheckReplaceable) && !QFileInfo(QFileInfo(path).absolutePath()).isWritable()) {
        MessagePrompt::show(parent, DialogText::tr("Error"), DialogText::tr("Failed to remove %1").arg(path),
                            QString());
        outcome = SaveFileNotReplaceable;
        return QString();
    }
    outcome = SaveFileUsable;
    return path;
}
