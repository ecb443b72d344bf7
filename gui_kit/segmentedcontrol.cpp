/*
 * Lays out, paints and operates a row of segments from one list of widths. Any change of contents
 * drops the cached size hint; computing it again also refreshes each segment's preferred width,
 * from which layoutSegments derives the real widths that painting and hit testing share. Mouse and
 * keyboard both end in click, which goes through setCurrentIndex for an enabled segment. Three
 * indexes carry the state, each -1 when unset: current is the chosen segment, hover the one under
 * the mouse, and marked the one the keys act on.
 */
#include "gui_kit/segmentedcontrol.h"

#include "gui_kit/accessibleitemcontainer.h"
#include "gui_kit/screenscaling.h"

#include <QAccessible>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QToolTip>

#include <cmath>

namespace {

// Space around a segment's contents, and between its icon and its text.
constexpr int padding = 4;

// A function and not a constant, because dpiScaled reads the screen at its first call and needs
// the application object by then.
double radius()
{
    return dpiScaled(4);
}

} // namespace

SegmentedControl::SegmentedControl(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    // Without it, move events would come only while a button is held and the hover colour would
    // not follow the mouse.
    setAttribute(Qt::WA_MouseTracking);
    // Tab only: a click must not take the focus from a field still being typed in.
    setFocusPolicy(Qt::TabFocus);
    const int side = int(QFontMetricsF(font()).height());
    icons = QSize(side, side);
}

int SegmentedControl::insertSegment(int index, const QIcon &icon, const QString &text, const QVariant &data)
{
    // Any index out of range appends, which is what the -1 from addSegment relies on; the caller
    // gets the real position back.
    if (index < 0 || index > segments.size())
        index = segments.size();
    Segment segment;
    segment.icon = icon;
    segment.text = text;
    segment.data = data;
    segments.insert(index, segment);
    invalidateSizeHint();
    return index;
}

int SegmentedControl::addSegment(const QString &text, const QVariant &data)
{
    return insertSegment(-1, QIcon(), text, data);
}

int SegmentedControl::addSegment(const QIcon &icon, const QVariant &data)
{
    return insertSegment(-1, icon, QString(), data);
}

void SegmentedControl::setSegmentText(int index, const QString &text)
{
    if (!isValidIndex(index) || segments[index].text == text)
        return;
    segments[index].text = text;
    invalidateSizeHint();
}

void SegmentedControl::setSegmentToolTip(int index, const QString &text)
{
    if (isValidIndex(index))
        segments[index].toolTip = text;
}

// Disabling the current segment leaves it current; only later presses and key moves are affected.
void SegmentedControl::setSegmentEnabled(int index, bool enabled)
{
    if (!isValidIndex(index) || segments[index].enabled == enabled)
        return;
    segments[index].enabled = enabled;
    update();
}

bool SegmentedControl::isSegmentEnabled(int index) const
{
    return isValidIndex(index) && segments[index].enabled;
}

void SegmentedControl::setIconSize(const QSize &size)
{
    if (size == icons)
        return;
    icons = size;
    invalidateSizeHint();
}

QVariant SegmentedControl::currentData() const
{
    return isValidIndex(current) ? segments[current].data : QVariant();
}

void SegmentedControl::setCurrentIndex(int index)
{
    // -1 is accepted and clears the choice; other invalid indexes are ignored. A disabled segment
    // can be made current here, since only click checks for that.
    if (index == current || (index != -1 && !isValidIndex(index)))
        return;
    const int before = current;
    current = index;
    // Among radio-like segments the keyboard mark goes with the choice; push segments keep theirs.
    if (hasFocus() && !pushSegments && isValidIndex(index))
        marked = index;
    announceCurrent(before);
    // Sent after current and marked are set, so a slot reads the new state.
    Q_EMIT currentIndexChanged(index);
    update();
}

void SegmentedControl::announceCurrent(int before)
{
    QAccessible::State checked;
    checked.checked = true;
    AccessibleItemContainer::announceItemState(this, before, checked);
    AccessibleItemContainer::announceItemState(this, current, checked);
}

void SegmentedControl::invalidateSizeHint()
{
    // Must come before layoutSegments, which would otherwise take the old hint and old preferred
    // widths.
    cachedSizeHint = QSize();
    // The widths follow at once: a control whose size stays the same gets no resize event.
    layoutSegments();
    updateGeometry();
    update();
}

