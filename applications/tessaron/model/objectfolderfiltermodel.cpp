#include "objectfolderfiltermodel.h"

#include "objectfolder.h"
#include "showdatabaselayout.h"
#include "usagetracking.h"

ObjectFolderFilterModel::ObjectFolderFilterModel(QObject *parent)
    : QSortFilterProxyModel(parent)
{
}

void ObjectFolderFilterModel::setRootFolder(qint32 folderId)
{
    if (folderId == m_rootFolder)
        return;
    m_rootFolder = folderId;
    invalidateFilter();
}

bool ObjectFolderFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    const QVariant id = sourceModel()->index(sourceRow, 0, sourceParent).data(ObjectIdRole);
    if (!id.isValid())
        return false;
    const qint32 folder = VeskOperations::folderOfObject(id.toInt());
    return folder != -1
        && (folder == m_rootFolder || isFolderWithin(qint32(Vesk::ShowArray::ObjectFolder), m_rootFolder, folder));
}
