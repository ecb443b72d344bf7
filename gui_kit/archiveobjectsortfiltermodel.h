#pragma once

#include "archive/objectptr.h"

#include <QSortFilterProxyModel>

// Orders the rows of an ArchiveObjectModel for display: id -1 first, then by name in natural
// order (Panorama 2 before Panorama 10).
class ArchiveObjectSortFilterModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit ArchiveObjectSortFilterModel(QObject *parent = nullptr);
    ~ArchiveObjectSortFilterModel() override;

    // The proxy row of the object; -1 when it has none, is filtered out, or the source is not
    // an ArchiveObjectModel.
    int rowOfObject(Archive::ObjectId id) const;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;
};
