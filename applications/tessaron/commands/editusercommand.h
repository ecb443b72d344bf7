#pragma once

#include "commands/archivecommand.h"

#include <QByteArray>
#include <QString>

#include <optional>

// Changes a user's name, access level and password digest; only the values that differ from
// the user's are held, and each step exchanges them with the user's, so the others are never
// touched. The digest is only carried and compared byte for byte, never shown or logged.
class EditUserCommand : public ArchiveCommand
{
public:
    // passwordDigest absent: the user keeps its password.
    EditUserCommand(qint32 userId, const QString &name, int accessLevel,
                    const std::optional<QByteArray> &passwordDigest, QUndoCommand *parent = nullptr);
    ~EditUserCommand() override;

    // A user that is there and a change; a known level, and no demotion of the location's last
    // Admin. Refused without a message.
    bool canExecute() const override;

protected:
    void doRedo() override;
    void doUndo() override;

private:
    void exchange();

    qint32 m_userId;
    std::optional<QString> m_name;
    std::optional<qint32> m_accessLevel;
    std::optional<QByteArray> m_passwordDigest;
};
