/*
 * Draws the normal push button and lays the colour over it inside a margin, with a checkerboard
 * beneath unless alpha is 255. A new colour renews both the tooltip and the picture; an incomplete
 * one leaves the plain button.
 */
#include "gui_kit/colourbutton.h"

#include "gui_kit/checkerboardbrush.h"
#include "gui_kit/colourvalues.h"
#include "gui_kit/screenscaling.h"

#include <QPainter>

namespace {

RGBData opaqueBlack()
{
    RGBData colour;
    colour.a = 255;
    colour.temperature = 128;
    colour.mask = RGBData::AllComponents;
    return colour;
}

} // namespace

ColourButton::ColourButton(QWidget *parent)
    : TranslatableWidget<QPushButton, Ui::NoForm>(parent), m_colour(opaqueBlack())
{
    retranslate();
    update();
}

void ColourButton::setColour(const RGBData &colour)
{
    if (colour == m_colour)
        return;
    m_colour = colour;
    retranslate();
    update();
}

void ColourButton::retranslate()
{
    const QColor painting = paintingColour(m_colour);
    const bool valid = painting.isValid();
    setToolTip(tr("rgb(%1,%2,%3)")
                   .arg(valid ? painting.red() : 0)
                   .arg(valid ? painting.green() : 0)
                   .arg(valid ? painting.blue() : 0));
}

void ColourButton::nextCheckState()
{
    // Qt calls this during a click, before it emits its own clicked(bool), which is how the colour
    // gets reported first.
    Q_EMIT clicked(m_colour);
    QPushButton::nextCheckState();
}

void ColourButton::paintEvent(QPaintEvent *event)
{
    QPushButton::paintEvent(event);
    if (!isComplete(m_colour))
        return;
    const double m = dpiScaled(m_margin);
    // With a scaled margin of 4, a button of 40 by 24 shows 32 by 16 of colour.
    const QRectF inner(m, m, width() - 2 * m, height() - 2 * m);
    QPainter painter(this);
    if (m_colour.a != 255)
        painter.fillRect(inner, CheckerboardBrush(10));
    painter.fillRect(inner, paintingColour(m_colour));
}
