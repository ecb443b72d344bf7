/*
 * Builds popovers, closes them from the top down and supplies the plain look. showPopover sets up
 * a PopoverWidget and shows it, which puts it on the stack that openPopovers returns; the closing
 * functions and filterEvent work on the last entry there. A Handle only watches its popover and
 * turns empty once the widget is deleted.
 */
#include "gui_kit/popover.h"

#include "gui_kit/popoverwidget.h"

#include <QApplication>
#include <QPainter>

namespace Popover {

namespace {

WidgetDelegate *plainDelegate()
{
    static WidgetDelegate plain;
    return &plain;
}

WidgetDelegate *defaultDelegate = nullptr;

// The arrow points back at the anchor: a popover at the top edge lies above it, with its arrow at
// the bottom, 8.
int sideForEdge(int edge)
{
    switch (edge) {
    case Qt::TopEdge:
        return 8;
    case Qt::LeftEdge:
        return 4;
    case Qt::RightEdge:
        return 2;
    case Qt::BottomEdge:
        return 1;
    default:
        return 1;
    }
}

bool holds(PopoverWidget *popover, QWidget *widget)
{
    QWidget *contents = popover->contents();
    return widget && contents && (contents == widget || contents->isAncestorOf(widget));
}

// Closing hides the popover, and its hide event takes it off the stack; the closing loops below
// rely on that to end.
void closeAndDetach(PopoverWidget *popover)
{
    popover->close();
    popover->setParent(nullptr);
}

} // namespace

WidgetDelegate::~WidgetDelegate() = default;

void WidgetDelegate::setArrowSide(int) {}

QMargins WidgetDelegate::contentsMargins(bool)
{
    return QMargins();
}

bool WidgetDelegate::closeButtonContains(const QRect &, const QPoint &)
{
    return false;
}

void WidgetDelegate::paint(QPainter *painter, const QRect &rect, int, int, bool, bool)
{
    painter->fillRect(rect, QApplication::palette().brush(QPalette::Window));
}

Handle::Handle(PopoverWidget *popover) : popover(popover) {}

Handle &Handle::operator=(const Handle &other)
{
    if (this != &other && other.popover)
        popover = other.popover;
    return *this;
}

bool Handle::isEmpty() const
{
    return popover.isNull();
}

void Handle::close()
{
    if (popover)
        closePopoversUpTo(popover->contents());
}

QWidget *Handle::contents() const
{
    return popover ? popover->contents() : nullptr;
}

Handle showPopover(QWidget *contents, QWidget *anchor, const QRect &rect, int edge, bool closable,
                   WidgetDelegate *delegate)
{
    if (!contents || !anchor || contents->isVisible())
        return Handle();
    auto *popover = new PopoverWidget(anchor, delegate ? delegate : defaultWidgetDelegate());
    // Closability, contents and side determine the margins and size, so they come before
    // adjustSize; updatePlacement then needs that size and the anchor rectangle in window
    // coordinates.
    popover->setClosable(closable);
    popover->setContents(contents);
    popover->setArrowSide(sideForEdge(edge));
    popover->adjustSize();
    QWidget *window = anchor->window();
    popover->setAnchorRect(QRect(anchor->mapTo(window, rect.topLeft()), anchor->mapTo(window, rect.bottomRight())));
    popover->updatePlacement();
    popover->show();
    return Handle(popover);
}

void closeAllPopovers()
{
    while (!openPopovers().isEmpty())
        closeAndDetach(openPopovers().last());
}

void closePopoversUpTo(QWidget *widget)
{
    while (!openPopovers().isEmpty()) {
        PopoverWidget *top = openPopovers().last();
        // Asked before closing, because hiding gives the contents back. With A, B and C open and
        // the widget in B, C and B close and A stays.
        const bool held = holds(top, widget);
        closeAndDetach(top);
        if (held)
            break;
    }
}

void setDefaultWidgetDelegate(WidgetDelegate *delegate)
{
    // Popovers already open keep the delegate they were built with, so it must outlive them.
    defaultDelegate = delegate;
}

WidgetDelegate *defaultWidgetDelegate()
{
    return defaultDelegate ? defaultDelegate : plainDelegate();
}

bool filterEvent(QObject *receiver, QEvent *event)
{
    const QList<PopoverWidget *> open = openPopovers();
    return !open.isEmpty() && open.last()->eventFilter(receiver, event);
}

} // namespace Popover
