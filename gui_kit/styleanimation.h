#pragma once

#include <QAbstractAnimation>
#include <QTime>

// An animation of the style that never ends by itself and asks its target (its parent) to
// repaint only when the drawing would change. Stopped at the first tick after the target or
// its window is hidden or minimised.
class StyleAnimation : public QAbstractAnimation
{
    Q_OBJECT

public:
    explicit StyleAnimation(QObject *target);
    ~StyleAnimation() override;

    int duration() const override;

protected:
    void updateCurrentTime(int time) override;
    virtual bool isUpdateNeeded();

private:
    int delay = 0;
    QTime startTime;
};
