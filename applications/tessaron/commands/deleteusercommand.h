#pragma once

#include "commands/archivecommand.h"
#include "commands/removeduser.h"

#include <QList>

// Takes users out of the location; undo puts them back under their ids.
class DeleteUserCommand : public ArchiveCommand
{
public:
    explicit DeleteUserCommand(qint32 userId, QUndoCommand *parent = nullptr);
    ~DeleteUserCommand() override;

    // Users that are there, and a location that keeps an Admin unless no user is left; refused
    // without a message.
    bool canExecute() const override;

protected:
    void doRedo() override;
    void doUndo() override;

private:
    QList<RemovedUser> m_removed;
};
