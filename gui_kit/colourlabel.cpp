/*
 * Holds one colour and paints it inside the frame, after the frame itself. Painting and clicking
 * both depend on whether the colour is complete.
 */
#include "gui_kit/colourlabel.h"

#include "gui_kit/colourvalues.h"

#include <QMouseEvent>
#include <QPainter>

ColourLabel::ColourLabel(QWidget *parent) : QFrame(parent), m_colour(blankColour())
{
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
}

void ColourLabel::setColour(const RGBData &colour)
{
    m_colour = colour;
    update();
}

void ColourLabel::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    const int frame = frameWidth();
    const QRect inner = rect().adjusted(frame, frame, -frame, -frame);
    QPainter painter(this);
    const bool complete = isComplete(m_colour);
    // The checkerboard comes first, so that a translucent colour lets it show through.
    if (!complete || m_colour.a != 255)
        painter.fillRect(inner, m_checkerboard);
    if (complete)
        painter.fillRect(inner, paintingColour(m_colour));
}

void ColourLabel::mouseReleaseEvent(QMouseEvent *event)
{
    // A release outside the label is no click, so the user can still drag away from it.
    if (rect().contains(event->pos()) && isComplete(m_colour))
        Q_EMIT clicked(m_colour);
    QFrame::mouseReleaseEvent(event);
}
