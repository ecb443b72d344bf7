/*
 * Turns elapsed animation time into a step number and lets an update through only when that number
 * changes.
 */
#include "gui_kit/progressstyleanimation.h"

ProgressStyleAnimation::ProgressStyleAnimation(int speed, QObject *target)
    : StyleAnimation(target), speed(speed)
{
}

ProgressStyleAnimation::~ProgressStyleAnimation() = default;

int ProgressStyleAnimation::animationStep() const
{
    if (speed <= 0)
        return 0;
    // Whole arithmetic: 1000 / (1000.0 / 60) falls just short of 60.
    return int(qint64(currentTime()) * speed / 1000);
}

bool ProgressStyleAnimation::isUpdateNeeded()
{
    if (!StyleAnimation::isUpdateNeeded())
        return false;
    const int current = animationStep();
    // A step of -1 marks the first update, which passes; at speed 25 the number then changes every
    // 40 ms.
    if (step != -1 && current == step)
        return false;
    step = current;
    return true;
}
