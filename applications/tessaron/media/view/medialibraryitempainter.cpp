/*
 * Paints media library items as grid tiles or list rows and breaks long names into lines. Grid
 * tiles and the expanded selection share the same icon and text rectangles, so a caption keeps its
 * place when it expands; they differ in the line limit passed to wrapItemName(). List rows elide
 * the name instead, and clip rows lay two texts of three lines over each other, one with the name
 * and one with the details.
 */
#include "media/view/medialibraryitempainter.h"

#include "gui_kit/screenscaling.h"
#include "gui_kit/theme.h"
#include "utils/durationformat.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRegularExpression>

#include <cmath>

namespace {

constexpr int ClipKind = 3;
// Both roles lie above Qt::UserRole (256), where a model's own roles start, and must equal the
// numbers the model answers to.
constexpr int KindRole = 257;
constexpr int MediaContentRole = 261;

QRectF iconRect(const QRectF &cell)
{
    return QRectF(cell.left() + dpiScaled(8), cell.top() + dpiScaled(4), dpiScaled(32), dpiScaled(32));
}

QRectF textRect(const QRectF &cell)
{
    // The caption starts 4 + 32 + 4 = 40 scaled pixels down, just below the icon. Its height is
    // three text lines whatever the cell's height, and that is what limits a grid caption to three
    // lines.
    QRectF text = cell.adjusted(dpiScaled(2), dpiScaled(4 + 32 + 4), -dpiScaled(2), 0);
    text.setHeight(3 * QFontMetricsF(fontSmall).height());
    return text;
}

// Without a word-wrap flag, drawText() breaks only at the line feeds that wrapItemName() put in.
constexpr int CaptionFlags = Qt::AlignHCenter | Qt::AlignTop;

} // namespace

// Walks the break candidates, keeping in lastFit the last one up to which the current line fits,
// and breaks there once the next one overflows. With room for 10 equally wide characters, "Intro
// clip.mov" fits up to the space at 5 and the dot at 10 but not to its end at 14, so a line feed
// goes in at 10 and ".mov" becomes the second line. lastFit turns -1, ending the loop, when the
// rest of the text fits.
QString wrapItemName(const QString &text, double width, const QFontMetricsF &metrics, double maxHeight)
{
    if (metrics.horizontalAdvance(text) < width)
        return text;
    static const QRegularExpression candidates(QStringLiteral("[ .]"));
    QString w = text;
    // 0 means no limit: lines starts at 1 and only grows, so it never equals 0.
    const int maxLines = maxHeight != 0 ? int(std::floor(maxHeight / metrics.height())) : 0;
    int lines = 1;
    int lineStart = 0;
    int lastFit = 0;
    int next = w.indexOf(candidates, 0);
    const auto advance = [&](int from, int to) { return metrics.horizontalAdvance(w.mid(from, to - from)); };
    while (lastFit != -1) {
        const int end = next == -1 ? w.size() : next;
        if (advance(lineStart, end) <= width) {
            lastFit = next;
            next = next == -1 ? -1 : w.indexOf(candidates, next + 1);
            continue;
        }
        if (lines == maxLines) {
            // Only the text from lineStart on is elided; the lines already broken stay as they
            // are.
            w = w.left(lineStart) + metrics.elidedText(w.mid(lineStart), Qt::ElideMiddle, width - 5);
            break;
        }
        int at = 0;
        if (lastFit == lineStart || lastFit == -1) {
            // No break candidate fits: the line keeps the characters that do, at least one.
            int length = 1;
            while (lineStart + length <= w.size() && advance(lineStart, lineStart + length) <= width)
                ++length;
            // The loop stops at the first length that is too wide, hence the - 1: if 7 characters
            // fit, length ends at 8 and the break goes after the seventh. Taking at least one
            // character keeps the loop advancing even when width is less than one character.
            at = lineStart + qMax(1, qMin(length, w.size() - lineStart) - 1);
            w.insert(at, QLatin1Char('\n'));
            lineStart = at + 1;
        } else if (w.at(lastFit) == QLatin1Char(' ')) {
            // The line feed replaces the space, so the text keeps its length and next stays valid;
            // this branch therefore skips the shift below.
            at = lastFit;
            w[at] = QLatin1Char('\n');
            lineStart = at + 1;
            ++lines;
            lastFit = lineStart;
            continue;
        } else {
            at = lastFit;
            w.insert(at, QLatin1Char('\n'));
            lineStart = at + 1;
        }
        // An inserted line feed moves everything behind it by one, including the candidate found
        // earlier.
        if (next != -1 && next >= at)
            ++next;
        ++lines;
        lastFit = lineStart;
    }
    return w;
}

