/*
 * Filters in two steps: the base class matches the pattern first, then folder rows are dropped
 * unless they are to be shown.
 */
#include "media/mediaclipfiltermodel.h"

#include "media/objectfoldermodel.h"

namespace {

constexpr int FolderKind = 4;

} // namespace

MediaClipFilterModel::MediaClipFilterModel(QObject *parent) : QSortFilterProxyModel(parent)
{
}

void MediaClipFilterModel::setShowFolders(bool show)
{
    if (show == m_showFolders)
        return;
    // Must be set before invalidateFilter, which filters the rows again using this flag.
    m_showFolders = show;
    invalidateFilter();
}

bool MediaClipFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    if (!QSortFilterProxyModel::filterAcceptsRow(sourceRow, sourceParent))
        return false;
    return m_showFolders
           || sourceModel()->index(sourceRow, 0, sourceParent).data(ObjectFolderModel::KindRole).toInt() != FolderKind;
}
