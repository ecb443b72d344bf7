/*
 * Ties a row to the container that lists it: construction registers the row, and destruction
 * reports it while owner is set. Hovering changes only the cursor.
 */
#include "gui_kit/reorderablewidget.h"

#include "gui_kit/reorderablewidgetcontainer.h"

ReorderableWidget::ReorderableWidget(ReorderableWidgetContainer *container) : QWidget(container), owner(container)
{
    container->rowCreated(this);
}

ReorderableWidget::~ReorderableWidget()
{
    if (owner)
        owner->rowDestroyed(this);
}

bool ReorderableWidget::isContainerDragging() const
{
    return owner && owner->isDragging();
}

void ReorderableWidget::detachFromContainer()
{
    setParent(nullptr);
    if (!owner)
        return;
    owner->rowDetached(this);
    // With owner cleared, the destructor no longer reports this row.
    owner = nullptr;
}

void ReorderableWidget::enterEvent(QEvent *event)
{
    setCursor(Qt::OpenHandCursor);
    QWidget::enterEvent(event);
}

void ReorderableWidget::leaveEvent(QEvent *event)
{
    unsetCursor();
    QWidget::leaveEvent(event);
}
