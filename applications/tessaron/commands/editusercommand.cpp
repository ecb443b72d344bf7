/*
 * Edits a user by swapping values between the command and the stored user. The constructor
 * compares the wanted values with the user's, canExecute refuses when no difference is held, and
 * redo and undo both run the same exchange. Each run reverses the one before it, so the two have
 * to alternate.
 */
#include "commands/editusercommand.h"

#include "model/locationedits.h"
#include "model/showdatabaselayout.h"
#include "model/user.h"

#include "archive/objectaccess.h"

#include <QCoreApplication>

#include <utility>

EditUserCommand::EditUserCommand(qint32 userId, const QString &name, int accessLevel,
                                 const std::optional<QByteArray> &passwordDigest, QUndoCommand *parent)
    : ArchiveCommand(QCoreApplication::translate("UserCommands", "Edit User"), parent), m_userId(userId)
{
    const Archive::ObjectPtr<Vesk::User> user = Archive::findObject(Vesk::ShowArray::User, Archive::ObjectId(userId), 0);
    // Without a user no value is held, and canExecute then refuses.
    if (!user)
        return;
    if (user->name() != name)
        m_name = name;
    if (qint32(user->accessLevel()) != accessLevel)
        m_accessLevel = accessLevel;
    if (passwordDigest && *passwordDigest != user->passwordHash())
        m_passwordDigest = passwordDigest;
}

EditUserCommand::~EditUserCommand() = default;

bool EditUserCommand::canExecute() const
{
    if (m_userId == -1 || !(m_name || m_accessLevel || m_passwordDigest))
        return false;
    const Archive::ObjectPtr<Vesk::User> user =
        Archive::findObject(Vesk::ShowArray::User, Archive::ObjectId(m_userId), 0);
    if (!user)
        return false;
    // The tests below concern the level alone, so a change of name or password skips them.
    if (!m_accessLevel)
        return true;
    if (!VeskOperations::isAccessLevel(*m_accessLevel))
        return false;
    // Demoting the last Admin would leave the location's users without one.
    return user->accessLevel() != Vesk::User::Admin || VeskOperations::keepsAnAdmin({}, m_userId);
}

void EditUserCommand::doRedo()
{
    exchange();
}

void EditUserCommand::doUndo()
{
    exchange();
}

// Renaming A to B starts with B held: redo writes B and holds A, undo writes A and holds B again.
// An empty optional leaves its value on the user alone.
void EditUserCommand::exchange()
{
    Vesk::User &user = VeskOperations::Internal::editUser(Archive::ObjectId(m_userId));
    if (m_name) {
        QString previous = user.name();
        user.setName(*m_name);
        m_name = std::move(previous);
    }
    if (m_accessLevel) {
        const qint32 previous = user.accessLevel();
        user.setAccessLevel(Vesk::User::AccessLevel(*m_accessLevel));
        m_accessLevel = previous;
    }
    if (m_passwordDigest) {
        QByteArray previous = user.passwordHash();
        user.setPasswordHash(*m_passwordDigest);
        m_passwordDigest = std::move(previous);
    }
}
