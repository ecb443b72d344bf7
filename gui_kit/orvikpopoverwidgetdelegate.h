#pragma once

#include "gui_kit/popover.h"

#include <QIcon>
#include <QMargins>
#include <QPixmap>

// The themed popover frame: a nine-part border picture, an arrow picture on the side toward the
// anchor and an optional close button in the top-right corner. One instance is shared by all
// popovers; it keeps only the margins of the side set last, so a popover sets its side before
// every other call. Load it after the theme is installed: the pictures are read once. They are
// drawn, light and dark, by resources/tools/draw_pictures.py.
class OrvikPopoverWidgetDelegate : public Popover::WidgetDelegate
{
public:
    OrvikPopoverWidgetDelegate();

    void setArrowSide(int side) override;
    QMargins contentsMargins(bool closable) override;
    bool closeButtonContains(const QRect &rect, const QPoint &pos) override;
    void paint(QPainter *painter, const QRect &rect, int side, int arrowOffset, bool closable,
               bool closeHovered) override;

private:
    QRect closeButtonRect(const QRect &frame) const;

    QPixmap upArrow;
    QPixmap downArrow;
    QPixmap leftArrow;
    QPixmap rightArrow;
    QPixmap border;
    QIcon closeIcon;
    QMargins arrowMargins;
};

// Makes one themed delegate, made at the first call and kept until exit, the default of every
// popover. The shell calls it once its theme is installed; later calls install the same one.
void installDefaultPopoverDelegate();
