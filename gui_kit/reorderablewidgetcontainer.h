#pragma once

#include <QPoint>
#include <QScrollArea>

class QBoxLayout;
class QMimeData;
class QSpacerItem;
class ReorderableWidget;

// A scrollable vertical stack of rows that the user reorders by dragging a row with the left
// button, and into which rows can be dropped from outside. It only arranges widgets and reports
// what happened; it keeps no data of its own. Subclasses decide what may be dropped
// (acceptsFormat, canAcceptDrop) and build the row for a drop (widgetForDrop).
//
// The layout always ends with two items: the drop gap (a bottom margin at rest, the insertion
// point during an outside drag) and a stretch. Everything before them is a row, except the
// placeholder that stands in for a row being dragged.
class ReorderableWidgetContainer : public QScrollArea
{
    Q_OBJECT

public:
    explicit ReorderableWidgetContainer(QWidget *parent = nullptr);
    ~ReorderableWidgetContainer() override;

    int count() const;
    QWidget *widgetAt(int index) const;
    int indexOf(QWidget *widget) const;
    void insertWidget(QWidget *widget, int index);
    // Schedules every row for deletion; no signal is emitted for them.
    void clear();
    bool isDragging() const { return dragging; }
    QWidget *contentsWidget() const { return contents; }
    // The number of rows above the contents coordinate y.
    int dropIndexAt(int y) const;

    virtual bool acceptsFormat(const QString &mimeType) const;
    virtual bool canAcceptDrop(const QMimeData *data) const;
    virtual ReorderableWidget *widgetForDrop(const QMimeData *data);

Q_SIGNALS:
    void widgetReordered(int oldIndex, int newIndex);
    void widgetDropped(int index);
    void widgetRemoved(int index, const ReorderableWidget *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    friend class ReorderableWidget;

    void rowCreated(ReorderableWidget *row);
    void rowDestroyed(ReorderableWidget *row);
    void rowDetached(ReorderableWidget *row);
    bool filterMouse(ReorderableWidget *row, QMouseEvent *event);
    void dragRow(ReorderableWidget *row, QMouseEvent *event);
    void dropRow(ReorderableWidget *row);
    void moveDropGap(int index);
    void restoreDropGap();

    QWidget *contents;
    QBoxLayout *layout;
    QPoint pressPos;
    bool dragging = false;
    int pressIndex = -1;
    int dropIndex = -1;
    QSpacerItem *placeholder = nullptr;
    QSpacerItem *dropGap;
    bool destroying = false;
};
