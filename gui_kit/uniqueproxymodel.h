#pragma once

#include <QAbstractProxyModel>
#include <QPointer>

#include <map>
#include <set>

// A flat list of the distinct values that one role takes in column 0 of the source, in the
// order they first occur. Each proxy row maps back to the first source row with its value.
// Every source change rebuilds the whole list: meant for short lists.
class UniqueProxyModel : public QAbstractProxyModel
{
    Q_OBJECT

public:
    explicit UniqueProxyModel(QObject *parent = nullptr);

    void setSourceModel(QAbstractItemModel *sourceModel) override;
    void setRole(int role);
    int role() const { return m_role; }

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex mapToSource(const QModelIndex &proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex &sourceIndex) const override;

private:
    void rebuild();
    void detachSource();

    int m_sourceColumn = 0;
    int m_role = Qt::DisplayRole;
    std::map<int, int> m_sourceToProxy;
    std::map<int, std::set<int>> m_proxyToSource;
};
