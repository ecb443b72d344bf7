#pragma once

#include <QMargins>
#include <QPointer>
#include <QRect>

class QEvent;
class QObject;
class QPainter;
class PopoverWidget;
class QWidget;

// Panels that open next to an anchor inside the anchor's window, point at it with an arrow and
// show a borrowed contents widget. Open popovers form one stack; the topmost decides, through
// filterEvent, which events close popovers. GUI thread only.
namespace Popover {

// How a popover looks. Arrow sides: 1 arrow on top (popover below the anchor), 2 on the left,
// 4 on the right, 8 at the bottom, 0 none. The plain base paints the window colour only.
// Delegates are long-lived and owned by whoever installs them.
class WidgetDelegate
{
public:
    virtual void setArrowSide(int side);
    virtual QMargins contentsMargins(bool closable);
    virtual bool closeButtonContains(const QRect &rect, const QPoint &pos);
    virtual void paint(QPainter *painter, const QRect &rect, int side, int arrowOffset, bool closable,
                       bool closeHovered);
    virtual ~WidgetDelegate();
};

// A weak reference to one popover; destroying a handle never closes it.
class Handle
{
public:
    Handle() = default;
    explicit Handle(PopoverWidget *popover);
    Handle(const Handle &other) = default;
    // An empty handle, or this handle itself, leaves it unchanged.
    Handle &operator=(const Handle &other);

    bool isEmpty() const;
    // Closes the popover and every popover opened above it.
    void close();
    // The contents while both the popover and the contents are alive.
    QWidget *contents() const;

private:
    QPointer<PopoverWidget> popover;
};

// rect is the anchor area in anchor's coordinates; edge the Qt::Edge of it to open at. Contents
// that is already visible opens nothing and gives an empty handle.
Handle showPopover(QWidget *contents, QWidget *anchor, const QRect &rect, int edge, bool closable,
                   WidgetDelegate *delegate = nullptr);
void closeAllPopovers();
// Closes from the top down to the popover that holds widget (all of them when none does).
void closePopoversUpTo(QWidget *widget);
// Null restores the plain delegate.
void setDefaultWidgetDelegate(WidgetDelegate *delegate);
WidgetDelegate *defaultWidgetDelegate();
// The application offers every event here first and drops it when this returns true.
bool filterEvent(QObject *receiver, QEvent *event);
// The open popovers, bottom first.
QList<PopoverWidget *> openPopovers();

} // namespace Popover
