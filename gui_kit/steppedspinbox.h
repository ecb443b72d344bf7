#pragma once

#include "gui_kit/boundedspinbox.h"

// A spin box of positive integers that tells its owner when stepping, not typing, changed the
// value. A step moves by one whatever the single step.
class SteppedSpinBox : public BoundedSpinBox
{
    Q_OBJECT

public:
    explicit SteppedSpinBox(QWidget *parent = nullptr);

    void stepBy(int steps) override;

Q_SIGNALS:
    void stepped();
};
