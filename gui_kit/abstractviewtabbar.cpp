/*
 * Lays out and paints a column of tabs and turns mouse, shortcut and timer events into signals for
 * the owner. Tab records are filled once, numbered by visible row and measured; hit testing,
 * painting and button placement then share those rows and m_rowHeight. Moves without a pressed
 * button set m_hoverIndex, which drives two single-shot timers that show and hide the pop-out
 * button. A press on a hovered tab only prepares the choice, and the release makes it through
 * setCurrentIndex, unless a drag past the right edge has asked for a pop-out first.
 */
#include "gui_kit/abstractviewtabbar.h"

#include "gui_kit/accessibleitemcontainer.h"
#include "gui_kit/screenscaling.h"
#include "gui_kit/viewtabbarpopupbutton.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <qdrawutil.h>

#include <algorithm>

namespace {

// The column keeps plain-pixel margins: 12 above the first tab, 18 each side of icon and caption,
// and 24 in all beside and below the tabs. The leftmost 12 pixels hit no tab.
constexpr int TopMargin = 12;
constexpr int DeadLeftMargin = 12;
constexpr int Padding = 24;
constexpr int SideMargin = 18;
constexpr int RestMs = 500;
// Long enough for the pointer to cross from a tab to the pop-out button, whose Enter event stops
// the hide timer.
constexpr int HideDelayMs = 300;

int iconSize()
{
    return int(dpiScaled(32));
}

} // namespace

AbstractViewTabBar::AbstractViewTabBar(int count, QWidget *parent)
    : QWidget(parent),
      m_tabs(std::max(count, 0)),
      m_showTimer(new QTimer(this)),
      m_hideTimer(new QTimer(this)),
      m_unselectedPixmap(QStringLiteral("vlmr:/theme/images/orvik_header_tab_unselected.png")),
      m_selectedPixmap(QStringLiteral("vlmr:/theme/images/orvik_header_tab_selected.png")),
      m_blankPixmap(QStringLiteral("vlmr:/theme/images/orvik_header_tab_blank.png"))
{
    QFont small = font();
    small.setPointSizeF(6.75);
    setFont(small);
    // Without tracking, moves would arrive only while a button is held, and mouseMoveEvent sets
    // the hover only while none is.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::MinimumExpanding);
    m_showTimer->setObjectName(QStringLiteral("showTimer"));
    m_showTimer->setSingleShot(true);
    m_showTimer->setInterval(RestMs);
    connect(m_showTimer, &QTimer::timeout, this, &AbstractViewTabBar::showPopup);
    m_hideTimer->setObjectName(QStringLiteral("hideTimer"));
    m_hideTimer->setSingleShot(true);
    m_hideTimer->setInterval(HideDelayMs);
    connect(m_hideTimer, &QTimer::timeout, this, [this] {
        m_popupIndex = -1;
        if (m_popupButton)
            popupButton()->hide();
    });
}

// The button belongs to the parent widget but is of no use without the bar.
AbstractViewTabBar::~AbstractViewTabBar()
{
    // The pointer reads null if the parent widget has destroyed the button first.
    if (m_popupButton) {
        m_popupButton->removeEventFilter(this);
        delete m_popupButton.data();
    }
}

AbstractViewTabBar::Tab *AbstractViewTabBar::tab(int index)
{
    return index >= 0 && index < m_tabs.size() ? &m_tabs[index] : nullptr;
}

// The cast holds because showPopup is the one place that fills m_popupButton, with a
// ViewTabBarPopupButton; before that the result is null.
ViewTabBarPopupButton *AbstractViewTabBar::popupButton() const
{
    return static_cast<ViewTabBarPopupButton *>(m_popupButton.data());
}

const AbstractViewTabBar::Tab *AbstractViewTabBar::tab(int index) const
{
    return index >= 0 && index < m_tabs.size() ? &m_tabs[index] : nullptr;
}

// The records come first, since the shortcuts, the rows and the column width are all read from
// them. Old shortcut connections are dropped before new ones are made, so a repeated call would
// not choose a tab twice for one key press.
void AbstractViewTabBar::finishTabs()
{
    initTabs();
    for (const QMetaObject::Connection &connection : qAsConst(m_shortcutConnections))
        disconnect(connection);
    m_shortcutConnections.clear();
    for (int i = 0; i < m_tabs.size(); ++i) {
        if (QShortcut *shortcut = m_tabs[i].shortcut)
            m_shortcutConnections << connect(shortcut, &QShortcut::activated, this, [this, i] { setCurrentIndex(i); });
    }
    numberRows();
    updateMetrics();
}

