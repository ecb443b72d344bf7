#pragma once

#include <QSortFilterProxyModel>

// The users of a source model less one: the row whose user id (ObjectIdRole) is userId is
// filtered out; the other rows pass to the base's own filter.
class FilterIdUserModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit FilterIdUserModel(int userId, QObject *parent = nullptr);
    ~FilterIdUserModel() override;

    int userId() const { return m_userId; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    int m_userId;
};
