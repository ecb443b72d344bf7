/*
 * Connects a recorded removal of play actions to the dialog's undo stack: the record does the
 * work, and each call fetches the current working copy from the controller instead of keeping a
 * pointer to it.
 */
#include "commands/removeplayactionsdcommand.h"

#include "commands/dialogundocontroller.h"
#include "model/showdatabaselayout.h"

RemovePlayActionsDCommand::RemovePlayActionsDCommand(DialogUndoController *controller, qint32 section,
                                                     quint64 position, QUndoCommand *parent)
    : DialogCommand(controller, Vesk::ShowArray::Playlist, QString(), parent), m_record(section, position)
{
    // The base class is constructed before m_record, so the record's text can only be set here.
    setText(m_record.text());
}

bool RemovePlayActionsDCommand::canExecute() const
{
    const Vesk::Playlist *copy = controller()->editedPlaylist();
    return copy && m_record.canApply(*copy);
}

void RemovePlayActionsDCommand::doRedo()
{
    // Without a working copy the step does nothing.
    if (Vesk::Playlist *copy = controller()->editedPlaylist())
        m_record.apply(*copy);
}

void RemovePlayActionsDCommand::doUndo()
{
    if (Vesk::Playlist *copy = controller()->editedPlaylist())
        m_record.revert(*copy);
}
