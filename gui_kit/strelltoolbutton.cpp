#include "gui_kit/strelltoolbutton.h"

#include <QAction>
#include <QActionEvent>

StrellToolButton::StrellToolButton(QWidget *parent) : QToolButton(parent)
{
}

bool StrellToolButton::event(QEvent *event)
{
    // Only hiding here: showing from inside a polish would override a tool bar's own layout.
    if (event->type() == QEvent::Polish && defaultAction() && !defaultAction()->isVisible())
        setVisible(false);
    return QToolButton::event(event);
}

void StrellToolButton::actionEvent(QActionEvent *event)
{
    QToolButton::actionEvent(event);
    if (event->action() == defaultAction() && event->action())
        setVisible(event->action()->isVisible());
}
