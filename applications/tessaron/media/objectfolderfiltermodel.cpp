/*
 * Narrows the flat list of folders and items to one folder, or to its whole subtree while
 * searching, and sorts it. setRootFolder() collects the subtree's ids once; filterAcceptsRow()
 * then only compares each row's parent id with them. The search flag switches the filter, the
 * order and whether drops are taken.
 */
#include "media/objectfolderfiltermodel.h"

#include "media/objectfoldermodel.h"

#include "lx_objects/objectfolder.h"
#include "model/showdatabaselayout.h"

#include "archive/objectiterator.h"
#include "utils/coreutils.h"

ObjectFolderFilterModel::ObjectFolderFilterModel(QObject *parent)
    : QSortFilterProxyModel(parent)
{
    setDynamicSortFilter(true);
    // Dynamic sorting needs a sort column; without this call the rows would keep the source order.
    sort(0, Qt::AscendingOrder);
}

void ObjectFolderFilterModel::setRootFolder(qint32 folderId)
{
    if (folderId == m_rootFolder)
        return;
    m_rootFolder = folderId;
    // The root belongs to its own subtree, so a search also finds what is filed directly in it.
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
    // The order depends on the mode too: folders go last while searching.
    invalidate();
}

bool ObjectFolderFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    if (!QSortFilterProxyModel::filterAcceptsRow(sourceRow, sourceParent))
        return false;
    // The source has no nested rows, so the folder comes from the row's parent role and not from
    // sourceParent.
    const QVariant parent = sourceModel()->index(sourceRow, 0, sourceParent).data(ParentRole);
    if (!parent.isValid())
        return false;
    return m_searching ? m_acceptedFolders.count(parent.toInt()) > 0 : parent.toInt() == m_rootFolder;
}

bool ObjectFolderFilterModel::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    const qint32 folder = qint32(Vesk::ShowArray::ObjectFolder);
    const int leftKind = left.data(KindRole).toInt();
    const int rightKind = right.data(KindRole).toInt();
    // For a folder on the left and a clip on the right, browsing gives true (folder first) and
    // searching gives false (clip first).
    if (leftKind != rightKind)
        return m_searching ? rightKind == folder : leftKind == folder;
    return naturalLessThan(left.data(Qt::DisplayRole).toString(), right.data(Qt::DisplayRole).toString(), 2);
}

Qt::ItemFlags ObjectFolderFilterModel::flags(const QModelIndex &index) const
{
    const Qt::ItemFlags flags = QSortFilterProxyModel::flags(index);
    return m_searching ? flags & ~Qt::ItemIsDropEnabled : flags;
}

bool ObjectFolderFilterModel::dropMimeData(const QMimeData *data, Qt::DropAction action, int, int column,
                                           const QModelIndex &parent)
{
    auto *folders = dynamic_cast<ObjectFolderModel *>(sourceModel());
    if (m_searching || !folders || !data || action == Qt::IgnoreAction || column > 0)
        return false;
    qint32 folder = m_rootFolder;
    // parent is an index of this proxy, but its roles read through to the source, so no mapping is
    // needed.
    if (parent.isValid() && parent.data(KindRole).toInt() == qint32(Vesk::ShowArray::ObjectFolder))
        folder = parent.data(ObjectFolderModel::IdRole).toInt();
    return folders->dropOnFolder(data, folder, -1, action);
}
