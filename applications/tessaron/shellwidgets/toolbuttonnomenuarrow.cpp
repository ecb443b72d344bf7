/*
 * Paints a tool button whose menu still works but shows no arrow, by clearing the menu feature
 * from the style option before drawing.
 */
#include "shellwidgets/toolbuttonnomenuarrow.h"

#include <QStyleOptionToolButton>
#include <QStylePainter>

ToolButtonNoMenuArrow::ToolButtonNoMenuArrow(QWidget *parent) : QToolButton(parent) {}

void ToolButtonNoMenuArrow::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    option.features &= ~QStyleOptionToolButton::HasMenu;
    painter.drawComplexControl(QStyle::CC_ToolButton, option);
}
