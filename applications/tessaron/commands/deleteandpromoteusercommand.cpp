/*
 * Removes an Admin and raises another user in one undoable step. canExecute() checks both ids, and
 * the redo and undo run the same two operations in opposite orders. One swap of levels serves both
 * directions.
 */
#include "commands/deleteandpromoteusercommand.h"

#include "model/locationedits.h"
#include "model/showdatabaselayout.h"
#include "model/user.h"

#include "archive/objectaccess.h"

#include <QCoreApplication>

DeleteAndPromoteUserCommand::DeleteAndPromoteUserCommand(qint32 adminId, qint32 promotedId, QUndoCommand *parent)
    : ArchiveCommand(QCoreApplication::translate("UserCommands", "Delete Admin and Promote User"), parent),
      m_promotedId(promotedId)
{
    m_removed.userId = adminId;
}

DeleteAndPromoteUserCommand::~DeleteAndPromoteUserCommand() = default;

bool DeleteAndPromoteUserCommand::canExecute() const
{
    if (m_promotedId == -1 || m_promotedId == m_removed.userId)
        return false;
    const Archive::ObjectPtr<Vesk::User> admin =
        Archive::findObject(Vesk::ShowArray::User, Archive::ObjectId(m_removed.userId), 0);
    return admin && admin->accessLevel() == Vesk::User::Admin
           && Archive::findObject(Vesk::ShowArray::User, Archive::ObjectId(m_promotedId), 0);
}

void DeleteAndPromoteUserCommand::doRedo()
{
    m_removed.remove();
    exchangeLevel();
}

void DeleteAndPromoteUserCommand::doUndo()
{
    exchangeLevel();
    m_removed.restore();
}

// Swaps the stored level with the user's own, so no direction flag is needed. The first redo
// writes the initial 0 and keeps the old level, say 2; undo writes 2 back and keeps 0 for the next
// redo.
void DeleteAndPromoteUserCommand::exchangeLevel()
{
    Vesk::User &user = VeskOperations::Internal::editUser(Archive::ObjectId(m_promotedId));
    const qint32 previous = user.accessLevel();
    user.setAccessLevel(Vesk::User::AccessLevel(m_accessLevel));
    m_accessLevel = previous;
}
