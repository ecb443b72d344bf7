/*
 * Changes the panorama id in the dialog's edited copy of a playlist, not in the archive, and keeps
 * the replaced id for the next step.
 */
#include "commands/setplaylistpanoramadcommand.h"

#include "commands/dialogundocontroller.h"
#include "model/showdatabaselayout.h"

#include <QCoreApplication>

SetPlaylistPanoramaDCommand::SetPlaylistPanoramaDCommand(DialogUndoController *controller, qint32 panoramaId,
                                                         QUndoCommand *parent)
    : DialogCommand(controller, Vesk::ShowArray::Playlist,
                    QCoreApplication::translate("SetPlaylistPanoramaDCommand", "Set playlist panorama"), parent),
      m_panoramaId(panoramaId)
{
}

bool SetPlaylistPanoramaDCommand::canExecute() const
{
    // Refused without an edited playlist, or when the copy already has this panorama.
    const Vesk::Playlist *copy = controller()->editedPlaylist();
    return copy && qint32(copy->panoramaId()) != m_panoramaId;
}

void SetPlaylistPanoramaDCommand::doRedo()
{
    Vesk::Playlist *copy = controller()->editedPlaylist();
    // Without a copy the held id stays as it is, so a later step still has the right value to
    // exchange.
    if (!copy)
        return;
    const qint32 previous = qint32(copy->panoramaId());
    copy->setPanoramaId(Archive::ObjectId(m_panoramaId));
    m_panoramaId = previous;
}

void SetPlaylistPanoramaDCommand::doUndo()
{
    // The exchange is its own inverse: doRedo() left the earlier id in m_panoramaId, so running it
    // again restores that id.
    doRedo();
}
