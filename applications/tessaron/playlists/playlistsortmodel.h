#pragma once

#include "gui_kit/archiveobjectsortfiltermodel.h"

namespace Archive {
class ObjectChangeSignal;
} // namespace Archive

// The playlists in the order the location's override properties ask for: the user's order of
// the playlist directory (playlists it does not list last), or by name. Only in the user's order
// may rows be dropped to reorder them. GUI thread only.
class PlaylistSortModel : public ArchiveObjectSortFilterModel
{
    Q_OBJECT

public:
    explicit PlaylistSortModel(QObject *parent = nullptr);
    ~PlaylistSortModel() override;

    virtual void projectOpened();
    virtual void onOverridePropertiesChange(const Archive::ObjectChangeSignal &change);
    bool isUserOrder() const;

    Qt::ItemFlags flags(const QModelIndex &index) const override;

protected:
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    void setSortFromProperties(int sort);
};
