#pragma once

#include <QLineEdit>

// A line edit that shakes its text sideways to say "no": two sine periods of up to 25 pixels,
// one step every 7 ms, ending on the 36th tick with all margins back at 0.
class ShakingLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    using QLineEdit::QLineEdit;

    // Starts a shake; one already running begins again from its start on the same timer.
    void shake();
    // Ends a shake at once with the margins at 0.
    void stopShake();

    // The timer driving the shake, 0 when still.
    int shakeTimerId() const { return m_timerId; }

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    int m_timerId = 0;
    unsigned m_angle = 0; // degrees
};
