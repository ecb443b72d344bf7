/*
 * Trades the playlist's panorama id with the held one and moves the playlist's usage records
 * along, in one exchange() for redo and undo.
 */
#include "commands/setplaylistpanoramacommand.h"

#include "model/locationedits.h"
#include "model/playlist.h"
#include "model/playlistoperations.h"
#include "model/showdatabaselayout.h"

#include "archive/objectaccess.h"

#include <QCoreApplication>

SetPlaylistPanoramaCommand::SetPlaylistPanoramaCommand(qint32 playlistId, qint32 panoramaId, QUndoCommand *parent)
    : ArchiveCommand(QCoreApplication::translate("PlaylistCommands", "Set Playlist Panorama"), parent),
      m_playlistId(playlistId), m_panoramaId(panoramaId)
{
}

SetPlaylistPanoramaCommand::~SetPlaylistPanoramaCommand() = default;

bool SetPlaylistPanoramaCommand::canExecute() const
{
    const Archive::ObjectPtr<Vesk::Playlist> playlist =
        Archive::findObject(Vesk::ShowArray::Playlist, Archive::ObjectId(m_playlistId), 0);
    if (!playlist || qint32(playlist->panoramaId()) == m_panoramaId)
        return false;
    // -1 stands for no panorama and is accepted without a lookup.
    return m_panoramaId == -1
           || Archive::findObject(Vesk::ShowArray::Panorama, Archive::ObjectId(m_panoramaId), 0);
}

void SetPlaylistPanoramaCommand::doRedo()
{
    exchange();
}

void SetPlaylistPanoramaCommand::doUndo()
{
    exchange();
}

void SetPlaylistPanoramaCommand::exchange()
{
    Vesk::Playlist &playlist = VeskOperations::Internal::editPlaylist(Archive::ObjectId(m_playlistId));
    // Usage depends on the panorama, so it is removed while the old id is still set and added
    // again after the new one is. With the playlist on 3 and 7 held, redo stores 7 and keeps 3 for
    // undo.
    VeskOperations::removePlaylistUsage(playlist, true);
    const qint32 previous = qint32(playlist.panoramaId());
    playlist.setPanoramaId(Archive::ObjectId(m_panoramaId));
    m_panoramaId = previous;
    VeskOperations::addPlaylistUsage(playlist, true);
}
