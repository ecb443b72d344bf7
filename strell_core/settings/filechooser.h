#pragma once

#include <QStandardPaths>
#include <QString>
#include <QStringList>

class QObject;

// Where an open-file dialog starts and what it remembers: the settings key holding the last
// chosen file, the standard location used while nothing is remembered, and a default path.
struct FileDialogSetting
{
    QString key;
    QStandardPaths::StandardLocation location = QStandardPaths::DocumentsLocation;
    QString defaultPath;
};

// Shows the file dialogs. The libraries below the widgets only name the dialog they need:
// the GUI installs a chooser built on QFileDialog at start, and tests install one that records
// the dialogs and scripts the answers. Without a chooser every dialog is cancelled and the gap
// is reported as a missing service. GUI thread only.
class FileChooser
{
public:
    virtual ~FileChooser();

    // The chosen files (several only when multiple), none when cancelled. filter is the list of
    // filters joined with ";;"; selectedFilter the one shown first.
    virtual QStringList chooseFiles(QObject *parent, const QString &caption, const QString &startPath,
                                    const QString &filter, const QString &selectedFilter, bool multiple) = 0;
    // The save dialog, which never asks about overwriting (the caller does); empty when
    // cancelled. The default cancels.
    virtual QString chooseSaveFile(QObject *parent, const QString &caption, const QString &startPath,
                                   const QString &filter);

    // The installed chooser, or null. The caller keeps ownership.
    static FileChooser *instance();
    static void setInstance(FileChooser *chooser);
};

// A dialog filter ("Images (*.png *.jpg)") whose patterns match file names without regard to
// case: each letter of the patterns becomes a set of its two cases ("*.[pP][nN][gG]"). The text
// before the patterns is kept; a filter without parentheses is all patterns.
QString caseInsensitiveFilter(const QString &filter);

// The multi-file open dialog: starts in startFolder, or when it is empty at the file remembered
// under the setting's key (in its folder once the file is gone; else the default path or the
// setting's standard location, made when missing), and remembers the first chosen file under
// that key.
QStringList getOpenFileNamesRemembered(QObject *parent, const FileDialogSetting &setting, const QString &startFolder,
                                       const QString &caption, const QStringList &filters,
                                       const QString &selectedFilter);
// The same for one file; empty when cancelled.
QString getOpenFileNameRemembered(QObject *parent, const FileDialogSetting &setting, const QString &startFolder,
                                  const QString &caption, const QStringList &filters, const QString &selectedFilter);

enum SaveFileFlag {
    AskBeforeOverwriting = 0x1,
    // Check that the existing file can be replaced (its folder is writable). It is never deleted
    // here: writers replace it through QSaveFile, so a failed save keeps the old file.
    CheckReplaceable = 0x2,
};

enum SaveFileResult {
    SaveFileUsable = 0,
    SaveFileNotReplaceable = 1,
    SaveFileCancelled = 2,
    SaveFileDeclined = 3,
};

// The save dialog: starts in the folder remembered under the setting's key (with suggestedName
// in it), offers "description (*.extension)", makes the chosen name a valid file name ending in
// ".extension" and remembers it. With AskBeforeOverwriting an existing file is replaced only when
// the user agrees. result (when not null) receives a SaveFileResult; the name is empty unless
// it is SaveFileUsable.
QString getSaveFileNameRemembered(QObject *parent, const QString &caption, const QString &description,
                                  const QString &extension, const QString &suggestedName,
                                  const FileDialogSetting &setting, int flags, int *result);

// "%1 already exists." with "Overwrite" and Cancel: SaveFileUsable to overwrite, else
// SaveFileCancelled.
int askOverwrite(const QString &path, QObject *parent);
