/*
 * Lays out, paints and handles input for a strip of tabs whose texts, order and current index live
 * in a separate model. Input handlers mostly change the model, whose signals come back to the
 * slots here; those refresh the cached widths, the arrows and the scroll offset, then repaint. Tab
 * space starts at the first tab, while widget space adds the left arrow's width and takes off the
 * scroll offset. One inline rename editor can be open at a time; scrolling, or a change of the
 * current tab, order or count, ends it, because its geometry is set only once.
 */
#include "gui_kit/orviktabbar.h"
#include "gui_kit/cursorposition.h"
#include "gui_kit/orviktabbarmodel.h"
#include "gui_kit/orviktabtitle.h"
#include "gui_kit/screenscaling.h"
#include "gui_kit/themeicons.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <QStyle>
#include <QStyleOption>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <qdrawutil.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Cuts the fraction off, so a sum of dp() calls can be smaller than dp() of the sum. Painting and
// hit testing must therefore add up the same terms.
int dp(double length)
{
    return int(dpiScaled(length));
}

// Width of a scroll arrow, and the gap above the tabs.
int arrowWidth()
{
    return dp(20);
}

int topGap()
{
    return dp(4);
}

// What a closable tab keeps right of its text: the close button and the room around it.
int closeRoom()
{
    return dp(7) + dp(7) + dp(12);
}

// Kept apart from -1, which means no tab throughout the class.
const int placeholderIndex = -2;

// Every tab's text stands above the band, with room around it.
int barHeight(const QFont &font)
{
    // With a line of 16 and no scaling, the larger of 32 and 16 + 8 + 10 = 34 wins, and the gap of
    // 4 makes the bar 38 high.
    const int line = QFontMetrics(font).lineSpacing();
    return topGap() + std::max(2 * line, line + dp(8) + OrvikTabBar::baselineBandHeight());
}

} // namespace

OrvikTabBar::OrvikTabBar(QWidget *parent)
    : QWidget(parent),
      m_stripPixmap(QStringLiteral("vlmr:/theme/images/orvik_tab_unselected.png")),
      m_selectedPixmap(QStringLiteral("vlmr:/theme/images/orvik_tab_selected.png")),
      m_blankPixmap(QStringLiteral("vlmr:/theme/images/orvik_tab_blank.png"))
{
    // The fixed height comes from sizeHint(); the width may grow freely because tabs that do not
    // fit are scrolled.
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
    // A Tab stop whose arrows choose the tab, as a tab bar's do.
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, moves with no button down would not arrive and the close buttons could not
    // light up under the pointer.
    setMouseTracking(true);
    m_barHeight = barHeight(font());
}

// The editor loses its event filter before it is deleted, so its focus loss on destruction cannot
// come back through eventFilter() and write a name to the model.
OrvikTabBar::~OrvikTabBar()
{
    delete detachRenameEditor();
}

// The model is watched, not owned. Setting the same one again does nothing, and null leaves an
// empty bar.
void OrvikTabBar::setModel(OrvikTabBarModel *model)
{
    if (m_model == model)
        return;
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    if (model) {
        connect(model, &OrvikTabBarModel::currentChanged, this, &OrvikTabBar::onCurrentChanged);
        connect(model, &OrvikTabBarModel::tabCountChanged, this, &OrvikTabBar::onTabCountChanged);
        connect(model, &OrvikTabBarModel::tabMoved, this, &OrvikTabBar::onTabMoved);
        connect(model, &OrvikTabBarModel::tabTextChanged, this,
                [this](int index, const QString &) { onTabTextChanged(index); });
        // The guarded pointer is already clear when this arrives: the bar empties itself.
        connect(model, &QObject::destroyed, this, &OrvikTabBar::onModelReset);
    }
    // Runs for a null model too, so widths and hover state of the previous model do not linger.
    onModelReset();
}

