#pragma once

#include "playlists/playlistsortmodel.h"

#include <map>

// The playlists of one page of override buttons: the sorted playlists that are not hidden from
// the override page, cut into pages of rows x columns. The current page is the filter pattern
// (the page number, from 1). Source changes only mark the pages stale; they are cut again once
// the edit that caused them is done (paginateIfDirty). GUI thread only.
class PlaylistPageFilterModel : public PlaylistSortModel
{
    Q_OBJECT

public:
    explicit PlaylistPageFilterModel(QObject *parent = nullptr);
    ~PlaylistPageFilterModel() override;

    void setSourceModel(QAbstractItemModel *model) override;

    void projectOpened() override;
    void onOverridePropertiesChange(const Archive::ObjectChangeSignal &change) override;
    void projectClosed();
    void paginateIfDirty();
    void paginate();

    // 0 when the pattern is not a page number.
    uint currentPage() const;
    int pageCount() const { return m_pageCount; }
    int perPage() const { return m_perPage; }
    bool isDirty() const { return m_dirty; }
    // Shows the page (no check against the page count).
    void setCurrentPage(uint page);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    void markDirty() { m_dirty = true; }
    int perPageFromProperties(const Archive::ObjectChangeSignal *change) const;

    bool m_dirty = false;
    int m_perPage = 0;
    int m_pageCount = 0;
    std::map<quint32, int> m_pages;
    QList<QMetaObject::Connection> m_sourceConnections;
};
