/*
 * Binds the shared number-or-name editor to the timeline names and sets object names.
 */
#include "playlists/timelineplaylistitemeditor.h"

TimelinePlaylistItemEditor::TimelinePlaylistItemEditor(QAbstractItemModel *timelines, QWidget *parent)
    : ReferencePlaylistItemEditor(timelines, "timelineEdit", parent)
{
    setObjectName(QStringLiteral("TimelinePlaylistItemEditor"));
}
