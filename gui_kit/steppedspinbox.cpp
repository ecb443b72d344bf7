#include "gui_kit/steppedspinbox.h"

#include <algorithm>
#include <climits>

SteppedSpinBox::SteppedSpinBox(QWidget *parent) : BoundedSpinBox(parent)
{
    setRange(1, INT_MAX);
}

void SteppedSpinBox::stepBy(int steps)
{
    // A number typed and not yet finished is where the step starts.
    interpretText();
    const qint64 next = std::clamp<qint64>(qint64(value()) + steps, 1, INT_MAX);
    setValue(int(next));
    Q_EMIT stepped();
}
