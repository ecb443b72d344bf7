/*
 * Sorts object rows for display and finds a row by object id. The look-up asks the source model
 * for its row and maps it through the proxy, so the result follows the current order and filter.
 * Filtering itself is left to the base class.
 */
#include "gui_kit/archiveobjectsortfiltermodel.h"

#include "gui_kit/archiveobjectmodel.h"

#include "utils/coreutils.h"

ArchiveObjectSortFilterModel::ArchiveObjectSortFilterModel(QObject *parent) : QSortFilterProxyModel(parent) {}

ArchiveObjectSortFilterModel::~ArchiveObjectSortFilterModel() = default;

int ArchiveObjectSortFilterModel::rowOfObject(Archive::ObjectId id) const
{
    auto *objects = qobject_cast<ArchiveObjectModel *>(sourceModel());
    if (!objects)
        return -1;
    const int row = objects->rowOfObject(id);
    if (row < 0)
        return -1;
    const QModelIndex mapped = mapFromSource(objects->index(row, 0));
    return mapped.isValid() ? mapped.row() : -1;
}

bool ArchiveObjectSortFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    return QSortFilterProxyModel::filterAcceptsRow(sourceRow, sourceParent);
}

bool ArchiveObjectSortFilterModel::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    bool leftIsId = false;
    bool rightIsId = false;
    // The flags stay false when the source has no id for the row; the names alone then decide.
    const uint leftId = left.data(ArchiveObjectModel::ObjectIdRole).toUInt(&leftIsId);
    const uint rightId = right.data(ArchiveObjectModel::ObjectIdRole).toUInt(&rightIsId);
    if (leftIsId && rightIsId) {
        // The NoObject row is less than any other, whatever its name. Ids are unique in an
        // ArchiveObjectModel, so two different rows cannot both be it.
        if (leftId == uint(Archive::NoObject))
            return true;
        if (rightId == uint(Archive::NoObject))
            return false;
    }
    return naturalLessThan(left.data(Qt::DisplayRole).toString(), right.data(Qt::DisplayRole).toString(), 2);
}
