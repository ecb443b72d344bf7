#pragma once

#include "commands/archivecommand.h"
#include "commands/removeduser.h"

// Takes an Admin out of the location and makes another user an Admin in one step; undo gives
// that user its level back and puts the Admin back under its id.
class DeleteAndPromoteUserCommand : public ArchiveCommand
{
public:
    DeleteAndPromoteUserCommand(qint32 adminId, qint32 promotedId, QUndoCommand *parent = nullptr);
    ~DeleteAndPromoteUserCommand() override;

    // An Admin that is there and another user that is there; refused without a message.
    bool canExecute() const override;

protected:
    void doRedo() override;
    void doUndo() override;

private:
    void exchangeLevel();

    qint32 m_promotedId;
    qint32 m_accessLevel = 0;
    RemovedUser m_removed;
};
