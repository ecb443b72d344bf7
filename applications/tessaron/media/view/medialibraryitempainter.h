#pragma once

#include "gui_kit/presetlistviewitempainter.h"

#include <QString>

class QFontMetricsF;

// Line feeds that make a name fit width: after spaces and before dots (a file name breaks before
// its extension), inside a word only when nothing else fits. With maxHeight (not 0) the lines
// stop at as many as fit in it, the last one elided in the middle.
QString wrapItemName(const QString &text, double width, const QFontMetricsF &metrics, double maxHeight);

// The media library's items: grid captions wrapped over up to three lines, and list rows of
// clips with their details (resolution and format; duration, frame rate and bit rate of video).
class MediaLibraryItemPainter : public PresetListViewItemPainter
{
public:
    void paintGridItem(QPainter *painter, const QRectF &cell, const QModelIndex &index) override;
    void paintExpandedSelection(QPainter *painter, const QRectF &cell, const QModelIndex &index,
                                const QBrush &brush) override;
    void paintListItem(QPainter *painter, const QRectF &row, const QModelIndex &index) override;

    // The second and third list lines of a clip row; empty before its analysis ended.
    static QString detailText(const QModelIndex &index);

    // What the rows are, set per media type: ClipDetails (media clips) shows each clip's
    // details in the list; the others show names only.
    enum Mode { ClipDetails = 0, CompactRows = 1, EditableItems = 2, OtherItems = 3 };
    int mode() const { return m_mode; }
    void setMode(int mode) { m_mode = mode; }

private:
    int m_mode = OtherItems;
};
