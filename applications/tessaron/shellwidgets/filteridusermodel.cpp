/*
 * Hides one user by testing column 0 of each source row before the base class applies its own
 * filter.
 */
#include "shellwidgets/filteridusermodel.h"

#include "gui_kit/archiveobjectmodel.h"

FilterIdUserModel::FilterIdUserModel(int userId, QObject *parent) : QSortFilterProxyModel(parent), m_userId(userId) {}

FilterIdUserModel::~FilterIdUserModel() = default;

bool FilterIdUserModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    const QModelIndex index = sourceModel()->index(sourceRow, 0, sourceParent);
    const QVariant id = index.data(ArchiveObjectModel::ObjectIdRole);
    // The validity test matters for a userId of 0, because a row without an id would also convert
    // to 0.
    if (id.isValid() && int(id.toUInt()) == m_userId)
        return false;
    return QSortFilterProxyModel::filterAcceptsRow(sourceRow, sourceParent);
}