QSize SegmentedControl::sizeHint() const
{
    return minimumSizeHint();
}

// Also fills in every preferredWidth, so callers that need those widths must call this first. With
// a radius of 4 and two text-only segments 30 and 40 wide, padding makes them 38 and 48, and the
// result is 8 + 38 + 48 + 1 for the separator = 95.
QSize SegmentedControl::minimumSizeHint() const
{
    if (cachedSizeHint.isValid())
        return cachedSizeHint;
    const QFontMetricsF metrics(font());
    double width = 2 * radius();
    for (const Segment &segment : segments) {
        const bool hasIcon = !segment.icon.isNull();
        const bool hasText = !segment.text.isEmpty();
        segment.preferredWidth = (hasIcon ? icons.width() : 0)
            + (hasText ? metrics.horizontalAdvance(segment.text) : 0) + (hasIcon && hasText ? padding : 0)
            + 2 * padding;
        width += segment.preferredWidth;
    }
    if (!segments.isEmpty())
        width += segments.size() - 1;
    const double height = std::max(metrics.height(), double(icons.height())) + 2 * padding;
    cachedSizeHint = QSize(int(width), int(height));
    return cachedSizeHint;
}

// Spreads spare width evenly, the odd pixels going to the first segments: 10 spare over 3 segments
// adds 4, 3 and 3. In a control narrower than its hint the segments keep their preferred widths
// and are not squeezed.
void SegmentedControl::layoutSegments()
{
    if (segments.isEmpty())
        return;
    const int extra = width() - minimumSizeHint().width();
    const int share = extra < 1 ? 0 : extra / segments.size();
    const int remainder = extra < 1 ? 0 : extra - share * segments.size();
    for (int index = 0; index < segments.size(); ++index)
        segments[index].width = segments[index].preferredWidth + share + (index < remainder ? 1 : 0);
}

void SegmentedControl::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutSegments();
}

// Each earlier segment adds its width and one pixel of separator: with a radius of 4 and a first
// width of 38, segment 1 starts at 43.
double SegmentedControl::segmentStart(int index) const
{
    double x = radius();
    for (int i = 0; i < index; ++i)
        x += segments[i].width + 1;
    return x;
}

double SegmentedControl::segmentWidth(int index) const
{
    return isValidIndex(index) ? segments[index].width : 0;
}

QRect SegmentedControl::segmentRect(int index) const
{
    if (!isValidIndex(index))
        return QRect();
    return QRect(int(segmentStart(index)), 0, int(segments[index].width), minimumSizeHint().height());
}

int SegmentedControl::segmentAt(int x) const
{
    const double r = radius();
    if (x < r)
        return -1;
    int end = int(r);
    for (int index = 0; index < segments.size(); ++index) {
        // Cut to whole pixels at each step. With a radius of 4 and widths 38.6 and 48 the ends are
        // 43 and 92, so x from 4 to 42 is segment 0 and from 43 to 91 segment 1. The rounded ends
        // outside the segments belong to none, apart from one pixel after the last.
        end = int(end + segments[index].width + 1);
        if (x < end)
            return index;
    }
    return -1;
}

QColor SegmentedControl::stateColour(int index) const
{
    const QPalette::ColorGroup group = isEnabled() ? QPalette::Active : QPalette::Disabled;
    // Checked first, because an unset current or hover is also -1 and would match.
    if (!isValidIndex(index))
        return palette().color(group, QPalette::Base);
    // The current segment keeps its highlight under the mouse as well.
    if (index == current)
        return palette().color(group, QPalette::Highlight);
    if (index == hover && testAttribute(Qt::WA_UnderMouse) && isEnabled())
        return palette().color(group, QPalette::Light);
    return palette().color(group, QPalette::Base);
}

