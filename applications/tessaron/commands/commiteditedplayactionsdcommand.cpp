/*
 * Applies a play action replacement to the playlist copy that the dialog controller holds. The
 * copy is asked for again at each step, and without one canExecute refuses and a step changes
 * nothing.
 */
#include "commands/commiteditedplayactionsdcommand.h"

#include "commands/dialogundocontroller.h"
#include "model/showdatabaselayout.h"

CommitEditedPlayActionsDCommand::CommitEditedPlayActionsDCommand(DialogUndoController *controller, qint32 section,
                                                                 quint64 position, const Vesk::PlayAction &edited,
                                                                 bool kindMayChange, QUndoCommand *parent)
    : DialogCommand(controller, Vesk::ShowArray::Playlist, QString(), parent),
      m_record(section, position, edited, kindMayChange)
{
    // The base class is given an empty text because m_record, which supplies the wording, is
    // constructed after it.
    setText(m_record.text());
}

bool CommitEditedPlayActionsDCommand::canExecute() const
{
    const Vesk::Playlist *copy = controller()->editedPlaylist();
    return copy && m_record.canApply(*copy);
}

void CommitEditedPlayActionsDCommand::doRedo()
{
    if (Vesk::Playlist *copy = controller()->editedPlaylist())
        m_record.exchange(*copy);
}

void CommitEditedPlayActionsDCommand::doUndo()
{
    doRedo();
}
