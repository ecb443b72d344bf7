#pragma once

#include <QPixmap>
#include <QStyledItemDelegate>

// Draws the controller table: a lock in the status column of a controller that still waits
// for its password, selected rows in their own text colours (a red "Offline" stays red), and a
// line edit for the address column that admits only host names, IPv4 addresses and a port.
class ControllerDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit ControllerDelegate(QObject *parent = nullptr);
    ~ControllerDelegate() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

    // Where the lock of a status cell is drawn.
    QPoint lockPosition(const QRect &cell) const;
    const QPixmap &lockPixmap() const { return m_lock; }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    QPixmap m_lock;
};
