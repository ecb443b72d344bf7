#pragma once

#include <QSortFilterProxyModel>

// The clips of the media library as a flat list for the clip pickers: rows that match the filter
// pattern, folders only when asked for.
class MediaClipFilterModel : public QSortFilterProxyModel
{
public:
    explicit MediaClipFilterModel(QObject *parent = nullptr);

    bool showFolders() const { return m_showFolders; }
    void setShowFolders(bool show);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    bool m_showFolders = false;
};
