/*
 * Deletes a playlist and restores it at its old place in the order. The undo record does both; the
 * command's own part is to supply the order key, which canExecute() reads first and doRedo() reads
 * again just before the removal.
 */
#include "commands/deleteplaylistcommand.h"

#include "model/locationedits.h"
#include "model/playlistdirectory.h"
#include "model/showdatabaselayout.h"

#include "archive/archive_exception.h"
#include "archive/objectaccess.h"

#include <QCoreApplication>

#include <limits>

DeletePlaylistCommand::DeletePlaylistCommand(qint32 playlistId, QUndoCommand *parent)
    : ArchiveCommand(QCoreApplication::translate("PlaylistCommands", "Delete playlist"), parent)
{
    m_undo.playlistId = playlistId;
    // Holds until canExecute() or doRedo() finds the real key.
    m_undo.orderKey = std::numeric_limits<double>::infinity();
}

DeletePlaylistCommand::~DeletePlaylistCommand() = default;

bool DeletePlaylistCommand::canExecute() const
{
    const Archive::ObjectPtr<Vesk::PlaylistDirectory> directory =
        Archive::findObject(Vesk::ShowArray::Misc, Vesk::FixedObject::PlaylistDirectory, 0);
    double key = 0;
    if (!directory || !directory->keyOf(Archive::ObjectId(m_undo.playlistId), &key))
        return false;
    m_undo.orderKey = key;
    return true;
}

void DeletePlaylistCommand::doRedo()
{
    // The key as the location holds it now, so that no other playlist's entry is taken.
    double key = 0;
    // Throws before the record is touched when the playlist has left the order, so no removal is
    // begun.
    if (!VeskOperations::Internal::editPlaylistDirectory().keyOf(Archive::ObjectId(m_undo.playlistId), &key))
        throw Archive::archive_exception(12, m_undo.playlistId, qint32(Vesk::ShowArray::Playlist), 0);
    m_undo.orderKey = key;
    m_undo.remove(true);
}

void DeletePlaylistCommand::doUndo()
{
    m_undo.restore();
}
