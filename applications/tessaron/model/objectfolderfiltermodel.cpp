/*
 * Filters rows by the folder their ParentRole names. Setting the root collects the ids of the
 * folders within it once, so the row test needs only a set lookup or a comparison. Both setters
 * rerun the filter when their value changes.
 */
#include "objectfolderfiltermodel.h"

#include "objectfolder.h"
#include "showdatabaselayout.h"

#include "archive/objectiterator.h"

ObjectFolderFilterModel::ObjectFolderFilterModel(QObject *parent)
    : QSortFilterProxyModel(parent)
{
}

void ObjectFolderFilterModel::setRootFolder(qint32 folderId)
{
    if (folderId == m_rootFolder)
        return;
    m_rootFolder = folderId;
    // The root goes in first, so rows directly in it pass a search too.
    m_acceptedFolders = {folderId};
    const qint32 folders = qint32(Vesk::ShowArray::ObjectFolder);
    Archive::ObjectIterator it = Archive::contextObjectIterator(Vesk::ShowArray::ObjectFolder, 0);
    while (it.next()) {
        const qint32 id = qint32(it.current()->objectId());
        if (isFolderWithin(folders, folderId, id))
            m_acceptedFolders.insert(id);
    }
    invalidateFilter();
}

void ObjectFolderFilterModel::setFilterEnabled(bool enabled)
{
    if (enabled == m_searching)
        return;
    m_searching = enabled;
    invalidateFilter();
}

bool ObjectFolderFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    if (!QSortFilterProxyModel::filterAcceptsRow(sourceRow, sourceParent))
        return false;
    const QVariant parent = sourceModel()->index(sourceRow, 0, sourceParent).data(ParentRole);
    if (!parent.isValid())
        return false;
    // While searching, the whole subtree counts; otherwise only rows directly in the root folder.
    return m_searching ? m_acceptedFolders.count(parent.toInt()) > 0 : parent.toInt() == m_rootFolder;
}
