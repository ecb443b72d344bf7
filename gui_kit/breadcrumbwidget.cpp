/*
 * Lays the crumbs out in one row from x = 0, each shownWidth() wide, with a separator between
 * neighbours. Hit test, rectangle and painting each walk that same sum, so a change to the layout
 * has to reach all three. Adding, popping, clearing and changing the delegate end in
 * crumbsChanged(), which renews the size hints and the elision; a resize renews the elision alone.
 * Sizes and painting come from the delegate where there is one, with built-in ones to fall back
 * on. Bar and delegate know each other, so either may be destroyed first.
 */
#include "gui_kit/breadcrumbwidget.h"

#include "gui_kit/breadcrumbwidgetdelegate.h"
#include "gui_kit/screenscaling.h"

#include <QDragEnterEvent>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QVector>

#include <algorithm>

namespace {

struct Breadcrumb
{
    QString text;
    QIcon icon;
    QVariant data;
    // The full size, measured when the crumb is added. It stays untouched while the crumb is
    // collapsed, so elide() can tell when there is room to show it again.
    QSize size;
    bool elided = false;
};

// The crumb's icon as the bar measures and paints it without a delegate.
QPixmap iconPixmap(const QIcon &icon)
{
    if (icon.isNull())
        return QPixmap();
    const int side = int(dpiScaled(16));
    return icon.pixmap(QSize(side, side), QIcon::Normal, QIcon::Off);
}

} // namespace

struct BreadcrumbWidget::Private
{
    QVector<Breadcrumb> crumbs;
    Qt::MouseButton pressedButton = Qt::NoButton;
    int hoveredIndex = -1;
    int pressedIndex = -1;
    // Invalid means "to be computed". It is mutable because the const minimumSizeHint() fills it
    // in.
    mutable QSize cachedMinimumSize;
    int totalWidth = 0;
    // Not owned. The delegate's destructor resets it through setDelegate(nullptr), so it does not
    // dangle when the delegate goes first.
    BreadcrumbWidgetDelegate *delegate = nullptr;
};

BreadcrumbWidget::BreadcrumbWidget(QWidget *parent) : QWidget(parent), d(std::make_unique<Private>())
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setMouseTracking(true);
}

BreadcrumbWidget::~BreadcrumbWidget()
{
    // Takes the bar off the delegate's list, which would otherwise keep an entry for a bar that is
    // gone.
    if (d->delegate)
        d->delegate->m_bars.removeAll(this);
}

void BreadcrumbWidget::addBreadcrumb(const QString &text, const QIcon &icon, const QVariant &data)
{
    Breadcrumb crumb;
    crumb.text = text;
    crumb.icon = icon;
    crumb.data = data;
    // Measured with the delegate set at this moment; a later one does not measure the crumb again.
    crumb.size = measure(text, icon);
    d->crumbs.append(crumb);
    crumbsChanged();
}

void BreadcrumbWidget::addBreadcrumb(const QString &text, const QVariant &data)
{
    addBreadcrumb(text, QIcon(), data);
}

void BreadcrumbWidget::setDelegate(BreadcrumbWidgetDelegate *delegate)
{
    if (delegate == d->delegate)
        return;
    if (d->delegate)
        d->delegate->m_bars.removeAll(this);
    // The pointer changes before crumbsChanged() asks for the separator width. When a delegate is
    // being destroyed, the bar has thus let go of it already and makes no virtual call on a
    // half-destroyed object.
    d->delegate = delegate;
    if (delegate)
        delegate->m_bars.append(this);
    // The separators may have changed width.
    crumbsChanged();
}

BreadcrumbWidgetDelegate *BreadcrumbWidget::delegate() const
{
    return d->delegate;
}

int BreadcrumbWidget::count() const
{
    return d->crumbs.size();
}

QString BreadcrumbWidget::text(int index) const
{
    return index >= 0 && index < count() ? d->crumbs.at(index).text : QString();
}

QVariant BreadcrumbWidget::data(int index) const
{
    return index >= 0 && index < count() ? d->crumbs.at(index).data : QVariant();
}

QSize BreadcrumbWidget::breadcrumbSize(int index) const
{
    return index >= 0 && index < count() ? d->crumbs.at(index).size : QSize();
}

bool BreadcrumbWidget::isElided(int index) const
{
    return index >= 0 && index < count() && d->crumbs.at(index).elided;
}

int BreadcrumbWidget::breadcrumbAt(const QPoint &pos) const
{
    if (pos.y() < 0 || pos.y() >= height())
        return -1;
    const int separator = separatorWidth();
    int x = 0;
    for (int i = 0; i < count(); ++i) {
        x += shownWidth(i);
        // With crumbs 40 and 30 wide and a separator of 4, x = 42 is not below 40; the next right
        // edge is 40 + 4 + 30 = 74, so the answer is crumb 1. From 74 on there is no crumb.
        if (pos.x() < x)
            return i;
        x += separator;
    }
    return -1;
}

