#pragma once

#include <QBrush>
#include <QModelIndex>
#include <QRectF>

class QPainter;

// Paints the items of a PresetListView; owners replace it to draw their own cells and rows.
class PresetListViewItemPainter
{
public:
    PresetListViewItemPainter() = default;
    PresetListViewItemPainter(const PresetListViewItemPainter &) = delete;
    PresetListViewItemPainter &operator=(const PresetListViewItemPainter &) = delete;
    virtual ~PresetListViewItemPainter();

    // The icon above a caption of at most three lines.
    virtual void paintGridItem(QPainter *painter, const QRectF &cell, const QModelIndex &index);
    // The single selected cell again, its whole caption on a band of brush that may run below
    // the cell, over its neighbours.
    virtual void paintExpandedSelection(QPainter *painter, const QRectF &cell, const QModelIndex &index,
                                        const QBrush &brush);
    // A small icon and a one-line name, cut at the right.
    virtual void paintListItem(QPainter *painter, const QRectF &row, const QModelIndex &index);
    // The item's decoration, unscaled, its top-left at target's.
    virtual void paintIcon(QPainter *painter, const QModelIndex &index, const QRectF &target);
};