void MediaLibraryItemPainter::paintGridItem(QPainter *painter, const QRectF &cell, const QModelIndex &index)
{
    paintIcon(painter, index, iconRect(cell));
    const QRectF text = textRect(cell);
    painter->save();
    painter->setFont(fontSmall);
    painter->drawText(text, CaptionFlags,
                      wrapItemName(index.data().toString(), text.width(), QFontMetricsF(fontSmall), text.height()));
    painter->restore();
}

void MediaLibraryItemPainter::paintExpandedSelection(QPainter *painter, const QRectF &cell, const QModelIndex &index,
                                                     const QBrush &brush)
{
    paintIcon(painter, index, iconRect(cell));
    const QRectF text = textRect(cell);
    painter->save();
    painter->setFont(fontSmall);
    // A maximum height of 0 shows the whole name, so the measured bounds may reach below the
    // three-line rectangle. The brush fills that measured height before the text is drawn, or it
    // would cover the name.
    const QString name = wrapItemName(index.data().toString(), text.width(), QFontMetricsF(fontSmall), 0);
    const QRect bounds = painter->boundingRect(text, CaptionFlags, name).toRect();
    painter->fillRect(QRect(int(cell.left()), int(text.top()), int(cell.width()), bounds.height()), brush);
    painter->drawText(bounds, CaptionFlags, name);
    painter->restore();
}

// The text begins with a line feed to leave the first line to the name, which paintListItem()
// draws separately into the same rectangle.
QString MediaLibraryItemPainter::detailText(const QModelIndex &index)
{
    const QVariant content = index.data(MediaContentRole);
    if (!content.isValid())
        return QString();
    const auto column = [&](int c) { return index.sibling(index.row(), c).data(); };
    const double seconds = column(3).toDouble();
    const QString duration = formatDuration(int32_t(seconds * 1000.0), 2);
    const int bits = content.toInt();
    // Bit 2 is tested first, so a content value of 3 gets the video layout.
    if (bits & 2) {
        QString detail = QLatin1Char('\n') + column(1).toString() + QStringLiteral(", ") + column(5).toString()
                         + QLatin1Char('\n');
        const double rate = column(2).toDouble();
        // One frame at 25 fps lasts 1000 / 25 = 40 ms, which marks a single picture. Its third
        // line stays empty, but the line feed before it remains, so the block is still three lines
        // high and lines up with the name.
        const bool still = rate == 25.0 && int(seconds * 1000.0) == 40;
        if (!still)
            detail += duration + QStringLiteral(", ") + QString::number(rate, 'f', 2) + QStringLiteral(" fps, ")
                      + QString::number(column(4).toDouble() / 1000.0, 'f', 2) + QStringLiteral(" Mbps");
        return detail;
    }
    if (bits & 1)
        return QLatin1Char('\n') + column(5).toString() + QLatin1Char('\n') + duration;
    return QString();
}

void MediaLibraryItemPainter::paintListItem(QPainter *painter, const QRectF &row, const QModelIndex &index)
{
    painter->save();
    const double pad = dpiScaled(4);
    const double icon = dpiScaled(32);
    if (m_mode == CompactRows)
        paintIcon(painter, index, QRectF(pad, row.top(), icon, icon - dpiScaled(7)));
    else
        paintIcon(painter, index, QRectF(pad, row.top() + pad, icon, icon));
    // The text starts 4 + 32 + 4 = 40 scaled pixels from the row's left edge and ends 4 before its
    // right edge.
    const QRectF text(row.x() + pad + icon + pad, row.y(), row.width() - pad - icon - pad - pad, row.height());
    const int flags = Qt::AlignLeft | Qt::AlignVCenter;
    QFont font = fontSmall;
    const QFontMetricsF metrics(font);
    const QString name = metrics.elidedText(index.data().toString(), Qt::ElideRight, text.width());
    // Folders among the clips take this path too and show just their name, centred vertically.
    if (m_mode != ClipDetails || index.data(KindRole).toInt() != ClipKind) {
        painter->setFont(font);
        painter->drawText(text, flags, name);
        painter->restore();
        return;
    }
    font.setWeight(QFont::Bold);
    painter->setFont(font);
    // The two line feeds make the name a block of three lines, so vertical centring puts it on the
    // first line, above the details, even while there are none yet.
    painter->drawText(text, flags, name + QStringLiteral("\n\n"));
    const QString detail = detailText(index);
    if (!detail.isEmpty()) {
        font.setWeight(QFont::Normal);
        painter->setFont(font);
        painter->drawText(text, flags, detail);
    }
    painter->restore();
}
