#include "gui_kit/popoverwidget.h"

#include "gui_kit/taborder.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

namespace {

// The shown popovers, bottom first.
QList<PopoverWidget *> &stack()
{
    static QList<PopoverWidget *> open;
    return open;
}

} // namespace

QList<PopoverWidget *> Popover::openPopovers()
{
    return stack();
}

PopoverWidget::PopoverWidget(QWidget *anchor, Popover::WidgetDelegate *delegate)
    : QWidget(anchor->window()), anchorWidget(anchor), delegate(delegate)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_DeleteOnClose);
    new QVBoxLayout(this);
    setArrowSide(1);
}

// A popover whose window is deleted dies unhidden: it leaves the stack and keeps its
// contents alive.
PopoverWidget::~PopoverWidget()
{
    stack().removeAll(this);
    returnContents();
}

int PopoverWidget::arrowSide() const
{
    return side;
}

int PopoverWidget::arrowOffset() const
{
    return offset;
}

void PopoverWidget::setArrowSide(int newSide)
{
    if (newSide == side)
        return;
    side = newSide;
    applyMargins();
}

// The delegate may be shared by popovers on other sides: it hears this one's side before every call.
void PopoverWidget::applyMargins()
{
    delegate->setArrowSide(side);
    layout()->setContentsMargins(delegate->contentsMargins(closable));
}

bool PopoverWidget::isClosable() const
{
    return closable;
}

void PopoverWidget::setClosable(bool on)
{
    if (on == closable)
        return;
    closable = on;
    setMouseTracking(on);
    applyMargins();
    update();
}

bool PopoverWidget::isCloseHovered() const
{
    return closeHovered;
}

QWidget *PopoverWidget::contents() const
{
    return borrowed;
}

void PopoverWidget::setContents(QWidget *widget)
{
    returnContents();
    borrowed = widget;
    borrowedParent = widget ? widget->parentWidget() : nullptr;
    if (widget) {
        layout()->addWidget(widget);
        // Contents given back by an earlier popover were hidden then; they open with this one.
        widget->show();
    }
}

void PopoverWidget::setAnchorRect(const QRect &rect)
{
    anchorRect = rect;
}

void PopoverWidget::returnContents()
{
    if (borrowed) {
        borrowed->setParent(borrowedParent);
        borrowed->hide();
    }
    borrowed.clear();
    borrowedParent.clear();
}

bool PopoverWidget::containsGlobal(const QPoint &global) const
{
    return QRect(mapToGlobal(QPoint(0, 0)), size()).contains(global);
}

// Only the two sides of the current axis are tried; side 0 stays 0.
void PopoverWidget::updatePlacement()
{
    QWidget *window = parentWidget();
    if (!window) {
        setArrowSide(0);
        move(0, 0);
        resize(sizeHint());
        return;
    }
    const int W = window->width();
    const int H = window->height();
    const QRect &A = anchorRect;
    const QSize hint = sizeHint();
    const QSize minimum = minimumSizeHint();
    const int w = width();
    const int h = height();

    // first/second: the room on the side the popover lies for the current side and the other.
    auto choose = [](int current, int other, int roomCurrent, int roomOther, int minimumLength,
                     int hintLength) {
        if (minimumLength > roomCurrent && minimumLength > roomOther)
            return 0;
        if (minimumLength > roomCurrent)
            return other;
        if (hintLength <= roomCurrent)
            return current;
        return roomOther > roomCurrent ? other : current;
    };
    int newSide = side;
    if (side == 1 || side == 8) {
        const int above = A.top();
        const int below = H + 1 - A.bottom();
        newSide = side == 1 ? choose(1, 8, below, above, minimum.height(), hint.height())
                            : choose(8, 1, above, below, minimum.height(), hint.height());
    } else if (side == 2 || side == 4) {
        const int left = A.left();
        const int right = W + 1 - A.right();
        newSide = side == 2 ? choose(2, 4, right, left, minimum.width(), hint.width())
                            : choose(4, 2, left, right, minimum.width(), hint.width());
    }

    int x = 0;
    int y = 0;
    int placedWidth = w;
    int placedHeight = h;
    int newOffset = 0;
    const QPoint centre = A.center();
    if (newSide == 1 || newSide == 8) {
        placedWidth = std::max(std::min(W, w), minimum.width());
        if (newSide == 1) {
            y = A.bottom() + 1;
            placedHeight = std::min(h, H - y);
        } else {
            y = A.top() - h;
            if (y < 0) {
                y = 0;
                placedHeight = A.top();
            }
        }
        x = centre.x() - placedWidth / 2;
        if (x < 0) {
            newOffset = x;
            x = 0;
        } else if (x + placedWidth >= W) {
            newOffset = x + placedWidth - W;
            x = W - placedWidth;
        }
    } else if (newSide == 2 || newSide == 4) {
        placedHeight = std::max(std::min(H, h), minimum.height());
        if (newSide == 2) {
            x = A.right() + 1;
            placedWidth = std::min(w, W - x);
        } else {
            x = A.left() - w;
            if (x < 0) {
                x = 0;
                placedWidth = A.left();
            }
        }
        y = centre.y() - placedHeight / 2;
        if (y < 0) {
            newOffset = y;
            y = 0;
        } else if (y + placedHeight >= H) {
            newOffset = y + placedHeight - H;
            y = H - placedHeight;
        }
    }
    offset = newOffset;
    setArrowSide(newSide);
    move(x, y);
    resize(placedWidth, placedHeight);
}