// Gives visible tabs consecutive rows in index order. With tabs 0 and 2 visible and tab 1 hidden,
// the rows are 0, -1 and 1, and m_visibleCount ends at 2.
void AbstractViewTabBar::numberRows()
{
    m_visibleCount = 0;
    for (Tab &tab : m_tabs)
        tab.row = tab.visible ? m_visibleCount++ : -1;
}

void AbstractViewTabBar::updateMetrics()
{
    const QFontMetricsF metrics(font());
    const int I = iconSize();
    m_textHeight = int(metrics.lineSpacing());
    // A 32-pixel icon and a 14-pixel text line give rows of 32 + 14 + 12 = 58 pixels; three tabs
    // then ask for 58 * 3 + 24 = 198 pixels of height.
    m_rowHeight = I + m_textHeight + TopMargin;
    m_columnWidth = I;
    for (const Tab &tab : qAsConst(m_tabs))
        m_columnWidth = std::max(m_columnWidth, int(metrics.horizontalAdvance(tab.text)));
    // Hidden tabs count, so that the column keeps its height when views come and go.
    m_sizeHint = QSize(m_columnWidth + Padding, m_rowHeight * m_tabs.size() + Padding);
    setFixedWidth(m_columnWidth + Padding);
    updateGeometry();
}

QSize AbstractViewTabBar::sizeHint() const
{
    return m_sizeHint;
}

QSize AbstractViewTabBar::minimumSizeHint() const
{
    return m_sizeHint;
}

// Mouse, shortcuts and owner all choose a tab through here. An index of -1 finds no tab and is
// ignored, which the mouse release relies on to cancel a choice.
void AbstractViewTabBar::setCurrentIndex(int index)
{
    const Tab *chosen = tab(index);
    if (!chosen || index == m_currentIndex || !chosen->visible)
        return;
    // The current tab stays as it is; the owner is only asked to bring the other view up.
    if (!chosen->available) {
        Q_EMIT activateRequested(index);
        return;
    }
    const int before = m_currentIndex;
    m_currentIndex = index;
    update();
    // A reader knows tabs by their place among the visible ones.
    QAccessible::State selected;
    selected.selected = true;
    // The former tab may have been hidden since it was chosen, and then it has no row to announce.
    if (const Tab *left = tab(before); left && left->row != -1)
        AccessibleItemContainer::announceItemState(this, left->row, selected);
    AccessibleItemContainer::announceItemState(this, chosen->row, selected);
    // Sent last, so that a receiver already sees the new index in currentIndex().
    Q_EMIT activated(index);
}

void AbstractViewTabBar::setTabAvailable(int index, bool available)
{
    Tab *changed = tab(index);
    if (!changed || changed->available == available)
        return;
    changed->available = available;
    update();
}

void AbstractViewTabBar::setTabsAvailable(unsigned mask, bool available)
{
    // The mask has a bit for the first 32 tabs; later ones keep their availability.
    for (int i = 0; i < m_tabs.size() && i < 32; ++i) {
        if (mask & (1u << i))
            m_tabs[i].available = available;
    }
    update();
}

void AbstractViewTabBar::setVisibleTabs(unsigned mask)
{
    bool changed = false;
    for (int i = 0; i < m_tabs.size(); ++i) {
        // The bound is tested before the shift, because shifting a 32-bit value by 32 or more is
        // undefined. Tabs from 32 on become hidden.
        const bool visible = i < 32 && (mask & (1u << i));
        changed = changed || m_tabs[i].visible != visible;
        m_tabs[i].visible = visible;
    }
    if (!changed)
        return;
    numberRows();
    // The rows have moved under the pointer, so the old hover no longer holds. Clearing it may
    // start the hide timer, which hidePopup then stops as it hides the button at once.
    setHoverIndex(-1);
    hidePopup();
    update();
}

void AbstractViewTabBar::setPopOutEnabled(bool enabled)
{
    if (enabled == m_popOutEnabled)
        return;
    m_popOutEnabled = enabled;
    if (!enabled) {
        // The timers are stopped here because hidePopup returns early when no button is shown, and
        // a pending rest would still bring one up.
        m_showTimer->stop();
        m_hideTimer->stop();
        hidePopup();
    }
}

int AbstractViewTabBar::tabAt(const QPoint &pos) const
{
    if (pos.x() < DeadLeftMargin || m_rowHeight <= 0)
        return -1;
    // Integer division toward zero: the top margin belongs to the first row.
    const int row = (pos.y() - TopMargin) / m_rowHeight;
    for (int i = 0; i < m_tabs.size(); ++i) {
        if (m_tabs[i].row == row)
            return i;
    }
    return -1;
}

