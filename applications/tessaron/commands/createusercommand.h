#pragma once

#include "commands/archivecommand.h"
#include "commands/removeduser.h"

#include <QByteArray>
#include <QString>

// Adds a user with the next user number. Undo takes it out; redo puts the same user back under
// its id and number. The password digest is only carried, never shown or logged.
class CreateUserCommand : public ArchiveCommand
{
public:
    CreateUserCommand(const QString &name, int accessLevel, const QByteArray &passwordDigest,
                      QUndoCommand *parent = nullptr);
    ~CreateUserCommand() override;

    // A known access level (refused without a message otherwise), then room for one more user
    // (otherwise the capacity box).
    bool canExecute() const override;

    // -1 until the first redo.
    qint32 userId() const { return m_removed.userId; }

protected:
    void doRedo() override;
    void doUndo() override;
    void afterSuccess() override;

private:
    QString m_name;
    qint32 m_accessLevel;
    QByteArray m_passwordDigest;
    RemovedUser m_removed;
};
