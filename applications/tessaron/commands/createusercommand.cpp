/*
 * Creates a user from a name, an access level and a password digest on the first redo, and records
 * the new id in m_removed for undo and later redos. A user number is taken in that first run
 * alone.
 */
#include "commands/createusercommand.h"

#include "commands/objectcreatedevent.h"
#include "model/capacitychecks.h"
#include "model/showdatabaselayout.h"
#include "model/usagetracking.h"
#include "model/user.h"

#include "archive/editing.h"

#include <QCoreApplication>

CreateUserCommand::CreateUserCommand(const QString &name, int accessLevel, const QByteArray &passwordDigest,
                                     QUndoCommand *parent)
    : ArchiveCommand(QCoreApplication::translate("UserCommands", "New User"), parent),
      m_name(name), m_accessLevel(accessLevel), m_passwordDigest(passwordDigest)
{
}

CreateUserCommand::~CreateUserCommand() = default;

bool CreateUserCommand::canExecute() const
{
    // An unknown access level refuses before the capacity check is called.
    return VeskOperations::isAccessLevel(m_accessLevel) && VeskOperations::checkUserCapacity(1, nullptr);
}

void CreateUserCommand::doRedo()
{
    if (state() != NeverExecuted) {
        m_removed.restore();
        return;
    }
    Archive::ObjectPtr<Vesk::User> user(new Vesk::User);
    user->setNumber(quint8(VeskOperations::takeUserNumber()));
    user->setName(m_name);
    // The cast from int relies on canExecute having accepted the level.
    user->setAccessLevel(Vesk::User::AccessLevel(m_accessLevel));
    // The digest is stored as given; no hashing happens in this command.
    user->setPasswordHash(m_passwordDigest);
    Archive::ObjectId id = Archive::NoObject;
    Archive::addObject(Vesk::ShowArray::User, id, user, 0);
    m_removed.userId = qint32(id);
}

void CreateUserCommand::doUndo()
{
    m_removed.remove();
}

void CreateUserCommand::afterSuccess()
{
    postOnFirstExecution(new ObjectCreatedEvent(int(Vesk::ShowArray::User), Archive::ObjectId(m_removed.userId)));
}