// The rename is cancelled, not finished: m_model already points to the new model, or is null, and
// m_renameIndex belongs to the old one.
void OrvikTabBar::onModelReset()
{
    cancelRename();
    // dragStep() blanks the pointer, so a drag cut short here has to bring it back before
    // m_dragIndex is cleared.
    if (m_dragIndex != -1)
        unsetCursor();
    m_hoverIndex = -1;
    m_closeHoverIndex = -1;
    m_dragIndex = -1;
    m_dragOffset = 0;
    m_closePressIndex = -1;
    m_closePressed = false;
    layoutTabs();
    updateGeometry();
    update();
}

OrvikTabBarModel *OrvikTabBar::model() const
{
    return m_model;
}

QSize OrvikTabBar::sizeHint() const
{
    return QSize(rightMargin() + dp(40), m_barHeight);
}

int OrvikTabBar::rightMargin() const
{
    return contentsMargins().right();
}

// Measures the tab afresh from its text; the cached result is in m_tabWidths. Without scaling, a
// text 50.3 wide counts as 51 and gives 91 on a closable tab (51 + 40) or 79 on another (51 + 28).
// Texts narrower than 40 count as 40.
int OrvikTabBar::tabWidth(int index) const
{
    if (!m_model)
        return 0;
    const QString text = index == placeholderIndex ? m_model->placeholderText : m_model->tabText(index);
    // Rounded up: a text cut short by a fraction of a pixel loses its last letter's edge.
    double width = std::ceil(std::max(QFontMetricsF(font()).horizontalAdvance(text), dpiScaled(40)));
    if (m_model->closable && index != placeholderIndex)
        width += dpiScaled(12) + dpiScaled(14) + dpiScaled(7) + dpiScaled(7);
    else
        width += 2 * dpiScaled(14);
    return int(width);
}

// Adds up the cached widths to the left: with widths 80, 60 and 90, tab 2 starts at 140. An index
// out of range gives an empty rectangle, which ensureVisible() relies on when there is no current
// tab.
QRect OrvikTabBar::tabRect(int index) const
{
    if (index == placeholderIndex)
        return QRect(0, 0, tabWidth(placeholderIndex), m_barHeight);
    if (index < 0 || index >= m_tabWidths.size())
        return QRect();
    int left = 0;
    for (int i = 0; i < index; ++i)
        left += m_tabWidths.at(i);
    return QRect(left, 0, m_tabWidths.at(index), m_barHeight);
}

QRect OrvikTabBar::tabScreenRect(int index) const
{
    const QRect r = tabRect(index);
    return r.translated((m_arrowsVisible ? arrowWidth() : 0) - m_scrollOffset, 0);
}

int OrvikTabBar::baselineBandHeight()
{
    return dp(10);
}

QRect OrvikTabBar::tabTextRect(int index) const
{
    const bool closable = m_model && m_model->closable && index != placeholderIndex;
    return tabScreenRect(index).adjusted(dp(14), topGap(), closable ? -closeRoom() : -dp(14),
                                         -baselineBandHeight());
}

int OrvikTabBar::tabAt(int x) const
{
    return tabAtPlain(m_arrowsVisible ? x - arrowWidth() : x);
}

// Takes pure tab space. With widths 80 and 60, x = 79 is tab 0, x = 80 is tab 1, and x = 140 is
// past the end and gives -1.
int OrvikTabBar::tabAtPlain(int x) const
{
    if (!m_model || m_tabWidths.isEmpty() || x < 0)
        return -1;
    int end = 0;
    for (int i = 0; i < m_tabWidths.size(); ++i) {
        end += m_tabWidths.at(i);
        if (end > x)
            return i;
    }
    return -1;
}

// Must run before anything that reads tabRect() or m_totalWidth after the number of tabs has
// changed.
void OrvikTabBar::layoutTabs()
{
    m_tabWidths.clear();
    m_totalWidth = 0;
    const int count = m_model ? m_model->count() : 0;
    for (int i = 0; i < count; ++i) {
        m_tabWidths.append(tabWidth(i));
        m_totalWidth += m_tabWidths.last();
    }
    updateArrowsVisible();
}

void OrvikTabBar::updateArrowsVisible()
{
    // A single tab never gets arrows, however wide it is. Tabs that fill the room exactly still
    // fit.
    m_arrowsVisible = m_tabWidths.size() >= 2 && width() - rightMargin() < m_totalWidth;
}

