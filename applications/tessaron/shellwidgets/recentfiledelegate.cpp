/*
 * Draws a row in layers: paint() lays down the hover background and the focus frame, then the
 * icon, and passes the space right of it to paintText() for one or two lines. The model supplies
 * the text, the path and, if it has one, an icon through item roles.
 */
#include "shellwidgets/recentfiledelegate.h"

#include "gui_kit/screenscaling.h"

#include <QApplication>
#include <QFileInfo>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

RecentFileDelegate::RecentFileDelegate(QObject *parent) : QAbstractItemDelegate(parent) {}

QIcon RecentFileDelegate::rowIcon(const QModelIndex &index) const
{
    const QVariant decoration = index.data(Qt::DecorationRole);
    if (decoration.canConvert<QIcon>()) {
        const QIcon icon = decoration.value<QIcon>();
        if (!icon.isNull())
            return icon;
    }
    const QString path = index.data(PathRole).toString();
    if (!path.isEmpty()) {
        const QIcon icon = m_iconProvider.icon(QFileInfo(path));
        if (!icon.isNull())
            return icon;
    }
    return m_iconProvider.icon(QFileIconProvider::File);
}

void RecentFileDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    painter->save();
    if (option.state & QStyle::State_MouseOver)
        painter->fillRect(option.rect, option.palette.alternateBase());
    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        // The base assignment copies the common fields such as rect, state and palette, while
        // focus remains a focus-rect option for the style.
        focus.QStyleOption::operator=(option);
        focus.backgroundColor = option.palette.base().color();
        QStyle *style = option.widget ? option.widget->style() : QApplication::style();
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, option.widget);
    }

    const int iconSize = qRound(dpiScaled(48));
    const QPixmap pixmap = rowIcon(index).pixmap(QSize(iconSize, iconSize));
    const qreal ratio = pixmap.devicePixelRatio() > 0 ? pixmap.devicePixelRatio() : 1.0;
    // The pixmap's width is in device pixels, so it is divided by its ratio: 96 pixels at ratio 2
    // count as 48. In a row 50 high the margin is then 1, used both left and above, and the text
    // starts at 2 * 1 + 48 = 50.
    const int margin = qRound((option.rect.height() - pixmap.width() / ratio) / 2);
    painter->drawPixmap(option.rect.left() + margin, option.rect.top() + margin, pixmap);

    QRect area = option.rect;
    area.setLeft(option.rect.left() + 2 * margin + iconSize);
    paintText(painter, option, area, index);
    painter->restore();
}

void RecentFileDelegate::paintText(QPainter *painter, const QStyleOptionViewItem &option, const QRect &area,
                                   const QModelIndex &index) const
{
    const QString text = index.data(Qt::DisplayRole).toString();
    const QString path = index.data(PathRole).toString();
    painter->setPen(option.palette.color(QPalette::Text));
    if (path.isEmpty()) {
        painter->setFont(option.font);
        painter->drawText(area, Qt::AlignLeft | Qt::AlignVCenter, text);
        return;
    }

    QFont bold = option.font;
    bold.setBold(true);
    // A font sized in pixels reports a point size of -1 and keeps its size. Otherwise the fraction
    // is cut: 10 points become 12, not 12.5.
    if (bold.pointSizeF() > 0)
        bold.setPointSize(int(bold.pointSizeF() * 1.25));
    painter->setFont(bold);
    if (!m_twoLine) {
        painter->drawText(area, Qt::AlignLeft | Qt::AlignVCenter, text);
        return;
    }
    QRect upper = area;
    upper.setHeight(area.height() / 2);
    QRect lower = area;
    // bottom() is the last pixel row inside the rectangle, so the path line starts one below it:
    // with a top of 0 and a height of 50, the halves are 0 to 24 and 25 onwards.
    lower.setTop(upper.bottom() + 1);
    painter->drawText(upper, Qt::AlignLeft | Qt::AlignBottom, text);
    painter->setFont(option.font);
    const QString shown = QFontMetrics(option.font).elidedText(path, Qt::ElideMiddle, lower.width());
    painter->drawText(lower, Qt::AlignLeft | Qt::AlignTop, shown);
}

QSize RecentFileDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return QSize(100, qRound(dpiScaled(50)));
}
