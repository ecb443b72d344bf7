#include "gui_kit/steppedspinbox.h"

#include <algorithm>
#include <climits>

SteppedSpinBox::SteppedSpinBox(QWidget *parent) : QSpinBox(parent)
{
    setRange(1, INT_MAX);
}

void SteppedSpinBox::stepBy(int steps)
{
    const qint64 next = std::clamp<qint64>(qint64(value()) + steps, 1, INT_MAX);
    setValue(int(next));
    Q_EMIT stepped();
}
