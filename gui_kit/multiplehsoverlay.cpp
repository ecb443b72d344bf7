#include "gui_kit/multiplehsoverlay.h"

#include "gui_kit/colourvalues.h"
#include "gui_kit/hspicker.h"

#include <QPainter>

void MultipleHSOverlay::paint(QPainter *painter, HSPicker *picker)
{
    if (colours.empty())
        return;
    painter->setPen(Qt::black);
    painter->setBrush(Qt::NoBrush);
    for (const RGBData &colour : colours) {
        // An incomplete colour paints as an invalid QColor, whose hue and saturation put it at
        // the centre.
        const QColor painted = paintingColour(colour);
        const QPoint point = picker->pointFor(float(painted.hueF()), float(painted.saturationF()));
        painter->drawEllipse(point.x() - 4, point.y() - 4, 9, 9);
    }
}
