#pragma once

#include <QWidget>

class ReorderableWidgetContainer;

// A row of a ReorderableWidgetContainer: placed in its container's list when created, dragged by
// the container (which filters the row's mouse events), and reported as removed when it is
// destroyed while still listed.
class ReorderableWidget : public QWidget
{
public:
    explicit ReorderableWidget(ReorderableWidgetContainer *container);
    ~ReorderableWidget() override;

    bool isContainerDragging() const;
    // Takes the row out of its container without a signal and without a parent.
    void detachFromContainer();
    ReorderableWidgetContainer *container() const { return owner; }

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    friend class ReorderableWidgetContainer;

    ReorderableWidgetContainer *owner;
};
