#pragma once

#include "commands/dialogcommand.h"

#include <QString>

// Renames the dialog's playlist. A playlist without a name is known by its number, so clearing
// the name hands it a number (the one it had, or the one the dialog shows for it) and naming it
// takes the number back. The location's numbers are claimed only when the dialog is saved.
class RenamePlaylistDCommand : public DialogCommand
{
public:
    RenamePlaylistDCommand(DialogUndoController *controller, const QString &name, QUndoCommand *parent = nullptr);

    // A working copy whose name differs from the new one; an empty name on an unnamed copy too
    // changes nothing.
    bool canExecute() const override;

protected:
    void doRedo() override;
    void doUndo() override;

private:
    void exchange();

    QString m_name;
    quint32 m_number = 0;
};
