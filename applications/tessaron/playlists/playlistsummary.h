#pragma once

#include "model/playlistvisitor.h"

#include <QFontMetrics>
#include <QStyledItemDelegate>

class QStandardItemModel;

// The roles of the read-only playlist summary's rows.
namespace PlaylistSummary {
enum Role { KindRole = Qt::UserRole + 1, SubRole, DetailRole };
// The kind of a section header row.
constexpr uint HeaderKind = 6;
} // namespace PlaylistSummary

// Appends one summary row per visited play action; a looping main section's closing jump is not
// listed.
class SummaryVisitor : public Vesk::PlaylistVisitor
{
public:
    explicit SummaryVisitor(QStandardItemModel *model) : m_model(model) {}

    void visitJump(const Vesk::JumpPlayAction &action) override;
    void visitMedia(const Vesk::MediaPlayAction &action) override;
    void visitDelay(const Vesk::DelayPlayAction &action) override;
    void visitTrigger(const Vesk::TriggerPlayAction &action) override;
    void visitTimeline(const Vesk::TimelinePlayAction &action) override;
    void visitIntensity(const Vesk::IntensityPlayAction &action) override;

    // A centred header row.
    static void appendHeader(QStandardItemModel *model, const QString &text);

private:
    void append(uint kind, qint32 sub, const QString &detail);

    QStandardItemModel *m_model;
};

// Draws a summary row: a header centred, an action as its type's icon and text and its detail
// in a column behind the longest type text.
class SummaryViewDelegate : public QStyledItemDelegate
{
public:
    SummaryViewDelegate(const QFont &font, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    QFontMetrics m_metrics;
    int m_nameWidth = 0;
};
