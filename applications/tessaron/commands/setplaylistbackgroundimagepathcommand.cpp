#include "setplaylistbackgroundimagepathcommand.h"

#include "locationedits.h"
#include "playlist.h"
#include "resourceswap.h"
#include "showdatabaselayout.h"

#include "archive/objectaccess.h"

#include <QCoreApplication>

SetPlaylistBackgroundImagePathCommand::SetPlaylistBackgroundImagePathCommand(const bitvector &selection,
                                                                             const QString &path, QUndoCommand *parent)
    : ArchiveCommand(QCoreApplication::translate("PlaylistCommands", "Set Playlist Button Background Image"), parent)
{
    for (auto bit = selection.find_first(); bit != bitvector::npos; bit = selection.find_next(bit)) {
        const Archive::ObjectPtr<Vesk::Playlist> playlist =
            Archive::findObject(Vesk::ShowArray::Playlist, Archive::ObjectId(bit), 0);
        if (playlist && (!playlist->buttonImageResource().isNull() || !path.isEmpty()))
            m_images.emplace(Archive::ObjectId(bit),
                             Vesk::ResourceReference{Vesk::PlaylistButtonResource, QUuid(), path});
    }
}

SetPlaylistBackgroundImagePathCommand::~SetPlaylistBackgroundImagePathCommand() = default;

bool SetPlaylistBackgroundImagePathCommand::canExecute() const
{
    return !m_images.empty();
}

void SetPlaylistBackgroundImagePathCommand::doRedo()
{
    exchange();
}

void SetPlaylistBackgroundImagePathCommand::doUndo()
{
    exchange();
}

void SetPlaylistBackgroundImagePathCommand::exchange()
{
    for (auto &[playlistId, image] : m_images) {
        Vesk::Playlist &playlist = VeskOperations::Internal::editPlaylist(playlistId);
        Vesk::ResourceReference now{Vesk::PlaylistButtonResource, playlist.buttonImageResource(),
                                    playlist.buttonImagePath()};
        exchangeResourceReference(image, now);
        playlist.setButtonImageResource(now.uuid);
        playlist.setButtonImagePath(now.path);
    }
}
