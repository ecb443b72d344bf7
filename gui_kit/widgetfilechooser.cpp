/*
 * Runs the open and save dialogs through QFileDialog's static functions, which block until the
 * user answers. promptParentWidget() picks the widget each dialog sits over. Cancelling gives an
 * empty list from chooseFiles() and an empty string from chooseSaveFile().
 */
#include "gui_kit/widgetfilechooser.h"

#include "gui_kit/widgetmessageprompt.h"

#include <QFileDialog>

QStringList WidgetFileChooser::chooseFiles(QObject *parent, const QString &caption, const QString &startPath,
                                           const QString &filter, const QString &selectedFilter, bool multiple)
{
    QWidget *over = promptParentWidget(parent);
    QString selected = selectedFilter;
    if (multiple)
        return QFileDialog::getOpenFileNames(over, caption, startPath, filter, &selected);
    const QString chosen = QFileDialog::getOpenFileName(over, caption, startPath, filter, &selected);
    // Without this test a cancelled dialog would return a list holding one empty name.
    return chosen.isEmpty() ? QStringList() : QStringList{chosen};
}

QString WidgetFileChooser::chooseSaveFile(QObject *parent, const QString &caption, const QString &startPath,
                                          const QString &filter)
{
    // The overwrite question comes afterwards, once the name has been made valid.
    return QFileDialog::getSaveFileName(promptParentWidget(parent), caption, startPath, filter, nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}
