/*
 * Reports each edited value once: editingFinished and stepBy both compare with m_lastValue, so
 * losing focus after a step sends nothing more.
 */
#include "gui_kit/colourspinbox.h"

ColourSpinBox::ColourSpinBox(ColourSlider::Component component, QWidget *parent)
    : QSpinBox(parent), m_component(component)
{
    const bool hue = component == ColourSlider::Hue;
    setRange(0, hue ? 359 : 255);
    setWrapping(hue);
    connect(this, &QSpinBox::editingFinished, this, &ColourSpinBox::emitColour);
}

void ColourSpinBox::emitColour()
{
    if (value() == m_lastValue)
        return;
    m_lastValue = value();
    Q_EMIT colourChanged(m_component, m_lastValue);
}

void ColourSpinBox::stepBy(int steps)
{
    QSpinBox::stepBy(steps);
    if (steps != 0 && value() != m_lastValue) {
        m_lastValue = value();
        Q_EMIT colourChanged(m_component, m_lastValue);
    }
}

void ColourSpinBox::clear()
{
    QSpinBox::clear();
    // -1 is outside both ranges, so the next edit is reported even if it gives the former value.
    m_lastValue = -1;
}
