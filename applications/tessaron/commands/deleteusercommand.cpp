/*
 * Removes users as one step and restores them from the same records. All checks are in
 * canExecute(), which turns down the whole command when one user is missing, since doRedo() goes
 * through the list without looking again.
 */
#include "commands/deleteusercommand.h"

#include "model/showdatabaselayout.h"
#include "model/user.h"

#include "archive/objectaccess.h"

#include <QCoreApplication>

DeleteUserCommand::DeleteUserCommand(qint32 userId, QUndoCommand *parent)
    : ArchiveCommand(QCoreApplication::translate("UserCommands", "Delete User"), parent)
{
    RemovedUser removed;
    removed.userId = userId;
    m_removed.append(removed);
}

DeleteUserCommand::~DeleteUserCommand() = default;

bool DeleteUserCommand::canExecute() const
{
    if (m_removed.isEmpty())
        return false;
    QList<qint32> ids;
    bool admin = false;
    for (const RemovedUser &removed : m_removed) {
        const Archive::ObjectPtr<Vesk::User> user =
            Archive::findObject(Vesk::ShowArray::User, Archive::ObjectId(removed.userId), 0);
        if (!user)
            return false;
        // The check for a remaining Admin is needed only if one is being deleted; removing users
        // of other levels cannot take the last Admin away.
        admin = admin || user->accessLevel() == Vesk::User::Admin;
        ids.append(removed.userId);
    }
    // Deleting the last Admin would leave the other users without one.
    return !admin || VeskOperations::keepsAnAdmin(ids, -1);
}

void DeleteUserCommand::doRedo()
{
    for (RemovedUser &removed : m_removed)
        removed.remove();
}

void DeleteUserCommand::doUndo()
{
    for (RemovedUser &removed : m_removed)
        removed.restore();
}
