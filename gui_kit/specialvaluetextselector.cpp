/*
 * Filters the mouse events of a spin box's line edit. While the edit shows the special value text,
 * press and release select everything and are swallowed, so the edit cannot place its cursor and
 * lose the selection. With other text the events pass through.
 */
#include "gui_kit/specialvaluetextselector.h"

#include <QAbstractSpinBox>
#include <QEvent>
#include <QLineEdit>

SpecialValueTextSelector::SpecialValueTextSelector(QAbstractSpinBox *spinBox)
    : QObject(spinBox), spinBox(spinBox)
{
    // Only direct children are searched and the first line edit is taken; if there is none, no
    // filter is installed.
    for (QObject *child : spinBox->children()) {
        if (auto *edit = qobject_cast<QLineEdit *>(child)) {
            lineEdit = edit;
            lineEdit->installEventFilter(this);
            break;
        }
    }
}

bool SpecialValueTextSelector::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != lineEdit)
        return false;
    const QEvent::Type type = event->type();
    if ((type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease) && lineEdit->isEnabled()
        && lineEdit->text() == spinBox->specialValueText()) {
        lineEdit->selectAll();
        return true;
    }
    return false;
}
