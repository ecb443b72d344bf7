#pragma once

#include "gui_kit/colourslider.h"

#include <QSpinBox>

// The number beside a colour slider: hue in degrees (wrapping), everything else 0-255. Steps
// report at once, typed text when editing finishes; a value equal to the last one reported (or
// set from outside with setLastValue) is not reported again.
class ColourSpinBox : public QSpinBox
{
    Q_OBJECT

public:
    ColourSpinBox(ColourSlider::Component component, QWidget *parent = nullptr);

    ColourSlider::Component component() const { return m_component; }
    int lastValue() const { return m_lastValue; }
    // For owners that set the value themselves, so that it is not reported back.
    void setLastValue(int value) { m_lastValue = value; }

    void stepBy(int steps) override;

public Q_SLOTS:
    void clear() override;
    void emitColour();

Q_SIGNALS:
    void colourChanged(ColourSlider::Component component, int value);

private:
    ColourSlider::Component m_component;
    int m_lastValue = -1;
};
