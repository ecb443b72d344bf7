#pragma once

#include <QStyledItemDelegate>

// Paints a row of the issues list: the object's name in bold on a 20-pixel title line, its
// issue texts below it. Rows under the mouse take the highlight brush; none shows focus.
class IssuesDelegate : public QStyledItemDelegate
{
public:
    static constexpr int TitleHeight = 20;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};