void OrvikTabBar::setCurrentIndex(int index)
{
    if (m_model)
        m_model->setCurrentIndex(index);
}

void OrvikTabBar::nextTab()
{
    if (!m_model)
        return;
    // Finishing comes first because a change of the current tab cancels an open rename and would
    // lose the typed name. Writing the name can set off other code, so the guarded model is tested
    // again.
    finishRename();
    if (m_model && m_model->currentIndex() + 1 < m_model->count())
        m_model->setCurrentIndex(m_model->currentIndex() + 1);
}

void OrvikTabBar::previousTab()
{
    if (!m_model)
        return;
    finishRename();
    if (m_model && m_model->currentIndex() >= 1)
        m_model->setCurrentIndex(m_model->currentIndex() - 1);
}

// Keys it does not use go to the base class, which leaves them to the parent. Arrows with a
// modifier, or during a rename, count as unused.
void OrvikTabBar::keyPressEvent(QKeyEvent *event)
{
    const int step = event->key() == Qt::Key_Left ? -1 : event->key() == Qt::Key_Right ? 1 : 0;
    if (!m_model || step == 0 || event->modifiers() != Qt::NoModifier || isRenaming()) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Over the tabs that cannot be chosen now.
    for (int index = m_model->currentIndex() + step; index >= 0 && index < m_model->count(); index += step) {
        if (m_model->isTabEnabled(index)) {
            m_model->setCurrentIndex(index);
            ensureVisible(index);
            break;
        }
    }
}

void OrvikTabBar::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // The focus frame is painted only while the bar has the focus, so gaining or losing it needs a
    // repaint.
    update();
}

void OrvikTabBar::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

void OrvikTabBar::closeAll()
{
    if (m_model)
        m_model->removeAllTabs();
}

// Works on the tab last under the pointer, which contextMenuEvent() sets just before it opens the
// menu. With no such tab it does nothing.
void OrvikTabBar::closeOthers()
{
    if (m_model && m_hoverIndex != -1)
        m_model->removeOtherTabs(m_hoverIndex);
}

void OrvikTabBar::onCurrentChanged()
{
    cancelRename();
    // Here -1 stands for the current tab.
    ensureVisible(-1);
    update();
}

void OrvikTabBar::onTabCountChanged()
{
    cancelRename();
    // The widths come before the scrolling, since ensureVisible() reads both the tab rectangles
    // and the total width.
    layoutTabs();
    ensureVisible(-1);
    updateGeometry();
    update();
}

// Only the order changes, so the cached width is moved along and the total and the arrows stay as
// they are. dragStep() reads tabRect() straight after moveTab() and needs this done by then.
void OrvikTabBar::onTabMoved(int from, int to)
{
    cancelRename();
    if (from >= 0 && from < m_tabWidths.size() && to >= 0 && to < m_tabWidths.size())
        m_tabWidths.move(from, to);
    update();
}

void OrvikTabBar::onTabTextChanged(int index)
{
    if (index < 0 || index >= m_tabWidths.size())
        return;
    const int width = tabWidth(index);
    if (width != m_tabWidths.at(index)) {
        // The total is corrected by the difference: a tab going from 80 to 95 turns a total of 300
        // into 315, without measuring the other tabs.
        m_totalWidth += width - m_tabWidths.at(index);
        m_tabWidths[index] = width;
        updateArrowsVisible();
        updateGeometry();
    }
    update();
}

void OrvikTabBar::resizeEvent(QResizeEvent *event)
{
    // The editor's geometry was set for the old width and would no longer lie over its tab.
    if (event->size().width() != event->oldSize().width())
        finishRename();
    // ensureVisible() takes the arrows into account, so their state is settled first.
    updateArrowsVisible();
    ensureVisible(-1);
    QWidget::resizeEvent(event);
}

