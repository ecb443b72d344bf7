#pragma once

#include <QAbstractScrollArea>

// Scrolls one widget in one direction; across it the widget takes the viewport's size. With
// auto-scroll on, a drag near either end scrolls by steps until it leaves the margin.
class SemiScrollArea : public QAbstractScrollArea
{
public:
    explicit SemiScrollArea(Qt::Orientation orientation, QWidget *parent = nullptr);

    QWidget *widget() const { return m_widget; }
    // Takes ownership; the previous widget is deleted.
    void setWidget(QWidget *widget);
    void setFillViewport(bool fill);
    void setAutoScroll(bool enabled) { m_autoScroll = enabled; }
    void setWheelEnabled(bool enabled) { m_wheelEnabled = enabled; }
    Qt::Orientation orientation() const { return m_orientation; }

    QSize minimumSizeHint() const override;

protected:
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    QScrollBar *bar() const;
    void layOut();
    void updateScrollBar();
    void placeWidget();
    void checkAutoScroll(const QPoint &widgetPoint);
    void stopAutoScroll();

    QWidget *m_widget = nullptr;
    Qt::Orientation m_orientation;
    bool m_fillViewport = false;
    bool m_contentShort = false;
    bool m_autoScroll = false;
    int m_autoScrollMargin = 16;
    int m_autoScrollStep = 20;
    int m_timerId = -1;
    bool m_scrollForward = true;
    bool m_wheelEnabled = true;
};
