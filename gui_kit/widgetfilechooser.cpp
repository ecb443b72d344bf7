#include "widgetfilechooser.h"

#include <QApplication>
#include <QFileDialog>

QStringList WidgetFileChooser::chooseFiles(QObject *parent, const QString &caption, const QString &startPath,
                                           const QString &filter, const QString &selectedFilter, bool multiple)
{
    QWidget *over = qobject_cast<QWidget *>(parent);
    if (!over)
        over = QApplication::activeWindow();
    QString selected = selectedFilter;
    if (multiple)
        return QFileDialog::getOpenFileNames(over, caption, startPath, filter, &selected);
    const QString chosen = QFileDialog::getOpenFileName(over, caption, startPath, filter, &selected);
    return chosen.isEmpty() ? QStringList() : QStringList{chosen};
}
