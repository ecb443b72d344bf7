/*
 * Binds the shared number-or-name editor to the trigger names and sets object names.
 */
#include "playlists/triggerplaylistitemeditor.h"

TriggerPlaylistItemEditor::TriggerPlaylistItemEditor(QAbstractItemModel *triggers, QWidget *parent)
    : ReferencePlaylistItemEditor(triggers, "triggerEdit", parent)
{
    setObjectName(QStringLiteral("TriggerPlaylistItemEditor"));
}
