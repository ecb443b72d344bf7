#pragma once

#include "model/timelineplayaction.h"
#include "playlists/referenceplaylistitemeditor.h"

// The timeline a timeline action starts, releases or toggles, completed from the timelines of
// the imported projects.
class TimelinePlaylistItemEditor final : public ReferencePlaylistItemEditor<Vesk::TimelinePlayAction>
{
public:
    explicit TimelinePlaylistItemEditor(QAbstractItemModel *timelines, QWidget *parent = nullptr);

    Vesk::PlayAction::Kind kind() const override { return Vesk::PlayAction::Timeline; }
    ValueOrTextWidget *timelineEdit() const { return referenceEdit(); }
};
