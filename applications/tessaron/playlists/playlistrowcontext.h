#pragma once

class QAbstractItemModel;
class QSortFilterProxyModel;

// What the play-action rows of one playlist editor share: the location's media clips (sorted
// by name) and the imported projects' timelines and triggers to choose from. Not owned.
struct PlaylistRowContext
{
    QSortFilterProxyModel *mediaClips = nullptr;
    QAbstractItemModel *timelines = nullptr;
    QAbstractItemModel *triggers = nullptr;
};
