/*
 * Supplies the playlist array, its button usage kind and the field writes to SetImagePathCommand,
 * which does the selecting, counting and undoing.
 */
#include "commands/setplaylistbackgroundimagepathcommand.h"

#include "model/playlist.h"
#include "model/showdatabaselayout.h"

#include <QCoreApplication>

SetPlaylistBackgroundImagePathCommand::SetPlaylistBackgroundImagePathCommand(const bitvector &selection,
                                                                             const QString &path, QUndoCommand *parent)
    : SetImagePathCommand(QCoreApplication::translate("PlaylistCommands", "Set Playlist Button Background Image"),
                          Vesk::ShowArray::Playlist, Vesk::PlaylistButtonResource, selection, path, parent)
{
}

SetPlaylistBackgroundImagePathCommand::~SetPlaylistBackgroundImagePathCommand() = default;

void SetPlaylistBackgroundImagePathCommand::setImage(Archive::ObjectBase &object, const Vesk::ResourceReference &image)
{
    // The cast holds because the constructor names the Playlist array. Uuid and path are written
    // together, so that neither is left from the previous image.
    auto &playlist = static_cast<Vesk::Playlist &>(object);
    playlist.setButtonImageResource(image.uuid);
    playlist.setButtonImagePath(image.path);
}
