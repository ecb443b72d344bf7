#pragma once

#include "gui_kit/styleanimation.h"

// The stripes of a busy progress bar: at most speed repaints a second, one per step.
class ProgressStyleAnimation : public StyleAnimation
{
    Q_OBJECT

public:
    ProgressStyleAnimation(int speed, QObject *target);
    ~ProgressStyleAnimation() override;

    int animationStep() const;

protected:
    bool isUpdateNeeded() override;

private:
    int speed;
    int step = -1;
};