// Paints in layers: the background, the tabs other than the current one, the band over their feet,
// the right margin and the arrows. The current tab comes last, so the band does not cut it off.
void OrvikTabBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::AlternateBase));
    if (!m_model)
        return;
    const int A = arrowWidth();
    const int P = topGap();
    const int side = dp(14);
    const int count = m_model->count();
    const int inner = width() - rightMargin();
    if (count >= 2)
        qDrawBorderPixmap(&painter, QRect(0, 0, std::min(inner, m_totalWidth), m_barHeight),
                          QMargins(side, side, side, 0), m_stripPixmap);

    // With arrows showing, tabs scrolled partly out must not paint over them.
    const QRect clip = m_arrowsVisible ? QRect(A, P, inner - 2 * A, m_barHeight - P)
                                       : QRect(0, P, width(), m_barHeight - P);
    painter.setClipRect(clip);
    const int current = m_model->currentIndex();
    for (int i = 0; i < count; ++i) {
        if (i != current)
            drawTab(painter, i);
    }

    const QMargins baseline(0, 0, 0, baselineBandHeight());
    qDrawBorderPixmap(&painter, rect(), baseline, m_blankPixmap);
    painter.setClipping(false);
    if (rightMargin() != 0) {
        const QRect strip(inner, 0, rightMargin(), height());
        painter.fillRect(strip, palette().color(QPalette::AlternateBase));
        qDrawBorderPixmap(&painter, strip, baseline, m_blankPixmap);
    }

    if (m_arrowsVisible) {
        const auto arrow = [&](QStyle::PrimitiveElement element, bool possible, const QRect &r) {
            QStyleOption option;
            option.initFrom(this);
            // An arrow that cannot scroll further is drawn in the bar's own fill colour instead of
            // the link colour.
            option.palette.setColor(QPalette::WindowText, palette().color(possible ? QPalette::Link
                                                                                   : QPalette::AlternateBase));
            option.rect = r;
            style()->drawPrimitive(element, &option, &painter, this);
        };
        arrow(QStyle::PE_IndicatorArrowLeft, m_scrollOffset >= 1, QRect(dp(5), P, int(A - dpiScaled(5)), height() - P));
        // The limit is the one scrollBy() stops at: a total of 500 in an inner width of 300 with
        // arrows of 20 allows offsets up to 240.
        arrow(QStyle::PE_IndicatorArrowRight, m_scrollOffset < 2 * A + m_totalWidth - inner,
              QRect(width() - A, P, int(A - dpiScaled(5)), height() - P));
        QPen pen(palette().color(QPalette::Mid), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
        painter.setPen(pen);
        const int left = int(A - dpiScaled(1));
        painter.drawLine(left, P, left, height());
        painter.drawLine(inner - A, P, inner - A, height());
    }

    if (current >= 0) {
        // Clipping was switched off for the band and the arrows; it returns here to keep the
        // current tab, too, out of the arrows.
        if (count > 1)
            painter.setClipRect(clip);
        drawTab(painter, current);
        if (hasFocus()) {
            QStyleOptionFocusRect focus;
            focus.initFrom(this);
            focus.rect = tabTextRect(current).adjusted(-dp(4), 0, dp(4), 0);
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
        }
    } else if (count == 0 && !m_model->placeholderText.isEmpty()) {
        drawTab(painter, placeholderIndex);
    }
}

