#pragma once

class QAbstractItemModel;
class QSortFilterProxyModel;

// What the play-action rows of one playlist editor share: the location's media clips (sorted
// by name), the imported projects' timelines and triggers to choose from, and the palette of
// action kinds for the kind combo. Not owned by the rows.
struct PlaylistRowContext
{
    QSortFilterProxyModel *mediaClips = nullptr;
    QAbstractItemModel *timelines = nullptr;
    QAbstractItemModel *triggers = nullptr;
    QAbstractItemModel *palette = nullptr;
};