bool PopoverWidget::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // The window that holds the popover: resizing, moving (a window manager keeps title-bar
    // presses from the program), closing or a frame press closes every popover.
    if (watched == parentWidget()) {
        if (type == QEvent::Resize || type == QEvent::Move || type == QEvent::Close
            || type == QEvent::NonClientAreaMouseButtonPress) {
            Popover::closeAllPopovers();
            return false;
        }
    }
    if (watched == anchorWidget && type == QEvent::Hide) {
        close();
        return false;
    }
    // Input reaches the window object before the widget; it is judged once, at the widget.
    if (!watched->isWidgetType())
        return false;
    switch (type) {
    case QEvent::MouseButtonPress: {
        if (watched == this) {
            if (closeHovered)
                close();
            return false;
        }
        const QPoint global = static_cast<QMouseEvent *>(event)->globalPos();
        if (containsGlobal(global))
            return false;
        if (QWidget *popup = QApplication::activePopupWidget()) {
            if (popup->frameGeometry().contains(global))
                return false;
        }
        QWidget *window = parentWidget();
        const bool onAnchor = window && anchorRect.contains(window->mapFromGlobal(global));
        if (!Popover::openPopovers().isEmpty() && Popover::openPopovers().last() == this)
            close();
        return onAnchor;
    }
    case QEvent::MouseMove: {
        if (!closable)
            return false;
        bool hovered = false;
        if (watched == this) {
            delegate->setArrowSide(side);
            hovered = delegate->closeButtonContains(rect(), static_cast<QMouseEvent *>(event)->pos());
        }
        if (hovered != closeHovered) {
            closeHovered = hovered;
            update();
        }
        return false;
    }
    case QEvent::ShortcutOverride:
        // Escape belongs to the open popover, not to a window-wide shortcut of the page behind it.
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            event->accept();
            return true;
        }
        return false;
    case QEvent::KeyPress:
        // The Escape that closes the popover goes no further: the dialog behind would take it as
        // its own Cancel.
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            close();
            return true;
        }
        return false;
    case QEvent::Wheel:
        return !containsGlobal(static_cast<QWheelEvent *>(event)->globalPosition().toPoint());
    default:
        return false;
    }
}

bool PopoverWidget::event(QEvent *event)
{
    if (event->type() == QEvent::LayoutRequest) {
        const QSize before = size();
        adjustSize();
        if (size() != before)
            updatePlacement();
        return true;
    }
    return QWidget::event(event);
}

bool PopoverWidget::focusNextPrevChild(bool next)
{
    // Tab goes round the pop-over's own controls, as in a dialog: the window behind stays where
    // it was until the pop-over closes.
    QList<QWidget *> controls;
    for (QWidget *control : tabControls(this)) {
        if (control->isVisibleTo(this) && control->isEnabled())
            controls.append(control);
    }
    if (controls.isEmpty())
        return QWidget::focusNextPrevChild(next);
    const QWidget *focused = QApplication::focusWidget();
    int at = -1;
    for (int n = 0; n < controls.size(); ++n) {
        if (controls.at(n) == focused || controls.at(n)->isAncestorOf(focused))
            at = n;
    }
    const int count = int(controls.size());
    const int to = at < 0 ? (next ? 0 : count - 1) : (at + (next ? 1 : count - 1)) % count;
    controls.at(to)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void PopoverWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    delegate->setArrowSide(side);
    delegate->paint(&painter, rect(), side, offset, closable, closeHovered);
}

void PopoverWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    stack().removeAll(this);
    stack().append(this);
    if (!borrowed)
        return;
    if (borrowed->focusPolicy() != Qt::NoFocus) {
        borrowed->setFocus(Qt::OtherFocusReason);
        return;
    }
    // A form opens with its first field, so that the keys work in it at once.
    for (QWidget *control : tabControls(borrowed)) {
        if (control->isVisibleTo(this) && control->isEnabled()) {
            control->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

void PopoverWidget::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    stack().removeAll(this);
    returnContents();
}