// Needs a model. A tab being dragged is shifted by m_dragOffset in both its shape and its text,
// while its place in the layout stays the same until dragStep() moves it.
void OrvikTabBar::drawTab(QPainter &painter, int index)
{
    const QPalette pal = palette();
    const int P = topGap();
    const int side = dp(14);
    const bool real = index != placeholderIndex;
    const int current = m_model->currentIndex();
    QRect r = tabScreenRect(index);
    if (index == m_dragIndex)
        r.translate(m_dragOffset, 0);

    if (index == current || !real) {
        // The current tab and the placeholder get the selected picture. Other tabs get only a
        // dividing line on their left, left out for the first tab and for the one right of the
        // current tab, whose picture already ends there.
        qDrawBorderPixmap(&painter, r, QMargins(side, side, side, 0), m_selectedPixmap);
    } else if (index != 0 && index != current + 1) {
        painter.setPen(QPen(pal.color(QPalette::Mid), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        painter.drawLine(r.left(), P + P, r.left(), height() - dp(5));
    }

    // The placeholder has no entry in the model, so only the bar's own state can grey it.
    const bool enabled = isEnabled() && (!real || m_model->isTabEnabled(index));
    painter.setPen(pal.color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    const bool closable = m_model->closable && real;
    const QString text = real ? m_model->tabText(index) : m_model->placeholderText;
    QRect textRect = tabTextRect(index);
    if (index == m_dragIndex)
        textRect.translate(m_dragOffset, 0);
    painter.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, text);

    if (closable) {
        const bool hovered = index == m_closeHoverIndex;
        const QPixmap pixmap = closeTabIcon().pixmap(dp(12), hovered ? QIcon::Active : QIcon::Normal,
                                                     hovered && m_closePressed ? QIcon::On : QIcon::Off);
        painter.drawPixmap(r.right() - dp(7) - dp(12), P + dp(7), pixmap);
    }
}

// Uses the same offsets as the drawing in drawTab(). Without scaling, a tab whose right edge is at
// x = 99 has its button at x 80 to 92 and y 11 to 22.
bool OrvikTabBar::onCloseButton(int index, const QPoint &pos) const
{
    if (!m_model || !m_model->closable || index < 0)
        return false;
    const QRect r = tabScreenRect(index);
    const int top = topGap() + dp(7);
    return pos.y() >= top && pos.y() < top + dp(12) && pos.x() >= r.right() - dp(12) - dp(7)
           && pos.x() <= r.right() - dp(7);
}

void OrvikTabBar::updateHover(const QPoint &pos)
{
    const int A = arrowWidth();
    m_hoverArrow = -1;
    if (m_arrowsVisible) {
        if (pos.x() < A)
            m_hoverArrow = 0;
        else if (pos.x() >= width() - rightMargin() - A)
            m_hoverArrow = 1;
    }
    // The arrows go first, so a tab lying hidden beneath one is not hovered. tabAt() takes off the
    // arrow width itself, so only the scroll offset is added.
    m_hoverIndex = m_hoverArrow == -1 ? tabAt(pos.x() + m_scrollOffset) : -1;
    if (m_model && m_model->closable)
        m_closeHoverIndex = onCloseButton(m_hoverIndex, pos) ? m_hoverIndex : -1;
    else
        m_closeHoverIndex = -1;
}

void OrvikTabBar::mousePressEvent(QMouseEvent *event)
{
    // A second button pressed while another is held is ignored, so m_pressedButton keeps the one
    // that began the action.
    if (event->buttons() != event->button())
        return;
    m_pressedButton = event->button();
    if (event->button() != Qt::LeftButton || !m_model)
        return;
    // Comes before the hit test because the new name can change the tab widths. If the model
    // disappears meanwhile, updateHover() finds no tab and the branches below do not touch it.
    finishRename();
    updateHover(event->pos());
    if (m_hoverArrow == 0) {
        scrollLeft();
    } else if (m_hoverArrow == 1) {
        scrollRight();
    } else if (m_closeHoverIndex != -1) {
        m_closePressIndex = m_closeHoverIndex;
        m_closePressed = true;
        update();
    } else if (m_hoverIndex != -1) {
        m_model->setCurrentIndex(m_hoverIndex);
        // The starting point for the drag distance, and the spot where the pointer reappears after
        // a drag.
        m_pressX = event->pos().x();
        m_pressY = event->pos().y();
    }
}

void OrvikTabBar::mouseMoveEvent(QMouseEvent *event)
{
    // m_hoverIndex is not refreshed by moves with the left button down, since dragStep() needs the
    // tab that was pressed.
    if (event->buttons() == Qt::LeftButton) {
        dragStep(event->pos());
    } else if (event->buttons() == Qt::NoButton) {
        const int before = m_closeHoverIndex;
        updateHover(event->pos());
        if (before != m_closeHoverIndex)
            update();
    }
}

void OrvikTabBar::dragStep(const QPoint &pos)
{
    // A press that began on a close button never becomes a drag; leaving the button only lifts its
    // pressed look, and coming back restores it.
    if (m_closePressIndex != -1) {
        m_closePressed = onCloseButton(m_closePressIndex, pos);
        update();
        return;
    }
    if (!m_model || m_renameEditor || m_hoverIndex == -1)
        return;
    const int x = pos.x();
    const int count = m_model->count();
    if (m_dragIndex == -1) {
        if (!m_model->movable || count <= 1 || std::abs(m_pressX - x) < QApplication::startDragDistance())
            return;
        m_dragIndex = m_hoverIndex;
        setCursor(Qt::BlankCursor);
    }
    // Keeps the dragged tab inside the strip. With a total of 300, a tab at 200 to 259 moved by 50
    // would end at 309, so the offset falls by 10 to 40 and the tab ends at 299.
    m_dragOffset = x - m_pressX;
    if (m_dragIndex == 0)
        m_dragOffset = std::max(m_dragOffset, 0);
    if (m_dragIndex == count - 1)
        m_dragOffset = std::min(m_dragOffset, 0);
    QRect moved = tabRect(m_dragIndex).translated(m_dragOffset, 0);
    if (moved.left() < 0)
        m_dragOffset -= moved.left();
    else if (moved.right() >= m_totalWidth)
        m_dragOffset -= moved.right() - m_totalWidth + 1;
    moved = tabRect(m_dragIndex).translated(m_dragOffset, 0);

    // The tabs change places once the leading edge passes the middle of the tab it lies over. With
    // two tabs of 100, dragging tab 0 by 60 puts its right edge at 159, beyond the middle at 149.
    int target = -1;
    if (m_dragOffset > 0) {
        const int t = tabAtPlain(moved.right());
        if (t != -1 && t != m_dragIndex && tabRect(t).center().x() < moved.right())
            target = t;
    } else if (m_dragOffset < 0) {
        const int t = tabAtPlain(moved.left());
        if (t != -1 && t != m_dragIndex && moved.left() < tabRect(t).center().x())
            target = t;
    }
    if (target != -1) {
        const int oldX = tabRect(m_dragIndex).x();
        m_model->moveTab(m_dragIndex, target);
        if (m_model) {
            m_dragIndex = target;
            // The press point travels with the tab to its new slot, so nothing jumps: in that
            // example it moves by 100, the offset goes from 60 to -40, and the tab is still drawn
            // at 60.
            m_pressX += tabRect(target).x() - oldX;
            m_dragOffset = x - m_pressX;
        }
    }
    update();
}

// Only the button recorded at the press ends the action. The middle button closes the tab under
// the pointer; the left one closes a tab only if it is released on the same close button it went
// down on.
void OrvikTabBar::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != m_pressedButton)
        return;
    m_pressedButton = Qt::NoButton;
    updateHover(event->pos());
    if (event->button() == Qt::MiddleButton) {
        if (m_model && m_model->closable && m_hoverIndex != -1)
            m_model->removeTab(m_hoverIndex);
    } else if (m_closePressIndex != -1) {
        if (m_model && onCloseButton(m_closePressIndex, event->pos()))
            m_model->removeTab(m_closePressIndex);
    } else if (m_dragIndex != -1) {
        update();
        // The tab drops into its slot, so the pointer, blank during the drag, is put back on the
        // spot where the tab was grabbed.
        CursorPosition::instance()->setPos(mapToGlobal(QPoint(m_pressX, m_pressY)));
        unsetCursor();
    }
    m_dragIndex = -1;
    m_dragOffset = 0;
    m_closePressed = false;
    m_closePressIndex = -1;
    // Uses the present pointer position, not the event's: the pointer may just have been moved,
    // and a removed tab may have changed what lies under it.
    updateHover(mapFromGlobal(CursorPosition::instance()->pos()));
}

