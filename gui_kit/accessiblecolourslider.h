#pragma once

#include <QAccessibleWidget>
#include <QCoreApplication>

class ColourSlider;

// A colour slider as a slider named after its component, its level in the steps its wheel takes
// (0 to 360 for hue, 0 to 255 for the others). A value set through it is the user's, so the
// owner hears it as from the wheel.
class AccessibleColourSlider : public QAccessibleWidget, public QAccessibleValueInterface
{
    Q_DECLARE_TR_FUNCTIONS(AccessibleColourSlider)

public:
    explicit AccessibleColourSlider(ColourSlider *slider);

    // The component's full name (the picker's labels abbreviate it), for its other editors too.
    static QString componentName(int component);

    QString text(QAccessible::Text text) const override;
    void *interface_cast(QAccessible::InterfaceType type) override;
    QStringList actionNames() const override;
    void doAction(const QString &action) override;

    QVariant currentValue() const override;
    void setCurrentValue(const QVariant &value) override;
    QVariant maximumValue() const override;
    QVariant minimumValue() const override;
    QVariant minimumStepSize() const override;

private:
    ColourSlider *slider() const;
    int steps() const;
};