QRect BreadcrumbWidget::breadcrumbRect(int index) const
{
    if (index < 0 || index >= count())
        return QRect();
    const int separator = separatorWidth();
    int x = 0;
    for (int i = 0; i < index; ++i)
        x += shownWidth(i) + separator;
    return QRect(x, 0, shownWidth(index), height());
}

QSize BreadcrumbWidget::minimumSizeHint() const
{
    if (!d->cachedMinimumSize.isValid()) {
        const int n = count();
        int width = 0;
        int height = 0;
        if (n > 0)
            width = d->crumbs.first().size.width();
        // Counts every middle crumb as collapsed, the same sum elide() starts from. Four crumbs
        // with a first of 40, a last of 60 and separators of 4 need 40 + 60 + 2 * 25 + 3 * 4 =
        // 162.
        if (n > 1)
            width += d->crumbs.last().size.width() + ElidedWidth * (n - 2) + separatorWidth() * (n - 1);
        for (const Breadcrumb &crumb : qAsConst(d->crumbs))
            height = std::max(height, crumb.size.height());
        // Qt 5.15 has deprecated the global strut and keeps it at zero: nothing to expand to.
        d->cachedMinimumSize = QSize(width, height);
    }
    return d->cachedMinimumSize;
}

QSize BreadcrumbWidget::sizeHint() const
{
    return QSize(d->totalWidth, minimumSizeHint().height());
}

void BreadcrumbWidget::clear()
{
    d->crumbs.clear();
    crumbsChanged();
}

void BreadcrumbWidget::popBack()
{
    // An empty trail is left alone, with no new layout or repaint.
    if (d->crumbs.isEmpty())
        return;
    d->crumbs.removeLast();
    crumbsChanged();
}

void BreadcrumbWidget::emitClick(int index)
{
    Q_EMIT breadcrumbClicked(index);
}

int BreadcrumbWidget::separatorWidth() const
{
    if (d->delegate) {
        const QSize size = d->delegate->separatorSize(this);
        // A delegate that answers with an invalid size leaves the choice to the default, just as
        // if there were none.
        if (size.isValid())
            return size.width();
    }
    return DefaultSeparatorWidth;
}

int BreadcrumbWidget::shownWidth(int index) const
{
    // The index is not checked here: callers pass one between 0 and count() - 1.
    const Breadcrumb &crumb = d->crumbs.at(index);
    return crumb.elided ? ElidedWidth : crumb.size.width();
}

QSize BreadcrumbWidget::measure(const QString &text, const QIcon &icon) const
{
    if (d->delegate) {
        const QSize size = d->delegate->breadcrumbSize(text, icon, this);
        if (size.isValid())
            return size;
    }
    const QFontMetrics metrics = fontMetrics();
    int width = metrics.horizontalAdvance(text);
    const QPixmap pixmap = iconPixmap(icon);
    if (!pixmap.isNull()) {
        // The gap belongs between icon and text, so an icon without text gets none. paintEvent()
        // moves the text by the same gap.
        if (width > 0)
            width = int(width + dpiScaled(2));
        width += pixmap.width();
    }
    return QSize(width, metrics.lineSpacing());
}

// The first and the last crumb always show; middle crumbs show from the last one backwards
// while they fit, and once one collapses every crumb nearer the root collapses too, so the
// trail never has a gap in its middle. The separators count: without them a collapsed trail
// would still run past the bar's end and cut off the current place.
void BreadcrumbWidget::elide()
{
    const int n = count();
    if (n == 0)
        return;
    d->crumbs.first().elided = false;
    d->crumbs.last().elided = false;
    // Without a middle crumb nothing can collapse.
    if (n < 3)
        return;
    const int room = width();
    // The sum begins with all middle crumbs collapsed, and the loop trades 25 for the full width
    // where that fits. Widths 40, 50, 50, 60 with separators of 4 start at 40 + 2 * 25 + 60 + 12 =
    // 162. In a room of 200, crumb 2 brings it to 187 and shows; crumb 1 would bring it to 212 and
    // collapses.
    int total = d->crumbs.first().size.width() + ElidedWidth * (n - 2) + d->crumbs.last().size.width()
                + separatorWidth() * (n - 1);
    bool eliding = false;
    for (int i = n - 2; i >= 1; --i) {
        Breadcrumb &crumb = d->crumbs[i];
        total -= ElidedWidth;
        if (!eliding && total + crumb.size.width() <= room) {
            total += crumb.size.width();
            crumb.elided = false;
        } else {
            crumb.elided = true;
            eliding = true;
        }
    }
}

// Sums the widths afresh rather than adding and subtracting, so a delegate installed between
// an add and a pop cannot leave a wrong size hint.
void BreadcrumbWidget::crumbsChanged()
{
    int total = 0;
    for (const Breadcrumb &crumb : qAsConst(d->crumbs))
        total += crumb.size.width();
    if (count() > 1)
        total += separatorWidth() * (count() - 1);
    d->totalWidth = total;
    // Must be dropped before updateGeometry(), as the layout then asks for the hints again and
    // would get the old minimum.
    d->cachedMinimumSize = QSize();
    elide();
    updateGeometry();
    update();
}

