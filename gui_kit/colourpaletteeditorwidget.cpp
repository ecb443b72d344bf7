/*
 * Shows a palette as a grid of square cells and turns the mouse into selections or, while editing,
 * into removals and moves. Mouse moves keep m_hoverIndex and m_hoverOnDelete current; a press acts
 * on those, not on its own position, and the release ends the drag or reports the colour. Edits go
 * through the palette, whose changed() signal leads back to refresh(), where indexes past the end
 * are dropped. In the index members -1 means none.
 */
#include "gui_kit/colourpaletteeditorwidget.h"

#include "gui_kit/colourpalette.h"
#include "gui_kit/colourvalues.h"
#include "gui_kit/screenscaling.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolTip>

#include <algorithm>

namespace {

double cellSide()
{
    return dpiScaled(30);
}

} // namespace

// A style may answer -1 for a layout spacing, hence the lower bound of 0. The pitches are computed
// from the spacings, so the class has to declare the spacings first.
ColourPaletteEditorWidget::ColourPaletteEditorWidget(QWidget *parent)
    : QWidget(parent),
      m_hSpacing(std::max(style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing), 0)),
      m_vSpacing(std::max(style()->pixelMetric(QStyle::PM_LayoutVerticalSpacing), 0)),
      m_pitchX(cellSide() + m_hSpacing),
      m_pitchY(cellSide() + m_vSpacing)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Without tracking, moves would arrive only while a button is down, and a press would find no
    // hovered cell to act on.
    setAttribute(Qt::WA_MouseTracking);
    setFocusPolicy(Qt::StrongFocus);
}

void ColourPaletteEditorWidget::setPalette(ColourPalette *palette)
{
    if (palette == m_palette)
        return;
    // The old palette must no longer refresh this widget.
    if (m_palette)
        disconnect(m_palette, nullptr, this, nullptr);
    m_palette = palette;
    if (m_palette)
        connect(m_palette, &ColourPalette::changed, this, &ColourPaletteEditorWidget::refresh);
    updateGeometry();
    update();
}

void ColourPaletteEditorWidget::setEditing(bool editing)
{
    if (editing == m_editing)
        return;
    m_editing = editing;
    updateCursor();
    update();
}

int ColourPaletteEditorWidget::colourCount() const
{
    return m_palette ? m_palette->count() : 0;
}

int ColourPaletteEditorWidget::columnsFor(int width) const
{
    // With a spacing of 6 and a pitch of 36, a width of 150 gives 144 / 36 = 4 columns. At least
    // one is kept even when no cell fits, since the callers divide by the result.
    return std::max(1, int((width - m_hSpacing) / m_pitchX));
}

QRect ColourPaletteEditorWidget::cellRect(int i) const
{
    const int columns = this->columns();
    const int side = int(cellSide());
    return QRect(int((i % columns) * m_pitchX + m_hSpacing), int((i / columns) * m_pitchY + m_vSpacing), side,
                 side);
}

QRect ColourPaletteEditorWidget::deleteBadgeRect(int i) const
{
    const int badge = int(dpiScaled(12));
    const QRect cell = cellRect(i);
    // QRect::right() is the last pixel inside the cell, so the 1 brings the badge flush with the
    // cell's right edge.
    return QRect(cell.right() + 1 - badge, cell.top(), badge, badge);
}

bool ColourPaletteEditorWidget::hasHeightForWidth() const
{
    return true;
}

int ColourPaletteEditorWidget::heightForWidth(int width) const
{
    const int count = colourCount();
    if (count == 0)
        return 0;
    const int columns = columnsFor(width);
    // Rounds up: 9 colours in 4 columns make (9 + 3) / 4 = 3 rows.
    const int rows = (count + columns - 1) / columns;
    return int(rows * m_pitchY + m_vSpacing);
}

QSize ColourPaletteEditorWidget::sizeHint() const
{
    const int width = int(4 * m_pitchX + m_hSpacing);
    return QSize(width, heightForWidth(width));
}

