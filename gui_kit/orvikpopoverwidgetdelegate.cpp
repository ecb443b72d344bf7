/*
 * Draws a popover's frame from pictures and gives its content the room inside. setArrowSide stores
 * the margin kept free for the arrow; contentsMargins, closeButtonContains and paint read it, so
 * they agree as long as the stored side is the handled popover's. The side passed to paint picks
 * just the arrow picture and its place.
 */
#include "gui_kit/orvikpopoverwidgetdelegate.h"

#include "gui_kit/screenscaling.h"

#include <QPainter>
#include <qdrawutil.h>

namespace {

int dp(double length)
{
    return int(dpiScaled(length));
}

} // namespace

OrvikPopoverWidgetDelegate::OrvikPopoverWidgetDelegate()
    : upArrow(QStringLiteral("vlmr:/popover/up_arrow.png")),
      downArrow(QStringLiteral("vlmr:/popover/down_arrow.png")),
      leftArrow(QStringLiteral("vlmr:/popover/left_arrow.png")),
      rightArrow(QStringLiteral("vlmr:/popover/right_arrow.png")),
      border(QStringLiteral("vlmr:/popover/border.png"))
{
    closeIcon.addFile(QStringLiteral("vlmr:/theme/images/close_tab_normal.svg"), QSize(), QIcon::Normal, QIcon::Off);
    closeIcon.addFile(QStringLiteral("vlmr:/theme/images/close_tab_hover.svg"), QSize(), QIcon::Active, QIcon::Off);
}

void OrvikPopoverWidgetDelegate::setArrowSide(int side)
{
    // The codes 1, 2, 4 and 8 put the arrow at the top, left, right and bottom; another value
    // clears the room, and the frame fills the rectangle.
    const int room = dp(10);
    switch (side) {
    case 1:
        arrowMargins = QMargins(0, room, 0, 0);
        break;
    case 2:
        arrowMargins = QMargins(room, 0, 0, 0);
        break;
    case 4:
        arrowMargins = QMargins(0, 0, room, 0);
        break;
    case 8:
        arrowMargins = QMargins(0, 0, 0, room);
        break;
    default:
        arrowMargins = QMargins();
        break;
    }
}

QMargins OrvikPopoverWidgetDelegate::contentsMargins(bool closable)
{
    // Unscaled, a closable popover with its arrow on top gets 10 + 13 + 12 = 35 above its content
    // and 13 on the other sides.
    const double inset = dpiScaled(13);
    return QMargins(int(arrowMargins.left() + inset),
                    int(arrowMargins.top() + inset + (closable ? dpiScaled(12) : 0.0)),
                    int(arrowMargins.right() + inset), int(arrowMargins.bottom() + inset));
}

// The frame's right edge is the rectangle's minus the right arrow room.
QRect OrvikPopoverWidgetDelegate::closeButtonRect(const QRect &frame) const
{
    const int size = dp(12);
    return QRect(int(frame.x() + frame.width() - dpiScaled(13) - dpiScaled(12)), int(frame.top() + dpiScaled(13)),
                 size, size);
}

bool OrvikPopoverWidgetDelegate::closeButtonContains(const QRect &rect, const QPoint &pos)
{
    // Starts at x 0 without the left room, yet its right edge is the same as in paint, and
    // closeButtonRect needs no more than that edge and the top.
    const QRect frame(0, arrowMargins.top(), rect.width() - arrowMargins.right(), rect.height());
    return closeButtonRect(frame).contains(pos);
}

void OrvikPopoverWidgetDelegate::paint(QPainter *painter, const QRect &rect, int side, int arrowOffset,
                                       bool closable, bool closeHovered)
{
    const QPixmap *arrow = nullptr;
    QPoint arrowAt;
    switch (side) {
    case 1:
        arrow = &upArrow;
        // Centred, then shifted: a width of 200, an arrow of 20 and an offset of 15 give x 105.
        arrowAt = QPoint(arrowOffset + (rect.width() - upArrow.width()) / 2, 0);
        break;
    case 2:
        arrow = &leftArrow;
        arrowAt = QPoint(0, arrowOffset + (rect.height() - leftArrow.height()) / 2);
        break;
    case 4:
        arrow = &rightArrow;
        arrowAt = QPoint(rect.width() - rightArrow.width(), arrowOffset + (rect.height() - rightArrow.height()) / 2);
        break;
    case 8:
        arrow = &downArrow;
        arrowAt = QPoint(arrowOffset + (rect.width() - downArrow.width()) / 2, rect.height() - downArrow.height());
        break;
    default:
        break;
    }
    const QRect arrowRect = arrow ? QRect(rect.topLeft() + arrowAt, arrow->size()) : QRect();
    // The border stays out from under the arrow, which draws the frame's edge itself.
    if (arrow)
        painter->setClipRegion(QRegion(rect).subtracted(arrowRect));
    const QRect frame = rect.adjusted(arrowMargins.left(), arrowMargins.top(), -arrowMargins.right(),
                                      -arrowMargins.bottom());
    // Equal margins in picture and target keep the 19-pixel corners unscaled.
    const QMargins pieces(19, 19, 19, 19);
    qDrawBorderPixmap(painter, frame, pieces, border, border.rect(), pieces);
    if (arrow) {
        // The clip leaves out just the arrow's rectangle, so it must go before the arrow is drawn.
        painter->setClipping(false);
        painter->drawPixmap(arrowRect.topLeft(), *arrow);
    }
    if (closable) {
        const int size = dp(12);
        const QPixmap button = closeIcon.pixmap(QSize(size, size), closeHovered ? QIcon::Active : QIcon::Normal,
                                                QIcon::Off);
        painter->drawPixmap(closeButtonRect(frame).topLeft(), button);
    }
}

void installDefaultPopoverDelegate()
{
    static OrvikPopoverWidgetDelegate delegate;
    Popover::setDefaultWidgetDelegate(&delegate);
}
