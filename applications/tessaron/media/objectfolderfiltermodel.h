#pragma once

#include <QSortFilterProxyModel>

#include <set>

// Shows the contents of one folder of the media library: the rows of the source model (one per
// folder and per filed item, the parent folder's id in role 259) whose parent is the root folder,
// or, while searching, any folder of the root's subtree; the search text itself is the base
// class's filter. Browsing lists the folders first, searching lists them after the matching
// items, each kind in natural name order; nothing can be dropped while searching. The subtree is
// taken when the root is set. GUI thread only.
class ObjectFolderFilterModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    static constexpr int KindRole = 257;
    static constexpr int ParentRole = 259;

    explicit ObjectFolderFilterModel(QObject *parent = nullptr);

    qint32 rootFolder() const { return m_rootFolder; }
    // Takes the root's subtree from the open location's folders.
    void setRootFolder(qint32 folderId);
    void setFilterEnabled(bool enabled);

    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Hands a drop to the source model's dropOnFolder(): onto a folder row that folder, anywhere
    // else the shown folder. Refused while searching, for the ignore action and beyond column 0.
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    qint32 m_rootFolder = -1;
    std::set<qint32> m_acceptedFolders;
    bool m_searching = false;
};
