#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>

class QAbstractScrollArea;

// Scrolls a scroll area while a drag holds the cursor near or beyond its viewport's edge,
// faster the further outside the cursor is; stops by itself when a direction has nothing to do.
class AutoScrollController : public QObject
{
    Q_OBJECT

public:
    enum Direction { Horizontal = 1, Vertical = 2, Both = Horizontal | Vertical };

    explicit AutoScrollController(QAbstractScrollArea *area, QObject *parent = nullptr);

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    int activeDirections() const { return m_directions; }
    bool isRunning() const { return m_timerId != 0; }

    bool isInEdgeBand(const QPoint &viewportPos) const;
    void start(int directions);
    void stop(int directions);

Q_SIGNALS:
    void scrolled(const QPoint &delta);

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    int step(int distanceOutside) const;
    int target(int position, int low, int high, int bandLow, int bandHigh, int value) const;
    void killTimer();
    void tick();

    int m_directions = 0;
    bool m_enabled = true;
    int m_bandLeft = 16;
    int m_bandTop = 16;
    int m_bandRight = 16;
    int m_bandBottom = 16;
    int m_accelerationDistance = 64;
    int m_baseStep = 16;
    int m_maximumStep = 64;
    int m_timerId = 0;
    QPointer<QAbstractScrollArea> m_area;
};