// Serves cells and badges alike: offsetX is where the target starts within its cell, side how
// large it is. For badges with offset 18, side 12, spacing 6 and pitch 36, x = 65 gives dx = 41,
// which is column 1, and 41 is below 12 + 36, so it hits.
int ColourPaletteEditorWidget::hitTest(const QPoint &point, double offsetX, double side, bool clamp) const
{
    const int count = colourCount();
    if (count == 0)
        return -1;
    const double dx = point.x() - m_hSpacing - offsetX;
    // Tested before the division, as int() rounds towards zero and would put a point just left of
    // the grid into column 0.
    if (dx < 0)
        return -1;
    const int columns = this->columns();
    const int column = int(dx / m_pitchX);
    // The second test turns away the gap to the right of the target.
    if (column >= columns || dx >= side + column * m_pitchX)
        return -1;
    const double dy = point.y() - m_vSpacing;
    if (dy < 0)
        return -1;
    const int row = int(dy / m_pitchY);
    if (dy >= side + row * m_pitchY)
        return -1;
    const int index = column + columns * row;
    if (index < count)
        return index;
    // With clamp, the free places after the last colour stand for that colour, so a drag can end
    // there. Gaps still give -1.
    return clamp ? count - 1 : -1;
}

int ColourPaletteEditorWidget::cellAt(const QPoint &point, bool clamp) const
{
    return hitTest(point, 0, cellSide(), clamp);
}

int ColourPaletteEditorWidget::deleteBadgeAt(const QPoint &point) const
{
    return hitTest(point, dpiScaled(18), dpiScaled(12), false);
}

void ColourPaletteEditorWidget::refresh()
{
    if (m_hoverIndex >= colourCount()) {
        m_hoverIndex = -1;
        m_hoverOnDelete = false;
        updateCursor();
    }
    // A drag or press on a colour that went away ends here.
    if (m_dragFrom >= colourCount() || m_dragTo >= colourCount()) {
        m_dragFrom = m_dragTo = -1;
        updateCursor();
    }
    if (m_pressedIndex >= colourCount())
        m_pressedIndex = -1;
    updateGeometry();
    update();
}

void ColourPaletteEditorWidget::updateCursor()
{
    if (m_dragFrom != -1)
        setCursor(Qt::ClosedHandCursor);
    else if (m_editing && m_hoverIndex != -1 && !m_hoverOnDelete)
        setCursor(Qt::OpenHandCursor);
    else
        unsetCursor();
}

void ColourPaletteEditorWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragFrom != -1) {
        // Over a gap or outside the grid the last target stays, so the preview does not jump back.
        const int target = cellAt(event->pos(), true);
        if (target == -1 || target == m_dragTo)
            return;
        m_dragTo = target;
        update();
        return;
    }
    // The badge lies inside its cell, so it has to be asked for first.
    const int badge = m_editing ? deleteBadgeAt(event->pos()) : -1;
    if (badge != -1) {
        m_hoverIndex = badge;
        m_hoverOnDelete = true;
    } else {
        const int cell = cellAt(event->pos(), false);
        if (cell == m_hoverIndex && !m_hoverOnDelete)
            return;
        m_hoverOnDelete = false;
        m_hoverIndex = cell;
    }
    updateCursor();
    update();
}

void ColourPaletteEditorWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || m_hoverIndex == -1 || !m_palette)
        return;
    if (m_hoverOnDelete) {
        // Comes back through refresh() before it returns. If the index still exists, it now names
        // the colour that moved up.
        m_palette->removeColour(m_hoverIndex);
    } else if (m_editing) {
        m_dragFrom = m_dragTo = m_hoverIndex;
        updateCursor();
    } else {
        m_pressedIndex = m_hoverIndex;
    }
    update();
}

void ColourPaletteEditorWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (m_dragFrom != -1) {
        // Leaves the palette unchanged when the colour is let go where it was taken.
        if (m_dragTo != -1 && m_palette)
            m_palette->moveColour(m_dragFrom, m_dragTo);
        m_dragFrom = m_dragTo = -1;
        updateCursor();
        update();
    }
    if (m_pressedIndex != -1) {
        // The colour comes from the pressed cell, wherever the button is released. The press is
        // cleared before the signal, so a receiver that changes the palette meets no pending one.
        const RGBData colour = m_palette ? m_palette->colourAt(m_pressedIndex) : blankColour();
        m_pressedIndex = -1;
        update();
        Q_EMIT colourSelected(colour);
    }
}

void ColourPaletteEditorWidget::paintCell(QPainter &painter, QStyleOptionButton &option, const QRect &cell,
                                          const RGBData &colour, bool badge)
{
    option.rect = cell;
    style()->drawControl(QStyle::CE_PushButton, &option, &painter, this);
    const int inset = int(dpiScaled(4));
    const QRect inner = cell.adjusted(inset, inset, -inset, -inset);
    if (colour.a != 255)
        painter.fillRect(inner, m_checkerboard);
    const QColor painting = paintingColour(colour);
    if (painting.isValid())
        painter.fillRect(inner, painting);
    if (!badge)
        return;
    const int b = int(dpiScaled(12));
    const int t = int(dpiScaled(3));
    const QRect disc(cell.right() + 1 - b, cell.top(), b, b);
    // The pen, brush and antialiasing of the badge must not carry over to the cells painted next.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawEllipse(disc);
    painter.setPen(QPen(Qt::white, 2));
    const int l = disc.left();
    const int top = disc.top();
    // In a badge of 12 with t = 3 the cross runs from 3 to 9 both ways, which centres it.
    painter.drawLine(l + t, top + t, l + 3 * t, top + 3 * t);
    painter.drawLine(l + t, top + 3 * t, l + 3 * t, top + t);
    painter.restore();
}

void ColourPaletteEditorWidget::paintEvent(QPaintEvent *)
{
    if (!m_palette)
        return;
    QPainter painter(this);
    QStyleOptionButton option;
    option.initFrom(this);
    const int count = m_palette->count();
    const bool dragging = m_dragFrom != -1 && m_dragTo != -1;
    for (int i = 0; i < count; ++i) {
        // The dragged colour is left out here and painted last, on top of the others.
        if (i == m_dragFrom)
            continue;
        int place = i;
        // Previews the list move. Dragging 4 to 1 shows colours 1, 2 and 3 at places 2, 3 and 4;
        // dragging 1 to 4 shows 2, 3 and 4 at 1, 2 and 3.
        if (dragging && m_dragTo <= i && i < m_dragFrom)
            ++place;
        else if (dragging && m_dragFrom < i && i <= m_dragTo)
            --place;
        option.state = QStyle::State_Enabled;
        if (i == m_hoverIndex && !m_hoverOnDelete)
            option.state |= QStyle::State_MouseOver;
        if (i == m_pressedIndex) {
            option.state |= QStyle::State_Sunken;
        } else {
            option.state |= QStyle::State_Raised;
            if (m_hoverIndex == -1) {
                QToolTip::hideText();
            } else {
                const QColor hovered = paintingColour(m_palette->colourAt(m_hoverIndex));
                setToolTip(tr("rgb(%1,%2,%3)").arg(hovered.red()).arg(hovered.green()).arg(hovered.blue()));
            }
        }
        paintCell(painter, option, cellRect(place), m_palette->colourAt(i), m_editing);
    }
    if (dragging) {
        option.state = QStyle::State_Enabled | QStyle::State_MouseOver;
        const int grow = int(dpiScaled(2));
        paintCell(painter, option, cellRect(m_dragTo).adjusted(-grow, -grow, grow, grow),
                  m_palette->colourAt(m_dragFrom), false);
    }
}
