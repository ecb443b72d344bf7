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

// Shows the open-file dialogs. The libraries below the widgets only name the dialog they need:
// the GUI installs a chooser built on QFileDialog at start, and tests install one that records
// the dialogs and scripts the answers. Without a chooser every dialog is cancelled. GUI thread
// only.
class FileChooser
{
public:
    virtual ~FileChooser();

    // The chosen files (several only when multiple), none when cancelled. filter is the list of
    // filters joined with ";;"; selectedFilter the one shown first.
    virtual QStringList chooseFiles(QObject *parent, const QString &caption, const QString &startPath,
                                    const QString &filter, const QString &selectedFilter, bool multiple) = 0;

    // The installed chooser, or null. The caller keeps ownership.
    static FileChooser *instance();
    static void setInstance(FileChooser *chooser);
};

// The multi-file open dialog: starts in startFolder, or when it is empty in the folder of the
// file remembered under the setting's key (else the setting's standard location), and
// remembers the first chosen file under that key.
QStringList getOpenFileNamesRemembered(QObject *parent, const FileDialogSetting &setting, const QString &startFolder,
                                       const QString &caption, const QStringList &filters,
                                       const QString &selectedFilter);
// The same for one file; empty when cancelled.
QString getOpenFileNameRemembered(QObject *parent, const FileDialogSetting &setting, const QString &startFolder,
                                  const QString &caption, const QStringList &filters, const QString &selectedFilter);