void OrvikTabBar::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        mouseReleaseEvent(event);
        return;
    }
    updateHover(event->pos());
    // The second of two quick clicks arrives as a double click, not a press, so the arrows scroll
    // here as well. On a close button nothing happens, which keeps it from starting a rename.
    if (m_hoverArrow == 1)
        scrollRight();
    else if (m_hoverArrow == 0)
        scrollLeft();
    else if (m_closeHoverIndex == -1 && m_hoverIndex != -1)
        startRename(m_hoverIndex);
}

void OrvikTabBar::wheelEvent(QWheelEvent *event)
{
    if (!m_arrowsVisible)
        return;
    // One wheel notch is 120. Without scaling each notch moves the tabs by 30, and a positive
    // delta scrolls towards the first tab.
    const int steps = event->angleDelta().y() / 120;
    scrollBy(-int((dp(40) - dpiScaled(10)) * steps));
    // The tabs have moved under a pointer that stayed where it was.
    updateHover(event->position().toPoint());
}

void OrvikTabBar::setScrollOffset(int offset)
{
    if (offset == m_scrollOffset)
        return;
    // The editor does not move with the tabs, so it has to close before they shift.
    finishRename();
    if (m_dragIndex != -1) {
        // Keep the dragged tab under the hidden pointer.
        const int delta = offset - m_scrollOffset;
        // Scrolling by 30 moves the tab, the press point and the pointer 30 to the left together,
        // so the drag offset stays the same.
        m_pressX -= delta;
        CursorPosition *cursor = CursorPosition::instance();
        cursor->setPos(cursor->pos() - QPoint(delta, 0));
    }
    m_scrollOffset = offset;
    update();
}

