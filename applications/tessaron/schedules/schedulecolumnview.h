#pragma once

#include "gui_kit/translatablewidget.h"
#include "schedules/abstractscheduleview.h"

#include <QAction>

#include <map>
#include <utility>

class QScrollArea;
class ScheduleColumnHeader;

// The seven-day view: day columns from the day start hour (Preference/Schedule/ColumnStart, id
// 4; 4:00 without one, followed as it changes), a zoomable time axis, overlapping items side by
// side, items running past midnight continued in the next column, and edges that drag to change
// a start or an end. GUI thread only.
class ScheduleColumnView : public TranslatableWidget<AbstractScheduleView, Ui::NoForm>
{
    Q_OBJECT

public:
    ScheduleColumnView(int days, ScheduleViewHost *host, QWidget *parent = nullptr);
    ~ScheduleColumnView() override;

    QAction *zoomInAction() { return &m_zoomIn; }
    QAction *zoomOutAction() { return &m_zoomOut; }
    QAction *zoomToFitAction() { return &m_zoomToFit; }
    ScheduleColumnHeader *header() const { return m_header; }
    int hourHeight() const { return m_hourHeight; }
    int columnWidth() const { return m_columnWidth; }
    int timeAxisWidth() const { return m_timeAxisWidth; }
    int dayStartHour() const { return m_dayStart; }
    QDate baseDate() const;
    // Where a column begins: its date at the day start.
    QDateTime columnStart(int column) const;
    // Seconds of a time of day after the columns' top.
    qint64 secondsInColumn(const QTime &time) const;

    QDateTime timeAt(const QPoint &point) const override;
    QRect dayArea(const QDate &date) const override;
    QDateTime dayBegin(const QDate &date) const override;
    QRect timeArea(const QDateTime &start, qint64 seconds) const override;
    void updateIndicator(const QPoint &point) override;
    void layoutItems() override;
    void setDraggedItem(const QPoint &press, const Item &item) override;
    void clearDraggedItem() override;
    void updateModelRange(const QDate &date) override;

    void zoom(double factor, int anchorY);
    void zoomToFit(int height);

protected:
    void retranslate() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class ScheduleColumnHeader;
    void place(const Item &item, int k, int n, double p);
    void setViewHeight();
    // The resize as an operation from the drop time: start edge or end edge.
    AbstractOperation<Vesk::Schedule> *resizeOperation() const;

    QAction m_zoomIn;
    QAction m_zoomOut;
    QAction m_zoomToFit;
    ScheduleColumnHeader *m_header = nullptr;
    int m_timeAxisWidth = 30;
    int m_columnWidth = 20;
    int m_bandHeight = 25;
    int m_hourHeight = 15;
    int m_margin = 4;
    int m_fitHeight = 120;
    QPoint m_dragHotSpot;
    QDateTime m_anchorTime;
    bool m_resizingStart = false;
    int m_dayStart = 4;
};

// Holds the column view in a scroll area and draws the day labels above it, the columns behind
// it and marks for items scrolled out of sight.
class ScheduleColumnHeader : public QWidget
{
    Q_OBJECT

public:
    ScheduleColumnHeader(ScheduleColumnView *view, QWidget *parent = nullptr);
    ~ScheduleColumnHeader() override;

    QScrollArea *scrollArea() const { return m_scrollArea; }
    ScheduleColumnView *view() const { return m_view; }
    void markDirty();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuildMarks();

    QScrollArea *m_scrollArea;
    ScheduleColumnView *m_view;
    std::map<int, std::pair<quint8, quint8>> m_marks;
    bool m_dirty = true;
};
