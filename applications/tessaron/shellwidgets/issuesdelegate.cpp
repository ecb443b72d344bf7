/*
 * Splits each row into a title strip, drawn here, and the area under it, which the base class
 * paints as an ordinary item. paint() and sizeHint() must use the same TitleHeight, or the lower
 * part would lose or gain room.
 */
#include "shellwidgets/issuesdelegate.h"

#include "model/issuesmodel.h"

#include <QPainter>

void IssuesDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    painter->save();
    QFont bold = option.font;
    bold.setWeight(QFont::Bold);
    painter->setFont(bold);
    QRect title = option.rect;
    title.setHeight(TitleHeight);
    painter->drawText(title, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      index.data(Vesk::IssuesModel::NameRole).toString());
    painter->restore();

    // Works on a copy of the option: a row from y 100 to 160 gives its first 20 pixels to the
    // title, and the base paints from 120 down.
    QStyleOptionViewItem below = option;
    below.rect.setTop(option.rect.top() + TitleHeight);
    QStyledItemDelegate::paint(painter, below, index);
}

QSize IssuesDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    return QStyledItemDelegate::sizeHint(option, index) + QSize(0, TitleHeight);
}

// The base class calls this from its own paint() and sizeHint(), so the changes here affect the
// part below the title.
void IssuesDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    option->state &= ~QStyle::State_HasFocus;
    if (option->state & QStyle::State_MouseOver)
        option->backgroundBrush = option->palette.brush(QPalette::Current, QPalette::Highlight);
}
