/*
 * Paints item rows with decoration strips at either end and routes mouse releases to the
 * decorations. Setting a decoration recomputes the cached strip widths and minimum height, on
 * which painting, size hints and hit testing all rely. Painting walks a strip by moving the
 * painter's origin, hit testing by advancing an x offset, and the two walks must keep the same
 * spacing.
 */
#include "gui_kit/decorateddelegate.h"

#include "gui_kit/screenscaling.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

namespace DecoratedDelegate {

namespace {
QStyle *styleOf(const QStyleOptionViewItem &option)
{
    // An option may come without a widget; the application's style then stands in.
    return option.widget ? option.widget->style() : QApplication::style();
}
} // namespace

HoverIcon::HoverIcon(const QIcon &icon, const QSize &size)
    : pixmap(icon.pixmap(size, QIcon::Normal, QIcon::Off))
{
    // The parameter hides the inherited member, hence the explicit this. Strip widths and hit
    // testing read the member.
    this->size = size;
}

void HoverIcon::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &)
{
    if (option.state & QStyle::State_MouseOver)
        painter->drawPixmap(0, 0, pixmap);
}

bool HoverIcon::mouseReleased(QMouseEvent *, const QModelIndex &)
{
    // Leaves the release unhandled unless a subclass overrides this.
    return false;
}

Delegate::Delegate(QObject *parent)
    : QStyledItemDelegate(parent)
    , spacing(int(dpiScaled(2)))
    , margin(int(dpiScaled(2)))
{
}

Delegate::~Delegate() = default;

void Delegate::setLeftDecoration(std::unique_ptr<Decoration> decoration)
{
    leftDecorations.clear();
    if (decoration)
        leftDecorations.push_back(std::move(decoration));
    // Sizes are read here and cached, so a decoration needs its final size before it is handed
    // over.
    updateMeasures();
}

void Delegate::setRightDecoration(std::unique_ptr<Decoration> decoration)
{
    rightDecorations.clear();
    if (decoration)
        rightDecorations.push_back(std::move(decoration));
    updateMeasures();
}

int Delegate::stripWidth(const Decorations &decorations) const
{
    if (decorations.empty())
        return 0;
    // A gap goes before, between and after the decorations: one 16 px wide with spacing 2 makes a
    // strip of 20.
    int width = spacing * int(decorations.size() + 1);
    for (const auto &decoration : decorations)
        width += decoration->size.width();
    return width;
}

void Delegate::updateMeasures()
{
    m_leftWidth = stripWidth(leftDecorations);
    m_rightWidth = stripWidth(rightDecorations);
    int tallest = 0;
    for (const Decorations *side : {&leftDecorations, &rightDecorations}) {
        for (const auto &decoration : *side)
            tallest = qMax(tallest, decoration->size.height());
    }
    // The margin applies above and below: a tallest decoration of 16 with margin 2 asks for 20.
    m_minimumHeight = leftDecorations.empty() && rightDecorations.empty() ? 0 : tallest + 2 * margin;
}

QSize Delegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(qMax(size.height(), m_minimumHeight));
    return size;
}

void Delegate::drawContents(QPainter *painter, const QStyleOptionViewItem &option,
                            const QModelIndex &) const
{
    styleOf(option)->drawControl(QStyle::CE_ItemViewItem, &option, painter, option.widget);
}

void Delegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                     const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    // Fills the copy with the index's text, icon and other data, which the option passed in does
    // not yet hold.
    initStyleOption(&opt, index);
    if (leftDecorations.empty() && rightDecorations.empty()) {
        drawContents(painter, opt, index);
        return;
    }
    const QStyle *style = opt.widget ? opt.widget->style() : QApplication::style()->proxy();
    // The panel covers the whole row, so the item's background also lies under the strips.
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, opt.widget);

    QStyleOptionViewItem inner = opt;
    inner.rect.adjust(m_leftWidth, 0, -m_rightWidth, 0);
    drawContents(painter, inner, index);

    // Each strip leaves the origin moved, so the state is restored once both are drawn.
    painter->save();
    painter->translate(opt.rect.topLeft());
    // Leaves the origin one spacing short of the strip's end, which the next move makes up. In a
    // row 200 wide with strips of 20 and spacing 2, the origin stands at 18, moves by 160 + 2 and
    // reaches 180, where the right strip begins.
    paintStrip(painter, leftDecorations, opt, index);
    // The origin moves to the row width less the right strip.
    painter->translate(leftDecorations.empty() ? inner.rect.width() : inner.rect.width() + spacing,
                       0);
    paintStrip(painter, rightDecorations, opt, index);
    painter->restore();
}

void Delegate::paintStrip(QPainter *painter, const Decorations &decorations,
                          const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    for (const auto &decoration : decorations) {
        const int dy = (option.rect.height() - decoration->size.height()) / 2;
        painter->translate(spacing, dy);
        decoration->paint(painter, option, index);
        // Undoes the vertical offset but keeps the horizontal one, so each decoration is centred
        // on its own height.
        painter->translate(decoration->size.width(), -dy);
    }
}

bool Delegate::editorEvent(QEvent *event, QAbstractItemModel *, const QStyleOptionViewItem &option,
                           const QModelIndex &index)
{
    // The base class is not called, so its own handling, such as toggling check boxes, does not
    // take place.
    if (event->type() != QEvent::MouseButtonRelease)
        return false;
    auto *mouse = static_cast<QMouseEvent *>(event);
    const QRect row = option.rect;
    // Mouse positions are in viewport coordinates; the strips are measured from the row's left
    // edge.
    const int x = mouse->pos().x() - row.left();
    // The centre in whole pixels from the top, so that a centred decoration's edges are symmetric.
    const int dy = qAbs(mouse->pos().y() - (row.top() + row.height() / 2));
    if (x < m_leftWidth)
        return x > spacing && releaseOnStrip(leftDecorations, spacing, x, dy, mouse, index);
    // The left edge of the first right decoration: 200 + 2 - 20 = 182. With no right decorations
    // it lies beyond the row, so no position inside the row reaches it.
    const int start = row.width() + spacing - m_rightWidth;
    return x >= start && releaseOnStrip(rightDecorations, start, x, dy, mouse, index);
}

bool Delegate::releaseOnStrip(const Decorations &decorations, int start, int x, int dy,
                              QMouseEvent *event, const QModelIndex &index) const
{
    // Holds the left edge of the decoration being tested.
    int a = start;
    for (const auto &decoration : decorations) {
        if (x <= a + decoration->size.width() && dy <= decoration->size.height() / 2)
            return decoration->mouseReleased(event, index);
        a += decoration->size.width() + spacing;
        // The position lies before the next decoration, so it fell in a gap, or above or below the
        // one just tested.
        if (x < a)
            break;
    }
    return false;
}

} // namespace DecoratedDelegate