void SegmentedControl::paintEvent(QPaintEvent *)
{
    const QPalette::ColorGroup group = isEnabled() ? QPalette::Active : QPalette::Disabled;
    const int h = minimumSizeHint().height();
    const double w = width();
    const double r = radius();
    // -1 without segments: both ends then get the base colour and the loop below does not run.
    const int last = segments.size() - 1;
    QPainter painter(this);
    painter.setPen(palette().color(group, QPalette::Button));
    painter.setRenderHint(QPainter::Antialiasing, true);

    // Each end is an open path: the brush fills it, but the pen draws no line on the side that
    // meets the segments. Filled with the colour of the neighbouring segment, the end looks like
    // part of it. The halves put a one-pixel line on pixel centres.
    QPainterPath left(QPointF(r, 0.5));
    left.arcTo(QRectF(0.5, 0.5, 2 * r, 2 * r), 90, 90);
    left.lineTo(0.5, h - r - 0.5);
    left.arcTo(QRectF(0.5, h - 2 * r - 0.5, 2 * r, 2 * r), 180, 90);
    painter.setBrush(stateColour(segments.isEmpty() ? -1 : 0));
    painter.drawPath(left);

    QPainterPath right(QPointF(w - 2 * r - 0.5, 0.5));
    right.arcTo(QRectF(w - 2 * r - 0.5, 0.5, 2 * r, 2 * r), 90, -90);
    right.lineTo(w - 0.5, h - r - 0.5);
    right.arcTo(QRectF(w - 2 * r - 0.5, h - 2 * r - 0.5, 2 * r, 2 * r), 0, -90);
    painter.setBrush(stateColour(last));
    painter.drawPath(right);

    // Straight lines and fills stay sharp without smoothing.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.drawLine(QPointF(r, 0.5), QPointF(w - r - 0.5, 0.5));
    painter.drawLine(QPointF(r, h - 0.5), QPointF(w - r - 0.5, h - 0.5));

    double x = r;
    for (int index = 0; index <= last; ++index) {
        paintSegment(painter, index, x, h);
        x += segments[index].width;
        if (index != last) {
            // Set again for each separator, since paintSegment leaves the painter with a text pen.
            painter.setPen(palette().color(group, QPalette::Button));
            painter.drawLine(QPointF(x + 0.5, 0.5), QPointF(x + 0.5, h - 0.5));
            x += 1;
        }
    }
    if (hasFocus() && isValidIndex(marked)) {
        // On the current segment's fill the style's faint mark would not show: a dotted line in
        // the fill's text colour does.
        const QRect area = segmentRect(marked).adjusted(2, 2, -3, -3);
        if (marked == current) {
            painter.setPen(QPen(palette().color(group, QPalette::HighlightedText), 1, Qt::DotLine));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(area);
        } else {
            QStyleOptionFocusRect focus;
            focus.initFrom(this);
            focus.rect = area;
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
        }
    }
}

void SegmentedControl::paintSegment(QPainter &painter, int index, double x, int h)
{
    const Segment &segment = segments[index];
    const double w = segment.width;
    // Starts one pixel down and is two shorter than the control, which spares the outline already
    // drawn above and below.
    painter.fillRect(QRectF(x, 1, w, h - 2), stateColour(index));
    x += padding;

    QPixmap pixmap;
    if (!segment.icon.isNull()) {
        const QIcon::Mode mode = !isEnabled() ? QIcon::Disabled : (index == hover ? QIcon::Active : QIcon::Normal);
        pixmap = segment.icon.pixmap(icons, mode, index == current ? QIcon::On : QIcon::Off);
        // An icon may yield a smaller pixmap than asked for, while the layout reserves the full
        // icon width.
        if (pixmap.width() < icons.width())
            pixmap = pixmap.scaled(icons, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    const QFontMetricsF metrics(font());
    const double textWidth = segment.text.isEmpty() ? 0 : metrics.horizontalAdvance(segment.text);
    // What is left after contents and padding is split in two to centre them: a width of 58 with a
    // 16-pixel icon and text 20 wide leaves 58 - 8 - 20 - 16 - 4 = 10, so the icon starts 5
    // further in.
    const float free = float(w - 2 * padding - textWidth - (pixmap.isNull() ? 0 : icons.width())
                             - (!pixmap.isNull() && textWidth > 0 ? padding : 0));
    const float half = free * 0.5f;
    x += half;
    if (!pixmap.isNull()) {
        painter.drawPixmap(QPointF(x, padding), pixmap);
        x += icons.width();
    }
    if (!segment.text.isEmpty()) {
        if (!pixmap.isNull())
            x += padding;
        QColor pen;
        if (index == current)
            pen = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::HighlightedText);
        else if (segment.enabled)
            pen = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text);
        else
            pen = palette().color(QPalette::Disabled, QPalette::Text);
        painter.setPen(pen);
        painter.drawText(QRectF(x, padding, textWidth, h - 2 * padding), Qt::AlignHCenter | Qt::AlignVCenter,
                         segment.text);
    }
}

