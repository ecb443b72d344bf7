#pragma once

#include <QStyledItemDelegate>

// Draws a sync progress cell as a bar; every other cell as usual.
class ControllerSyncDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
