#include "commands/renameplaylistcommand.h"

#include "model/locationedits.h"
#include "model/playlist.h"
#include "model/showdatabaselayout.h"
#include "model/usagetracking.h"

#include "archive/objectaccess.h"

#include <QCoreApplication>

RenamePlaylistCommand::RenamePlaylistCommand(qint32 playlistId, const QString &name, QUndoCommand *parent)
    : ArchiveCommand(QCoreApplication::translate("PlaylistCommands", "Rename playlist"), parent)
    , m_playlistId(playlistId)
    , m_name(name)
{
}

RenamePlaylistCommand::~RenamePlaylistCommand() = default;

bool RenamePlaylistCommand::canExecute() const
{
    const Archive::ObjectPtr<Vesk::Playlist> playlist =
        Archive::findObject(Vesk::ShowArray::Playlist, Archive::ObjectId(m_playlistId), 0);
    return playlist && playlist->name() != m_name;
}

int RenamePlaylistCommand::id() const
{
    static const int mergeId = drawMergeId();
    return mergeId;
}

bool RenamePlaylistCommand::mergeWith(const QUndoCommand *other)
{
    // The newer rename is dropped: this one keeps the oldest name, which its undo gives back.
    const auto *rename = dynamic_cast<const RenamePlaylistCommand *>(other);
    if (!rename || other->id() != id() || rename->m_playlistId != m_playlistId || rename->lastExecutionFailed())
        return false;
    // Back at the first name, and at the first number for an unnamed playlist, the step would
    // change nothing, so the stack drops it.
    const Archive::ObjectPtr<Vesk::Playlist> playlist =
        Archive::findObject(Vesk::ShowArray::Playlist, Archive::ObjectId(m_playlistId), 0);
    if (playlist && playlist->name() == m_name && (!m_name.isEmpty() || playlist->number() == m_number))
        setObsolete(true);
    return true;
}

void RenamePlaylistCommand::doRedo()
{
    exchange();
}

void RenamePlaylistCommand::doUndo()
{
    exchange();
}

void RenamePlaylistCommand::exchange()
{
    Vesk::Playlist &playlist = VeskOperations::Internal::editPlaylist(Archive::ObjectId(m_playlistId));
    if (m_name.isEmpty() && playlist.name().isEmpty()) {
        // Merged renames that end unnamed again: the playlist may hold another number than the
        // one it had, and the two are exchanged so that neither is lost.
        const quint32 current = playlist.number();
        if (m_number != 0 && m_number != current) {
            VeskOperations::releaseNumber(Vesk::ShowArray::Playlist, current);
            VeskOperations::claimNumber(Vesk::ShowArray::Playlist, m_number, false);
            playlist.setNumber(m_number);
            m_number = current;
        }
        return;
    }
    if (m_name == playlist.name())
        return;
    if (m_name.isEmpty()) {
        m_name = playlist.name();
        playlist.setName(QString());
        if (m_number != 0) {
            VeskOperations::claimNumber(Vesk::ShowArray::Playlist, m_number, false);
            playlist.setNumber(m_number);
        } else {
            playlist.setNumber(VeskOperations::allocateNumber(Vesk::ShowArray::Playlist));
        }
    } else if (playlist.name().isEmpty()) {
        playlist.setName(m_name);
        m_number = playlist.number();
        if (m_number != 0)
            VeskOperations::releaseNumber(Vesk::ShowArray::Playlist, m_number);
        playlist.setNumber(0);
        m_name.clear();
    } else {
        const QString previous = playlist.name();
        playlist.setName(m_name);
        m_name = previous;
    }
}
