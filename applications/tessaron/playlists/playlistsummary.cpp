/*
 * Turns play actions into rows of a plain item model and paints those rows. SummaryVisitor reduces
 * an action to a kind, a sub type and a detail text, stored under the PlaylistSummary roles.
 * SummaryViewDelegate reads the same roles and rebuilds the action type from them to get its icon
 * and name. The roles are the only link between the two, so a change to what one stores must be
 * matched in the other.
 */
#include "playlists/playlistsummary.h"

#include "playlists/playactiontypemodel.h"

#include "model/delayplayaction.h"
#include "model/intensityplayaction.h"
#include "model/mediaplayaction.h"
#include "model/playactionsummary.h"
#include "model/timelineplayaction.h"
#include "model/triggerplayaction.h"

#include "gui_kit/screenscaling.h"

#include <QPainter>
#include <QStandardItemModel>

#include <algorithm>

void SummaryVisitor::visitJump(const Vesk::JumpPlayAction &) {}

void SummaryVisitor::visitMedia(const Vesk::MediaPlayAction &action)
{
    append(Vesk::PlayAction::Media, PlayActionType::NoSub, PlayActionSummary::mediaText(action));
}

void SummaryVisitor::visitDelay(const Vesk::DelayPlayAction &action)
{
    append(Vesk::PlayAction::Delay, PlayActionType::NoSub, PlayActionSummary::delayText(action));
}

void SummaryVisitor::visitTrigger(const Vesk::TriggerPlayAction &action)
{
    append(Vesk::PlayAction::Trigger, PlayActionType::NoSub, PlayActionSummary::referenceText(action));
}

void SummaryVisitor::visitTimeline(const Vesk::TimelinePlayAction &action)
{
    // Only timelines carry a sub type, taken from the action itself.
    append(Vesk::PlayAction::Timeline, PlayActionType::of(action).sub, PlayActionSummary::referenceText(action));
}

void SummaryVisitor::visitIntensity(const Vesk::IntensityPlayAction &action)
{
    append(Vesk::PlayAction::Intensity, PlayActionType::NoSub, PlayActionSummary::intensityText(action));
}

void SummaryVisitor::appendHeader(QStandardItemModel *model, const QString &text)
{
    auto *item = new QStandardItem;
    // No sub type is stored, since paint() finishes a header before it would read one.
    item->setData(PlaylistSummary::HeaderKind, PlaylistSummary::KindRole);
    item->setData(text, PlaylistSummary::DetailRole);
    model->appendRow(item);
}

void SummaryVisitor::append(uint kind, qint32 sub, const QString &detail)
{
    auto *item = new QStandardItem;
    item->setData(kind, PlaylistSummary::KindRole);
    // Stored unsigned and cast back in paint(), so a negative value survives: -1 is kept as
    // 4294967295 and read as -1 again.
    item->setData(uint(sub), PlaylistSummary::SubRole);
    item->setData(detail, PlaylistSummary::DetailRole);
    m_model->appendRow(item);
}

// The name column is measured once, with this font. paint() sets no font on the painter, so the
// view has to draw with the same one for the columns to fit.
SummaryViewDelegate::SummaryViewDelegate(const QFont &font, QObject *parent)
    : QStyledItemDelegate(parent), m_metrics(font)
{
    // The widest text of the palette's entries.
    const PlayActionTypeModel palette;
    for (int row = 0; row < palette.rowCount(); ++row)
        m_nameWidth = std::max(m_nameWidth, m_metrics.horizontalAdvance(palette.index(row, 0).data().toString()));
    // The name starts 6 scaled units after the icon and the detail starts m_nameWidth after it, so
    // even the widest name keeps 6 of these 12 as a gap.
    m_nameWidth += int(dpiScaled(12));
}

void SummaryViewDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const uint kind = index.data(PlaylistSummary::KindRole).toUInt();
    const QString detail = index.data(PlaylistSummary::DetailRole).toString();
    const QRect rect = option.rect;
    painter->save();
    painter->setPen(option.palette.color(QPalette::Text));
    if (kind == PlaylistSummary::HeaderKind) {
        painter->drawText(rect, Qt::AlignCenter, detail);
        painter->restore();
        return;
    }
    PlayActionType type;
    type.kind = quint8(kind);
    type.sub = qint32(index.data(PlaylistSummary::SubRole).toUInt());
    const QSize decoration = option.decorationSize;
    painter->drawPixmap(QPoint(rect.left() + int(dpiScaled(2)), rect.top()),
                        type.icon().pixmap(decoration, QIcon::Normal, QIcon::Off));
    // Drawing text at a point places its baseline there, so the descent is kept free for letters
    // that reach below it.
    const int baseline = rect.bottom() - m_metrics.descent();
    painter->drawText(QPoint(rect.left() + decoration.width() + int(dpiScaled(6)), baseline), type.text());
    const int detailWidth = rect.width() - m_nameWidth - decoration.width();
    // In a narrow row the width can go negative: 100 wide with a name column of 90 and an icon of
    // 16 leaves -6, which is raised to 0.
    painter->drawText(QPoint(rect.left() + decoration.width() + m_nameWidth, baseline),
                      m_metrics.elidedText(detail, Qt::ElideRight, std::max(0, detailWidth)));
    painter->restore();
}
