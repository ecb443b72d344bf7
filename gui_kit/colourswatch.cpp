/*
 * Records colours in a bounded history and signals when it changes.
 */
#include "gui_kit/colourswatch.h"

#include <algorithm>

ColourSwatch::ColourSwatch(int maximumCount, QObject *parent)
    : QObject(parent), m_maximumCount(std::max(maximumCount, 1))
{
}

void ColourSwatch::recordColour(const RGBData &colour)
{
    if (!m_colours.isEmpty() && m_colours.first() == colour)
        return;
    m_colours.removeOne(colour);
    m_colours.prepend(colour);
    // One call adds at most one entry, so one removal restores the limit.
    if (m_colours.size() > m_maximumCount)
        m_colours.removeLast();
    Q_EMIT swatchChanged();
}
