/*
 * Draws the entries of a preset list in two arrangements: grid cells with the icon above a wrapped
 * caption, and rows with the icon beside one elided line. Each drawing reads the name and
 * decoration from the model index, so nothing is kept between calls. A grid cell and its expanded
 * form take their geometry from the same helpers, which puts the icon in the same place in both.
 */
#include "gui_kit/presetlistviewitempainter.h"

#include "gui_kit/screenscaling.h"
#include "gui_kit/theme.h"

#include <QFontMetricsF>
#include <QIcon>
#include <QPainter>
#include <QPixmap>

namespace {

constexpr double iconExtent = 32;
constexpr double padding = 4;

QRectF gridIconRect(const QRectF &cell)
{
    return QRectF(cell.left() + dpiScaled(8), cell.top() + dpiScaled(padding), dpiScaled(iconExtent),
                  dpiScaled(iconExtent));
}

// Below the icon, three lines of the font high.
QRectF captionRect(QRectF cell, const QFont &font)
{
    // Before scaling, the caption starts 32 + 2 * 4 = 40 below the cell's top: the icon ends at 36
    // and 4 more stay free. setTop keeps the bottom edge, so the height has to be set after it.
    cell.setTop(cell.top() + dpiScaled(iconExtent) + 2 * dpiScaled(padding));
    cell.setHeight(3 * QFontMetricsF(font).height());
    return cell;
}

constexpr int captionFlags = Qt::TextWordWrap | Qt::AlignHCenter | Qt::AlignTop;

} // namespace

PresetListViewItemPainter::~PresetListViewItemPainter() = default;

void PresetListViewItemPainter::paintGridItem(QPainter *painter, const QRectF &cell, const QModelIndex &index)
{
    paintIcon(painter, index, gridIconRect(cell));
    painter->save();
    painter->setFont(fontSmall);
    const QRectF caption = captionRect(cell, fontSmall);
    // Text beyond the third line is cut here instead of running into the cell below; intersecting
    // keeps a clip the caller has set.
    painter->setClipRect(caption, Qt::IntersectClip);
    painter->drawText(caption, captionFlags, index.data(Qt::DisplayRole).toString());
    painter->restore();
}

void PresetListViewItemPainter::paintExpandedSelection(QPainter *painter, const QRectF &cell,
                                                       const QModelIndex &index, const QBrush &brush)
{
    paintIcon(painter, index, gridIconRect(cell));
    painter->save();
    painter->setFont(fontSmall);
    const QRectF caption = captionRect(cell.adjusted(dpiScaled(2), 0, -dpiScaled(2), 0), fontSmall);
    const QString text = index.data(Qt::DisplayRole).toString();
    // Measured without a clip, so a long name yields a rectangle taller than three lines, and the
    // band below takes its height.
    const QRectF bounds = painter->boundingRect(caption, captionFlags, text);
    painter->fillRect(QRectF(cell.left(), caption.top(), cell.width(), bounds.height()), brush);
    painter->drawText(bounds, captionFlags, text);
    painter->restore();
}

void PresetListViewItemPainter::paintListItem(QPainter *painter, const QRectF &row, const QModelIndex &index)
{
    const double pad = dpiScaled(padding);
    const double icon = dpiScaled(iconExtent);
    paintIcon(painter, index, QRectF(pad, row.top() + pad, icon, icon));
    painter->save();
    painter->setFont(fontSmall);
    // Three pads: before the icon, between icon and text, and after the text. Unscaled, a row 200
    // wide leaves 200 - 4 - 32 - 4 - 4 = 156.
    const double width = row.width() - pad - icon - pad - pad;
    const QString text =
        QFontMetricsF(fontSmall).elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, width);
    painter->drawText(QRectF(row.left() + pad + icon + pad, row.top(), width, row.height()),
                      Qt::AlignLeft | Qt::AlignVCenter, text);
    painter->restore();
}

void PresetListViewItemPainter::paintIcon(QPainter *painter, const QModelIndex &index, const QRectF &target)
{
    const QVariant decoration = index.data(Qt::DecorationRole);
    QPixmap pixmap;
    if (decoration.userType() == QMetaType::QIcon)
        pixmap = decoration.value<QIcon>().pixmap(int(target.width()));
    else if (decoration.canConvert<QPixmap>())
        pixmap = decoration.value<QPixmap>();
    // An item without a usable decoration keeps its icon area empty; its caption is still drawn.
    if (pixmap.isNull())
        return;
    painter->drawPixmap(QPoint(int(target.left()), int(target.top())), pixmap);
}