void BreadcrumbWidget::setHoveredIndex(int index)
{
    // Mouse tracking reports every move, so only a change of crumb is worth a repaint.
    if (index == d->hoveredIndex)
        return;
    d->hoveredIndex = index;
    update();
}

void BreadcrumbWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const int n = count();
    const int separator = separatorWidth();
    int x = 0;
    for (int i = 0; i < n; ++i) {
        const Breadcrumb &crumb = d->crumbs.at(i);
        QRect rect(x, 0, shownWidth(i), height());
        const QString text = crumb.elided ? QStringLiteral("...") : crumb.text;
        const QIcon icon = crumb.elided ? QIcon() : crumb.icon;
        const int position = i == 0 ? BreadcrumbWidgetDelegate::First
                             : i == n - 1 ? BreadcrumbWidgetDelegate::Last
                                          : BreadcrumbWidgetDelegate::Middle;
        QStyle::State state = QStyle::State_None;
        // The pressed look lasts only while the pointer is over the pressed crumb. While a press
        // is pending, the other crumbs do not light up either.
        if (d->hoveredIndex == i && d->pressedIndex == i)
            state = QStyle::State_Active;
        else if (d->hoveredIndex == i && d->pressedIndex == -1)
            state = QStyle::State_MouseOver;
        if (d->delegate) {
            d->delegate->paintBreadcrumb(&painter, rect, text, icon, position, state, this);
        } else {
            painter.fillRect(rect, palette().color(QPalette::Button));
            painter.setPen(palette().color(QPalette::Text));
            const QPixmap pixmap = iconPixmap(icon);
            if (!pixmap.isNull()) {
                painter.drawPixmap(rect.left(), rect.top() + (rect.height() - pixmap.height()) / 2, pixmap);
                // Moves the left edge past the icon, so the text is centred in what remains and
                // not over the icon.
                rect.setLeft(int(rect.left() + dpiScaled(2) + pixmap.width()));
            }
            painter.drawText(rect, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, text);
        }
        x += shownWidth(i);
        // Separators are painted between crumbs only, none after the last. Without a delegate
        // their space is left as it is.
        if (i + 1 < n && d->delegate)
            d->delegate->paintSeparator(&painter, QRect(x, 0, separator, height()), this);
        x += separator;
    }
}

void BreadcrumbWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The crumbs' sizes do not depend on the bar's width, so the size hints stay valid and only
    // the elision is renewed.
    elide();
    update();
}

void BreadcrumbWidget::mousePressEvent(QMouseEvent *event)
{
    // A press while another button is held is ignored, so pressedButton keeps naming the button
    // that began it.
    if (event->buttons() != Qt::MouseButtons(event->button()))
        return;
    d->pressedButton = event->button();
    // Other buttons leave pressedIndex alone, so releasing them does not count as a click.
    if (event->button() == Qt::LeftButton)
        d->pressedIndex = breadcrumbAt(event->pos());
    update();
}

void BreadcrumbWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (d->pressedButton == Qt::NoButton || event->button() != d->pressedButton)
        return;
    const int index = breadcrumbAt(event->pos());
    // A press and a release that both miss the crumbs give -1 twice; the first test keeps that
    // from being a click.
    const bool clicked = index != -1 && index == d->pressedIndex;
    // The state is settled before the signal: its receiver may well change the trail.
    d->pressedIndex = -1;
    d->pressedButton = Qt::NoButton;
    update();
    if (clicked)
        Q_EMIT breadcrumbClicked(index);
}

void BreadcrumbWidget::mouseMoveEvent(QMouseEvent *event)
{
    setHoveredIndex(breadcrumbAt(event->pos()));
}

void BreadcrumbWidget::leaveEvent(QEvent *)
{
    setHoveredIndex(-1);
}

void BreadcrumbWidget::dragEnterEvent(QDragEnterEvent *event)
{
    if (acceptDrops() && d->delegate && d->delegate->acceptsMimeData(event->mimeData()))
        event->accept();
    else
        event->ignore();
}

void BreadcrumbWidget::dragMoveEvent(QDragMoveEvent *event)
{
    const int index = breadcrumbAt(event->pos());
    if (index == -1 || !d->delegate)
        return;
    const int last = count() - 1;
    // The last crumb is the current place, so a drag has nowhere to travel from there. The
    // delegate still hears of it below and can tell it by the two equal indexes.
    if (index == last)
        event->ignore();
    else
        event->accept();
    d->delegate->dragHover(index, last);
}

void BreadcrumbWidget::dragLeaveEvent(QDragLeaveEvent *)
{
    if (d->delegate)
        d->delegate->dragLeave();
}

// A drag rests on the bar only to travel up the trail; dropping on it does nothing, so the drop
// stays refused. No drag leave follows a drop: the rest must end here, or it would change the
// trail a second after the drag is over.
void BreadcrumbWidget::dropEvent(QDropEvent *event)
{
    event->ignore();
    if (d->delegate)
        d->delegate->dragLeave();
}
