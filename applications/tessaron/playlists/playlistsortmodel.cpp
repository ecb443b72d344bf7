/*
 * Orders the playlists by one of two sort roles, and that role is also the record of the mode. It
 * is set from the override properties when a location opens and again when a change to them alters
 * the sort. isUserOrder() reads the role back, and both the drop flags and the comparison branch
 * on it.
 */
#include "playlists/playlistsortmodel.h"

#include "model/overrideproperties.h"
#include "model/showdatabaselayout.h"
#include "playlists/playlistarchivemodel.h"

#include "archive/databases.h"
#include "archive/objectaccess.h"
#include "archive/objectchangesignal.h"

PlaylistSortModel::PlaylistSortModel(QObject *parent)
    : ArchiveObjectSortFilterModel(parent)
{
}

PlaylistSortModel::~PlaylistSortModel() = default;

void PlaylistSortModel::projectOpened()
{
    if (!PlaylistArchiveModel::isLocationOpen())
        return;
    const Archive::ObjectPtr<Vesk::OverrideProperties> properties =
        Archive::findObject(Vesk::ShowArray::Misc, Vesk::FixedObject::OverrideProperties, 0);
    // Without an override properties object the list is sorted by name.
    setSortFromProperties(properties ? properties->playlistSort() : Vesk::OverrideProperties::Alphabetical);
}

void PlaylistSortModel::onOverridePropertiesChange(const Archive::ObjectChangeSignal &change)
{
    const Archive::ObjectPtr<Vesk::OverrideProperties> previous(change.previousVersion);
    const Archive::ObjectPtr<Vesk::OverrideProperties> next(change.newVersion);
    // Both versions must exist, so the object's creation or removal leaves the sort alone, as does
    // an edit to another property.
    if (previous && next && previous->playlistSort() != next->playlistSort())
        setSortFromProperties(next->playlistSort());
}

void PlaylistSortModel::setSortFromProperties(int sort)
{
    setSortRole(sort == Vesk::OverrideProperties::User ? int(PlaylistArchiveModel::OrderKeyRole)
                                                        : int(Qt::DisplayRole));
}

bool PlaylistSortModel::isUserOrder() const
{
    return sortRole() == PlaylistArchiveModel::OrderKeyRole;
}

Qt::ItemFlags PlaylistSortModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags result = ArchiveObjectSortFilterModel::flags(index);
    // This also holds for an invalid index, so the empty area of a view takes drops too.
    if (isUserOrder())
        result |= Qt::ItemIsDropEnabled;
    return result;
}

bool PlaylistSortModel::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    if (isUserOrder()) {
        const QVariant a = left.data(PlaylistArchiveModel::OrderKeyRole);
        const QVariant b = right.data(PlaylistArchiveModel::OrderKeyRole);
        bool leftOk = false;
        bool rightOk = false;
        const double leftKey = a.toDouble(&leftOk);
        const double rightKey = b.toDouble(&rightOk);
        // The keys compare as numbers, so 9 comes before 10, which text would reverse. If either
        // key does not convert, the base class decides.
        if (leftOk && rightOk)
            return leftKey < rightKey;
    }
    return ArchiveObjectSortFilterModel::lessThan(left, right);
}