void SegmentedControl::mousePressEvent(QMouseEvent *event)
{
    click(segmentAt(event->pos().x()));
}

void SegmentedControl::click(int index)
{
    if (!isValidIndex(index))
        return;
    if (segments[index].enabled)
        setCurrentIndex(index);
    // Sent for disabled and already current segments too, and after currentIndexChanged when the
    // choice moved.
    Q_EMIT clicked(index);
}

void SegmentedControl::mouseMoveEvent(QMouseEvent *event)
{
    const int index = segmentAt(event->pos().x());
    // A disabled segment never lights up, and coming onto it also puts out the one lit before.
    if (index != -1 && !segments[index].enabled) {
        hover = -1;
        update();
    } else if (index != hover) {
        hover = index;
        update();
    }
}

void SegmentedControl::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    if (hover != -1) {
        hover = -1;
        update();
    }
}

// The starting index itself is tested first, so callers moving on pass the neighbour. The search
// stops at the ends and does not wrap round.
int SegmentedControl::enabledFrom(int index, int step) const
{
    for (; isValidIndex(index); index += step) {
        if (segments[index].enabled)
            return index;
    }
    return -1;
}

void SegmentedControl::mark(int index)
{
    if (!isValidIndex(index))
        return;
    marked = index;
    update();
    if (hasFocus() && QAccessible::isActive()) {
        if (QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(this)) {
            // The segments are taken as the last children of the accessible object: with 5
            // children and 3 segments, segment 0 is child 2.
            QAccessibleEvent focus(iface->child(iface->childCount() - count() + index), QAccessible::Focus);
            if (focus.accessibleInterface())
                QAccessible::updateAccessibility(&focus);
        }
    }
}

void SegmentedControl::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // A mark can have gone stale while the focus was elsewhere. Radio-like segments then start
    // from the current one, even a disabled one; push segments keep a usable mark, or else take
    // the first enabled segment from the current one rightwards. If there is none, nothing is
    // marked.
    if (!isValidIndex(marked) || !segments[marked].enabled)
        marked = -1;
    if (!pushSegments && isValidIndex(current))
        marked = current;
    if (marked == -1)
        marked = enabledFrom(isValidIndex(current) ? current : 0, 1);
    mark(marked);
}

void SegmentedControl::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

void SegmentedControl::keyPressEvent(QKeyEvent *event)
{
    // With neither a mark nor a current segment this is -1: Right then finds the first enabled
    // segment, and Left finds nothing.
    const int from = isValidIndex(marked) ? marked : current;
    int to = -1;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        to = enabledFrom(from - 1, -1);
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        to = enabledFrom(from + 1, 1);
        break;
    case Qt::Key_Home:
        to = enabledFrom(0, 1);
        break;
    case Qt::Key_End:
        to = enabledFrom(count() - 1, -1);
        break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // With Ctrl, Shift or Alt held, to stays -1 and the key is passed on below.
        if (event->modifiers() & ~Qt::KeypadModifier)
            break;
        if (isValidIndex(from))
            click(from);
        return;
    default:
        break;
    }
    // Arrows at the end of the row and unused keys go to the base class, which leaves them for the
    // parent. Shift is let through with the moving keys.
    if (to == -1 || (event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier))) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Push segments stop here, so moving among them triggers nothing until Space or Return.
    mark(to);
    if (!pushSegments)
        click(to);
}

bool SegmentedControl::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const int index = segmentAt(help->pos().x());
        if (index != -1 && !segments[index].toolTip.isEmpty())
            QToolTip::showText(help->globalPos(), segments[index].toolTip, this, segmentRect(index));
        // Handled even when the segment has no tip, so the base class does not show the control's
        // own. The rectangle given above makes a tip vanish once the mouse leaves its segment.
        return true;
    }
    return QWidget::event(event);
}
