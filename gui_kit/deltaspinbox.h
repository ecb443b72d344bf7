#pragma once

#include "gui_kit/boundedspinbox.h"

// An integer spin box for fields that edit several objects at once. In delta mode the objects
// differ: the field is empty and every step is reported through valueStepped, for the owner to
// add to each object's own value. A typed number outside the range stays as typed and is refused
// on the field.
class DeltaSpinBox : public BoundedSpinBox
{
    Q_OBJECT

public:
    explicit DeltaSpinBox(QWidget *parent = nullptr);

    bool isDeltaMode() const;
    // The owner sets the real value before leaving delta mode. Emits no valueChanged.
    void setDeltaMode(bool on);

    void stepBy(int steps) override;
    QSize sizeHint() const override;

Q_SIGNALS:
    void valueStepped(int steps);

protected:
    bool event(QEvent *event) override;
    StepEnabled stepEnabled() const override;
    QString textFromValue(int value) const override;

private:
    bool deltaMode = false;
    QString savedSuffix;
    mutable bool sizing = false;
};
