/*
 * Lets assistive tools read and set a ColourSlider's fractional level as a whole number. steps()
 * is the shared scale: currentValue() multiplies by it, maximumValue() reports it and
 * setCurrentValue() clamps to it, so a change of scale belongs there alone. AccessibleInputGuard
 * is asked before an action or a value reaches the slider.
 */
#include "gui_kit/accessiblecolourslider.h"

#include "gui_kit/accessibleinputguard.h"
#include "gui_kit/colourslider.h"

#include <algorithm>
#include <cmath>

AccessibleColourSlider::AccessibleColourSlider(ColourSlider *slider) : QAccessibleWidget(slider, QAccessible::Slider) {}

ColourSlider *AccessibleColourSlider::slider() const
{
    return static_cast<ColourSlider *>(widget());
}

int AccessibleColourSlider::steps() const
{
    return slider()->component() == ColourSlider::Hue ? 360 : 255;
}

// A number that matches no case gives an empty string, so a new component needs its case here to
// have a name.
QString AccessibleColourSlider::componentName(int component)
{
    switch (ColourSlider::Component(component)) {
    case ColourSlider::Red:
        return tr("Red");
    case ColourSlider::Green:
        return tr("Green");
    case ColourSlider::Blue:
        return tr("Blue");
    case ColourSlider::Hue:
        return tr("Hue");
    case ColourSlider::Saturation:
        return tr("Saturation");
    case ColourSlider::Intensity:
        return tr("Intensity");
    case ColourSlider::Cyan:
        return tr("Cyan");
    case ColourSlider::Magenta:
        return tr("Magenta");
    case ColourSlider::Yellow:
        return tr("Yellow");
    case ColourSlider::Alpha:
        return tr("Alpha");
    case ColourSlider::Temperature:
        return tr("Temperature");
    }
    return QString();
}

QString AccessibleColourSlider::text(QAccessible::Text text) const
{
    // The component's name only fills in for an empty name; one set on the widget or given by a
    // form label stays.
    const QString own = QAccessibleWidget::text(text);
    return text != QAccessible::Name || !own.isEmpty() ? own : componentName(slider()->component());
}

void *AccessibleColourSlider::interface_cast(QAccessible::InterfaceType type)
{
    // The caller turns the untyped pointer back into a QAccessibleValueInterface, so it must point
    // at that base and not at the start of the object.
    if (type == QAccessible::ValueInterface)
        return static_cast<QAccessibleValueInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QStringList AccessibleColourSlider::actionNames() const
{
    return AccessibleInputGuard::takesActions(slider()) ? QAccessibleWidget::actionNames() : QStringList();
}

void AccessibleColourSlider::doAction(const QString &action)
{
    if (AccessibleInputGuard::takesActions(slider()))
        QAccessibleWidget::doAction(action);
}

// No level reads as none: the slider shows no marks then.
QVariant AccessibleColourSlider::currentValue() const
{
    // A hue level of 0.25 reads as 90, being 0.25 times 360.
    const float level = slider()->level();
    return level < 0 ? QVariant() : QVariant(int(std::lround(level * steps())));
}

void AccessibleColourSlider::setCurrentValue(const QVariant &value)
{
    if (!AccessibleInputGuard::takesInput(slider()))
        return;
    bool ok = false;
    const int wanted = value.toInt(&ok);
    if (!ok)
        return;
    // The slider is moved by a difference: at hue 90 a wanted 400 is clamped to 360 and sent as a
    // step of 270. The start is read before stepLevel(0) gives a slider without a level its 0.
    const int from = slider()->level() < 0 ? 0 : currentValue().toInt();
    // Steps from a slider without a level start at 0.
    if (slider()->level() < 0)
        slider()->stepLevel(0);
    slider()->stepLevel(float(std::clamp(wanted, 0, steps()) - from));
}

QVariant AccessibleColourSlider::maximumValue() const
{
    return steps();
}

QVariant AccessibleColourSlider::minimumValue() const
{
    return 0;
}

QVariant AccessibleColourSlider::minimumStepSize() const
{
    return 1;
}
