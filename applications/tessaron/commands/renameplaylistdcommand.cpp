/*
 * Renames the playlist copy edited in a dialog, exchanging name and number together. m_name and
 * m_number hold the state the next call puts back, which is why redo and undo can share one
 * method.
 */
#include "commands/renameplaylistdcommand.h"

#include "commands/dialogundocontroller.h"
#include "model/showdatabaselayout.h"

#include <QCoreApplication>

RenamePlaylistDCommand::RenamePlaylistDCommand(DialogUndoController *controller, const QString &name,
                                               QUndoCommand *parent)
    : DialogCommand(controller, Vesk::ShowArray::Playlist,
                    QCoreApplication::translate("RenamePlaylistDCommand", "Rename playlist"), parent),
      m_name(name)
{
}

bool RenamePlaylistDCommand::canExecute() const
{
    const Vesk::Playlist *copy = controller()->editedPlaylist();
    return copy && copy->name() != m_name;
}

void RenamePlaylistDCommand::doRedo()
{
    exchange();
}

void RenamePlaylistDCommand::doUndo()
{
    exchange();
}

void RenamePlaylistDCommand::exchange()
{
    Vesk::Playlist *copy = controller()->editedPlaylist();
    // Equal names leave early; with both empty, the branch below would otherwise assign a number
    // again.
    if (!copy || copy->name() == m_name)
        return;
    if (m_name.isEmpty()) {
        m_name = copy->name();
        copy->setName(QString());
        // m_number is 0 until a naming has saved one, so a first clearing falls back on the
        // dialog's number.
        copy->setNumber(m_number != 0 ? m_number : controller()->playlistNumber());
    } else if (copy->name().isEmpty()) {
        copy->setName(m_name);
        // Saved before it is zeroed: naming copy number 4 "Show" leaves m_number 4 and m_name
        // empty, and the next call restores the unnamed copy with 4.
        m_number = copy->number();
        copy->setNumber(0);
        m_name.clear();
    } else {
        const QString previous = copy->name();
        copy->setName(m_name);
        m_name = previous;
    }
}
