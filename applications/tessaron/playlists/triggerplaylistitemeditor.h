#pragma once

#include "model/triggerplayaction.h"
#include "playlists/referenceplaylistitemeditor.h"

// The trigger a Fire trigger action fires, completed from the listed triggers of the imported
// projects.
class TriggerPlaylistItemEditor final : public ReferencePlaylistItemEditor<Vesk::TriggerPlayAction>
{
public:
    explicit TriggerPlaylistItemEditor(QAbstractItemModel *triggers, QWidget *parent = nullptr);

    Vesk::PlayAction::Kind kind() const override { return Vesk::PlayAction::Trigger; }
    ValueOrTextWidget *triggerEdit() const { return referenceEdit(); }
};
