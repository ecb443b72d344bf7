/*
 * Adds a playlist and keeps its id and order key in m_undo, which then handles removal and
 * restoring. The first redo goes through the virtual addNewPlaylist, so a subclass can change how
 * the playlist is made; later redos do not call it.
 */
#include "commands/createplaylistcommand.h"

#include "commands/objectcreatedevent.h"
#include "model/capacitychecks.h"
#include "model/playlistoperations.h"
#include "model/showdatabaselayout.h"

#include <QCoreApplication>

#include <limits>

CreatePlaylistCommand::CreatePlaylistCommand(QUndoCommand *parent)
    : CreatePlaylistCommand(QCoreApplication::translate("PlaylistCommands", "Create new playlist"), parent)
{
}

CreatePlaylistCommand::CreatePlaylistCommand(const QString &text, QUndoCommand *parent)
    : ArchiveCommand(text, parent)
{
    // Holds the place until the first redo stores the real key.
    m_undo.orderKey = std::numeric_limits<double>::infinity();
}

CreatePlaylistCommand::~CreatePlaylistCommand() = default;

bool CreatePlaylistCommand::canExecute() const
{
    return VeskOperations::checkPlaylistCapacity(1, true);
}

std::pair<Archive::ObjectId, double> CreatePlaylistCommand::addNewPlaylist()
{
    return VeskOperations::createPlaylist(true);
}

void CreatePlaylistCommand::doRedo()
{
    if (state() != NeverExecuted) {
        m_undo.restore();
        return;
    }
    const auto [id, key] = addNewPlaylist();
    // Both values are needed before an undo can follow, since remove and restore work from this
    // record.
    m_undo.playlistId = qint32(id);
    m_undo.orderKey = key;
}

void CreatePlaylistCommand::doUndo()
{
    m_undo.remove(false);
}

void CreatePlaylistCommand::afterSuccess()
{
    postOnFirstExecution(new ObjectCreatedEvent(int(Vesk::ShowArray::Playlist), Archive::ObjectId(m_undo.playlistId)));
}