QRect AbstractViewTabBar::tabRect(int index) const
{
    const Tab *shown = tab(index);
    if (!shown || shown->row == -1)
        return QRect();
    return QRect(DeadLeftMargin, TopMargin + shown->row * m_rowHeight, width() - DeadLeftMargin, m_rowHeight);
}

void AbstractViewTabBar::requestPopOut(int index)
{
    const Tab *chosen = tab(index);
    if (m_popOutEnabled && chosen && chosen->visible && chosen->available && index != m_currentIndex)
        Q_EMIT popOutRequested(index);
}

// Moves the hover and steers the pop-out button. With no button shown, a new tab starts the rest
// timer; with one shown, the button jumps to the new tab without another wait. An unavailable tab
// counts as no hover, and the current tab is hovered but gets no button.
void AbstractViewTabBar::setHoverIndex(int index)
{
    const Tab *hovered = tab(index);
    if (!hovered || !hovered->available)
        index = -1;
    if (index == m_hoverIndex)
        return;
    m_hoverIndex = index;
    if (m_popOutEnabled) {
        if (index == -1 || index == m_currentIndex) {
            m_showTimer->stop();
            // A countdown already running is left alone, so further hover changes do not prolong
            // it.
            if (m_popupIndex != -1 && !m_hideTimer->isActive())
                m_hideTimer->start();
        } else {
            m_hideTimer->stop();
            if (m_popupIndex == -1) {
                m_showTimer->start();
            } else {
                m_popupIndex = index;
                placePopup(index);
            }
        }
    }
    update();
}

void AbstractViewTabBar::showPopup()
{
    m_showTimer->stop();
    QWidget *parent = parentWidget();
    // The pointer may have left the tabs, and without a parent there is no widget to place the
    // button in.
    if (!parent || m_hoverIndex == -1)
        return;
    if (!m_popupButton) {
        auto *button = new ViewTabBarPopupButton(parent);
        button->setFocusProxy(this);
        // As tall as a row and as wide as a row without its caption: 58 - 14 = 44 pixels in the
        // example of updateMetrics.
        button->setFixedSize(m_rowHeight - m_textHeight, m_rowHeight);
        button->installEventFilter(this);
        connect(button, &QPushButton::clicked, this, &AbstractViewTabBar::popOut);
        m_popupButton = button;
    }
    m_popupIndex = m_hoverIndex;
    placePopup(m_popupIndex);
    popupButton()->show();
    popupButton()->raise();
}

// Hides the button at once, without the delay of the hide timer.
void AbstractViewTabBar::hidePopup()
{
    if (m_popupIndex == -1)
        return;
    m_popupIndex = -1;
    m_hideTimer->stop();
    if (m_popupButton)
        popupButton()->hide();
}

void AbstractViewTabBar::placePopup(int index)
{
    const Tab *shown = tab(index);
    if (!m_popupButton || !shown)
        return;
    // The button is a sibling of the bar, so its place is given in the parent's coordinates:
    // against the bar's right edge and level with the tab's top. Row 1 of 58-pixel rows starts at
    // 58 + 12 = 70.
    m_popupButton->move(mapToParent(QPoint(width(), shown->row * m_rowHeight + TopMargin)));
    m_popupButton->setToolTip(tr("Open %1 in a new window").arg(shown->text));
}

// The owner may close this window in answer, so the bar is settled before it asks.
void AbstractViewTabBar::popOut()
{
    const int index = m_popupIndex;
    m_popupIndex = -1;
    if (m_popupButton)
        popupButton()->hide();
    if (index != -1)
        Q_EMIT popOutRequested(index);
}

// Keeps the pop-out button up while the pointer is on it. Leaving the bar for the button clears
// the hover and starts the hide timer; Enter stops it again, and Leave restarts it. The events are
// only watched, so the button still handles them itself.
bool AbstractViewTabBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_popupButton) {
        if (event->type() == QEvent::Enter)
            m_hideTimer->stop();
        else if (event->type() == QEvent::Leave && !m_hideTimer->isActive())
            m_hideTimer->start();
    }
    return QWidget::eventFilter(watched, event);
}

void AbstractViewTabBar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    if (m_hoverIndex != -1) {
        // The choice waits for the release: the press may become a drag out of the column.
        if (m_popOutEnabled && m_hoverIndex != m_currentIndex)
            m_dragIndex = m_hoverIndex;
        // A rest counted from before the press must not bring the button up in the middle of a
        // click or drag.
        m_showTimer->stop();
        hidePopup();
        return;
    }
    // Without a hover, as over an unavailable tab, the press acts at once. The release then finds
    // neither hover nor drag and does nothing more.
    setCurrentIndex(tabAt(event->pos()));
}

