#pragma once

#include <QSortFilterProxyModel>

// Shows the rows of the source model whose media clip lies in the root folder or in a folder
// below it, as the folder usage table of the open location says. A row names its clip by the
// object id in role 257; rows without one are hidden. The root is the media library's root
// folder until set. GUI thread only.
class ObjectFolderFilterModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    static constexpr int ObjectIdRole = 257;

    explicit ObjectFolderFilterModel(QObject *parent = nullptr);

    qint32 rootFolder() const { return m_rootFolder; }
    void setRootFolder(qint32 folderId);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    qint32 m_rootFolder = 0;
};
