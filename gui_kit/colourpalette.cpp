/*
 * Holds the colours and emits changed() after each edit that took effect; a bad index, or a move
 * onto itself, does nothing.
 */
#include "gui_kit/colourpalette.h"

#include "gui_kit/colourvalues.h"

RGBData ColourPalette::colourAt(int i) const
{
    // As unsigned, -1 becomes 4294967295, so one comparison covers both ends.
    return uint(i) < uint(m_colours.size()) ? m_colours.at(i) : blankColour();
}

void ColourPalette::addColour(const RGBData &colour)
{
    m_colours.append(colour);
    Q_EMIT changed();
}

void ColourPalette::removeColour(int i)
{
    if (i < 0 || i >= count())
        return;
    m_colours.removeAt(i);
    Q_EMIT changed();
}

void ColourPalette::moveColour(int from, int to)
{
    if (from == to || uint(from) >= uint(count()) || uint(to) >= uint(count()))
        return;
    m_colours.move(from, to);
    Q_EMIT changed();
}
