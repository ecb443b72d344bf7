/*
 * Checks the clock that drives an animated progress bar by setting the animation's time directly
 * instead of waiting. Time is turned into a step number, and the target gets an update request
 * when the step changes, not on each tick. A target that is hidden or in a minimised window stops
 * the animation instead of being updated.
 */
#include "gui_kit/progressstyleanimation.h"

#include <QtTest>
#include <QWidget>

namespace {

// Counts the update requests that reach it.
class Target : public QWidget
{
public:
    int updates = 0;

protected:
    bool event(QEvent *event) override
    {
        // Counted and then passed on, so the widget still handles the event as usual.
        if (event->type() == QEvent::StyleAnimationUpdate)
            ++updates;
        return QWidget::event(event);
    }
};

} // namespace

class tst_StyleAnimation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void steps_data();
    void steps();
    void oneUpdatePerStep();
    void stopsWhenHidden_data();
    void stopsWhenHidden();
    void runsUntilStopped();
};

void tst_StyleAnimation::steps_data()
{
    QTest::addColumn<int>("time");
    QTest::addColumn<int>("step");
    // The step is time * 60 / 1000, rounded down: 16 ms gives 0.96 and so 0, 17 ms gives 1.02 and
    // so 1.
    QTest::newRow("0 ms") << 0 << 0;
    QTest::newRow("16 ms") << 16 << 0;
    QTest::newRow("17 ms") << 17 << 1;
    QTest::newRow("1000 ms") << 1000 << 60;
}

void tst_StyleAnimation::steps()
{
    QFETCH(int, time);
    QFETCH(int, step);
    QObject target;
    auto *animation = new ProgressStyleAnimation(60, &target);
    animation->setCurrentTime(time);
    QCOMPARE(animation->animationStep(), step);
}

void tst_StyleAnimation::oneUpdatePerStep()
{
    Target target;
    target.show();
    auto *animation = new ProgressStyleAnimation(60, &target);
    animation->setCurrentTime(17);
    QCOMPARE(target.updates, 1);
    // 30 * 60 / 1000 is 1.8, so the step is the same as at 17 ms and no request is due.
    animation->setCurrentTime(30); // still step 1
    QCOMPARE(target.updates, 1);
    animation->setCurrentTime(34); // step 2
    QCOMPARE(target.updates, 2);
}

void tst_StyleAnimation::stopsWhenHidden_data()
{
    QTest::addColumn<bool>("minimise");
    QTest::newRow("bar hidden") << false;
    QTest::newRow("window minimised") << true;
}

void tst_StyleAnimation::stopsWhenHidden()
{
    QFETCH(bool, minimise);
    QWidget window;
    auto *bar = new Target;
    bar->setParent(&window);
    window.show();
    auto *animation = new ProgressStyleAnimation(60, bar);
    // KeepWhenStopped leaves the object alive after it stops, so its state can still be read
    // below.
    animation->start(QAbstractAnimation::KeepWhenStopped);
    QCOMPARE(animation->state(), QAbstractAnimation::Running);
    if (minimise)
        window.setWindowState(Qt::WindowMinimized);
    else
        bar->hide();
    // 50 ms would be step 3 and bring an update if the bar were visible. Advancing the time is
    // what makes the animation notice and stop.
    animation->setCurrentTime(50);
    QCOMPARE(animation->state(), QAbstractAnimation::Stopped);
    QCOMPARE(bar->updates, 0);
}

void tst_StyleAnimation::runsUntilStopped()
{
    QObject target;
    StyleAnimation animation(&target);
    animation.setParent(nullptr);
    // In Qt a duration of -1 means undefined, so the animation does not end by itself.
    QCOMPARE(animation.duration(), -1);
    animation.setCurrentTime(100000); // no parent: nothing happens
    QCOMPARE(animation.currentTime(), 100000);
}

QTEST_MAIN(tst_StyleAnimation)
#include "tst_styleanimation.moc"
