#pragma once

#include "schedules/abstractscheduleview.h"

#include <vector>

// The four-week grid: one cell per day in rows of seven, each listing its items as boxes, with
// a "%1 more items" link for those that do not fit, which opens the seven-day view on that day.
// A click or drop means a time chosen from where the pointer is between the listed items.
class ScheduleGridView : public AbstractScheduleView
{
    Q_OBJECT

public:
    // The link under a day's schedules when more than fit: "1 more item", "3 more items".
    static QString moreItemsText(int count);

    struct MoreLink
    {
        quint32 count = 0;
        QRect rect;
    };

    ScheduleGridView(int weeks, ScheduleViewHost *host, QWidget *parent = nullptr);
    ~ScheduleGridView() override;

    QDateTime timeAt(const QPoint &point) const override;
    QRect dayArea(const QDate &date) const override;
    ItemPos itemAt(const QPoint &point, const QDateTime &time) const override;
    void updateIndicator(const QPoint &point) override;
    void layoutItems() override;
    void setDraggedItem(const QPoint &press, const Item &item) override;
    void clearDraggedItem() override;

    const std::vector<MoreLink> &moreLinks() const { return m_moreLinks; }
    int cellWidth() const { return m_cellWidth; }
    int cellHeight() const { return m_cellHeight; }
    int headerHeight() const { return m_headerHeight; }
    int dayLabelWidth() const { return m_dayLabelWidth; }
    // -1 when the point is in no cell.
    int dayIndexAt(const QPoint &point) const;
    // The top-left of a day's boxes.
    QPoint cellOrigin(int dayIndex) const;

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

    // The time in a cell; fills the indicator point when indicator is given.
    QDateTime cellTime(const QPoint &point, QPoint *indicator) const;

    int m_currentMonth = -1;
    int m_weeks;
    int m_dayLabelWidth = 20;
    int m_cellWidth = 20;
    int m_cellHeight = 20;
    int m_headerHeight = 26;
    int m_gap = 7;
    // A copy: the dragged item's model entry may go while the drag runs.
    bool m_hasDraggedItem = false;
    Item m_draggedItem;
    std::vector<MoreLink> m_moreLinks;
    bool m_overMoreLink = false;
};

// The month: six rows from the Monday on or before the first of the month; days of other
// months are dim.
class ScheduleMonthView : public ScheduleGridView
{
    Q_OBJECT

public:
    explicit ScheduleMonthView(ScheduleViewHost *host, QWidget *parent = nullptr);
    ~ScheduleMonthView() override;

    QDate monthDate() const { return m_monthDate; }
    // The day the month was chosen by (today after Today, the first after a step), which the
    // other views show when the user switches to them.
    QDate chosenDate() const { return m_chosenDate; }
    void setDate(const QDate &date) override;
    QString title() const override;
    void stepPage(bool forward) override;
    void stepDay(bool forward) override;

private:
    QDate m_monthDate;
    QDate m_chosenDate;
};
