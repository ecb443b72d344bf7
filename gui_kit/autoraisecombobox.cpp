/*
 * Paints a combo box through the style, with the frame switched off while it is idle; the hover
 * attribute repaints it as the mouse enters and leaves, so the frame follows.
 */
#include "gui_kit/autoraisecombobox.h"

#include <QStyleOptionComboBox>
#include <QStylePainter>

AutoRaiseComboBox::AutoRaiseComboBox(QWidget *parent) : QComboBox(parent)
{
    setAttribute(Qt::WA_Hover);
}

void AutoRaiseComboBox::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    if (!hasFocus() && !underMouse())
        option.frame = false;
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}
