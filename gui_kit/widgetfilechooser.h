#pragma once

#include "settings/filechooser.h"

// The file dialogs shown with QFileDialog, over the parent when it is a widget and over
// the active window otherwise. The application installs one at start (FileChooser::setInstance).
class WidgetFileChooser : public FileChooser
{
public:
    QStringList chooseFiles(QObject *parent, const QString &caption, const QString &startPath, const QString &filter,
                            const QString &selectedFilter, bool multiple) override;
    QString chooseSaveFile(QObject *parent, const QString &caption, const QString &startPath,
                           const QString &filter) override;
};
