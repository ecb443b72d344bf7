#pragma once

#include <QPixmap>
#include <QStyledItemDelegate>

// The rows of the feedback dialog's attachment list: the path, elided in the middle, and a
// remove button in the row's right 19 pixels.
class FeedbackAttachmentsDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit FeedbackAttachmentsDelegate(QObject *parent = nullptr);
    ~FeedbackAttachmentsDelegate() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

Q_SIGNALS:
    void buttonPressed(const QModelIndex &index);

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

private:
    QPixmap m_removeIcon;
};