void AbstractViewTabBar::mouseMoveEvent(QMouseEvent *event)
{
    // The hover follows the pointer only while no button is held, so during a press it stays on
    // the tab where the press began.
    if (event->buttons() == Qt::NoButton) {
        setHoverIndex(tabAt(event->pos()));
        return;
    }
    if ((event->buttons() & Qt::LeftButton) && m_dragIndex != -1 && event->pos().x() >= width()) {
        const int index = m_dragIndex;
        // Cleared before asking, so that further moves of the same drag do not ask again.
        m_dragIndex = -1;
        // The pointer has left the column: the release must not choose the tab as well.
        setHoverIndex(-1);
        Q_EMIT popOutRequested(index);
    }
}

void AbstractViewTabBar::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    int chosen = m_hoverIndex;
    if (m_dragIndex != -1) {
        // A press that could have become a drag counts only if it ends on its own tab: pressed on
        // tab 1 and released over tab 2, it gives -1 and chooses nothing.
        chosen = tabAt(event->pos()) == m_dragIndex ? m_dragIndex : -1;
        m_dragIndex = -1;
    }
    setCurrentIndex(chosen);
}

void AbstractViewTabBar::leaveEvent(QEvent *event)
{
    setHoverIndex(-1);
    QWidget::leaveEvent(event);
}

void AbstractViewTabBar::drawTab(QPainter &painter, const Tab &tab, int iconTop, int textTop) const
{
    const int I = iconSize();
    const int W = width() - Padding;
    const bool enabled = tab.available && isEnabled();
    painter.setPen(palette().color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    // W is the column width without padding. With W = 60 and a 32-pixel icon, the icon starts at
    // 14 + 18 = 32 and is centred over the caption, which spans 18 to 78.
    const int iconX = (W - I) / 2 + SideMargin;
    painter.drawPixmap(QRect(iconX, iconTop, I, I),
                       tab.icon.pixmap(QSize(I, I), enabled ? QIcon::Normal : QIcon::Disabled, QIcon::Off));
    painter.drawText(QRect(SideMargin, textTop, W, m_textHeight), Qt::AlignCenter, tab.text);
}

// Paints from back to front: background, column picture, the other tabs, the blank strip, and last
// the current tab, so that its picture lies over its neighbours and the strip.
void AbstractViewTabBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const int I = iconSize();
    const int W = width() - Padding;
    painter.fillRect(rect(), palette().color(QPalette::Button));
    const QMargins columnPieces(24, 24, 0, 24);
    qDrawBorderPixmap(&painter, QRect(0, 0, width(), m_visibleCount * m_rowHeight + Padding), columnPieces,
                      m_unselectedPixmap, m_unselectedPixmap.rect(), columnPieces);
    const Tab *current = tab(m_currentIndex);
    const int currentRow = current && current->visible ? current->row : -1;
    for (const Tab &tab : qAsConst(m_tabs)) {
        if (tab.row == -1 || tab.row == currentRow)
            continue;
        const int y = tab.row * m_rowHeight;
        // No line touches the current tab or tops the first row. With row 1 current among four,
        // only row 3 gets a line: row 0 is the first, row 1 is skipped above, and row 2 follows
        // the current one.
        if (tab.row != 0 && tab.row != currentRow + 1) {
            painter.setPen(QPen(palette().color(QPalette::Mid), 1));
            painter.drawLine(SideMargin, y + TopMargin, W + SideMargin, y + TopMargin);
        }
        drawTab(painter, tab, y + 18, y + 18 + I);
    }
    const QMargins blankPieces(0, 0, 24, 0);
    qDrawBorderPixmap(&painter, rect(), blankPieces, m_blankPixmap, m_blankPixmap.rect(), blankPieces);
    if (currentRow != -1) {
        const int y = currentRow * m_rowHeight;
        // The picture is 24 pixels taller than a row and reaches 12 beyond the tab on both sides:
        // for row 0 of 58 pixels the tab spans 12 to 70 and the picture 0 to 82.
        qDrawBorderPixmap(&painter, QRect(0, y, width(), m_textHeight + I + 36), columnPieces, m_selectedPixmap,
                          m_selectedPixmap.rect(), columnPieces);
        drawTab(painter, *current, int(y + 18.0), int(I + y + 18.0));
    }
}
