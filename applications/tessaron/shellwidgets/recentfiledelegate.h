#pragma once

#include <QAbstractItemDelegate>
#include <QFileIconProvider>

// Paints the rows of a recent-file list: a large file icon, the file name in bold and, in
// two-line mode, the full path under it. A row without a path (a placeholder) shows its text
// alone.
class RecentFileDelegate : public QAbstractItemDelegate
{
public:
    // The item role holding a row's full path.
    static constexpr int PathRole = Qt::UserRole + 1;

    explicit RecentFileDelegate(QObject *parent = nullptr);

    bool isTwoLine() const { return m_twoLine; }
    void setTwoLine(bool twoLine) { m_twoLine = twoLine; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The row's icon: its decoration, else the file's icon, else the generic file icon.
    QIcon rowIcon(const QModelIndex &index) const;

private:
    void paintText(QPainter *painter, const QStyleOptionViewItem &option, const QRect &area,
                   const QModelIndex &index) const;

    QFileIconProvider m_iconProvider;
    bool m_twoLine = false;
};
