#pragma once

#include "commands/dialogcommand.h"

// Gives the dialog's playlist another panorama; each step exchanges the held id with the copy's.
class SetPlaylistPanoramaDCommand : public DialogCommand
{
public:
    SetPlaylistPanoramaDCommand(DialogUndoController *controller, qint32 panoramaId, QUndoCommand *parent = nullptr);

    bool canExecute() const override;

protected:
    void doRedo() override;
    void doUndo() override;

private:
    qint32 m_panoramaId;
};