void OrvikTabBar::scrollBy(int delta)
{
    // The offset stays between 0 and the point where the last tab ends at the right arrow. The
    // upper limit is positive only when the tabs do not fit, which holds for wheelEvent(), as it
    // returns early without arrows.
    const int next = m_scrollOffset + delta;
    setScrollOffset(next < 0 ? 0
                             : std::min(next, m_totalWidth + 2 * arrowWidth() + rightMargin() - width()));
}

void OrvikTabBar::scrollLeft()
{
    // Looks up the tab at the last pixel hidden to the left. At offset 0 that is x = -1 in tab
    // space, so nothing is found and nothing scrolls.
    const int index = tabAt(arrowWidth() + m_scrollOffset - 1);
    if (index >= 0)
        ensureVisible(index);
}

void OrvikTabBar::scrollRight()
{
    // With no right margin this is the first pixel under the right arrow: a width of 300, arrows
    // of 20 and offset 0 give x = 260 in tab space.
    const int index = tabAt(m_scrollOffset + width() - arrowWidth());
    if (index != -1)
        ensureVisible(index);
}

// Scrolls no further than needed to show the tab, with -1 for the current one. When all tabs fit,
// the offset goes back to 0.
void OrvikTabBar::ensureVisible(int index)
{
    if (!m_model)
        return;
    const int inner = width() - rightMargin();
    if (inner >= m_totalWidth) {
        setScrollOffset(0);
        return;
    }
    const int A = m_arrowsVisible ? arrowWidth() : 0;
    QRect r = tabRect(index == -1 ? m_model->currentIndex() : index);
    if (r.isEmpty())
        return;
    r.translate(A, 0);
    const int room = inner - 2 * arrowWidth();
    const int visibleRight = width() - A;
    if (r.width() <= room) {
        // With a width of 300, no margin and arrows of 20, a tab at 200 to 279 becomes 220 to 299
        // beside the arrow. Its right edge passes 280, so the offset becomes 20 and the tab ends
        // just before the right arrow.
        if (r.right() - m_scrollOffset > visibleRight) {
            setScrollOffset(r.right() + 1 - visibleRight);
            return;
        }
        if (r.left() - m_scrollOffset >= A) {
            // The tab is already in view, but after a removal or a resize the strip may be
            // scrolled past its end. With a total of 400 and room for 260, an offset of 240 is
            // pulled back to 140.
            if (m_totalWidth < room + m_scrollOffset)
                setScrollOffset(m_totalWidth - room);
            return;
        }
    }
    // Reached when the tab is cut off on the left or is wider than the room; its left edge then
    // goes to the end of the left arrow.
    setScrollOffset(r.left() - A);
}

void OrvikTabBar::startRename(int index)
{
    // Ends a rename already open on another tab before the checks, as writing that name may change
    // the model.
    finishRename();
    if (!m_model || !m_model->renamable || index < 0 || index >= m_model->count() || !m_model->canRenameTab(index))
        return;
    m_renameIndex = index;
    m_renameEditor = new QLineEdit(this);
    m_renameEditor->setFrame(false);
    m_renameEditor->installEventFilter(this);
    bool placeholder = false;
    const QString text = m_model->tabText(index, &placeholder);
    // A placeholder text is shown only as a hint, so it is not taken for a name the user typed.
    if (placeholder) {
        m_renameEditor->setPlaceholderText(text);
    } else {
        m_renameEditor->setText(text);
        m_renameEditor->selectAll();
    }
    const QRect r = tabScreenRect(index);
    m_renameEditor->setGeometry(m_model->closable ? r.adjusted(dp(14) - 1, topGap(), -closeRoom(), 0)
                                                  : r.adjusted(dp(14) - 1, topGap(), 1 - dp(14), 0));
    // While the editor is open, focus given to the bar goes to it. detachRenameEditor() undoes
    // this.
    setFocusProxy(m_renameEditor);
    m_renameEditor->setFocus(Qt::OtherFocusReason);
    m_renameEditor->show();
}

// Takes the editor out of the bar before anything can react, so a rename ends only once.
QLineEdit *OrvikTabBar::detachRenameEditor()
{
    QLineEdit *editor = m_renameEditor;
    if (!editor)
        return nullptr;
    // Clearing the members and the filter before the caller hides the editor matters: hiding it
    // sends a focus loss that would otherwise finish the rename again. The caller must dispose of
    // the returned editor.
    m_renameEditor = nullptr;
    m_renameIndex = -1;
    editor->removeEventFilter(this);
    if (focusProxy() == editor)
        setFocusProxy(nullptr);
    return editor;
}

void OrvikTabBar::finishRename()
{
    // Read first, because detaching resets the index to -1.
    const int index = m_renameIndex;
    QLineEdit *editor = detachRenameEditor();
    if (!editor)
        return;
    const QString text = editor->text();
    editor->hide();
    // Deleted later because this can run inside the editor's own key or focus event, which still
    // needs the object.
    editor->deleteLater();
    // Comes last: the model's signals may return to this bar, which by now has no open rename.
    if (m_model)
        m_model->setTabText(index, text);
}

void OrvikTabBar::cancelRename()
{
    if (QLineEdit *editor = detachRenameEditor()) {
        editor->hide();
        editor->deleteLater();
    }
}

bool OrvikTabBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_renameEditor) {
        // A window-wide Escape or Return shortcut of the page would otherwise take the editor's keys.
        if (event->type() == QEvent::ShortcutOverride) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
                event->accept();
                return true;
            }
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                finishRename();
                return true;
            }
            if (key == Qt::Key_Escape) {
                cancelRename();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut
                   && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason) {
            finishRename();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void OrvikTabBar::contextMenuEvent(QContextMenuEvent *event)
{
    if (!m_model || !m_model->closable)
        return;
    // Fixes the tab that closeOthers() will keep. Away from the tabs only Close All is offered.
    updateHover(event->pos());
    QMenu menu;
    if (m_hoverIndex != -1)
        menu.addAction(tr("Close Other Tabs"), this, &OrvikTabBar::closeOthers);
    menu.addAction(tr("Close All"), this, &OrvikTabBar::closeAll);
    // Blocks until the menu closes, so the menu can live on the stack.
    menu.exec(event->globalPos());
}

// The layout makes both the title and the given widget children of the page, which then deletes
// them. The page belongs to parent, or to the caller if parent is null.
QWidget *OrvikTabBar::createTabPage(QWidget *widget, const QString &title, QWidget *parent, OrvikTabTitle **titleOut)
{
    auto *page = new QWidget(parent);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *titleWidget = new OrvikTabTitle(title, page);
    layout->addWidget(titleWidget);
    layout->addWidget(widget);
    if (titleOut)
        *titleOut = titleWidget;
    return page;
}
