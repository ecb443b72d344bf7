/*
 * Serializes a user and answers questions about access levels over the committed user objects.
 * save and load must keep the same field order, as the fields are written without names.
 * keepsAnAdmin and adminUserCount hold no state and walk the user array afresh on each call.
 */
#include "model/user.h"

#include "model/showdatabaselayout.h"

#include "archive/typediterator.h"
#include "streams/instream.h"
#include "streams/outstream.h"

#include <QCoreApplication>

namespace Vesk {

namespace {
constexpr quint16 FirstVersionWithHash = 189;
} // namespace

User::User() = default;
User::~User() = default;

quint32 User::typeId() const
{
    return TypeCode;
}

User *User::clone() const
{
    return new User(*this);
}

void User::save(OutStream &stream)
{
    stream << m_name << m_number << quint8(m_accessLevel) << m_passwordHash;
}

void User::load(InStream &stream)
{
    quint8 level = 0;
    stream >> m_name >> m_number >> level;
    m_accessLevel = AccessLevel(level);
    // Cleared here so that loading an older stream into a used object leaves no earlier hash
    // behind.
    m_passwordHash.clear();
    if (stream.version() >= FirstVersionWithHash) {
        stream >> m_passwordHash;
    } else {
        // The old text is still read, so that the stream moves past it to whatever follows.
        QString dropped;
        stream >> dropped;
    }
}

} // namespace Vesk

namespace VeskOperations {

QString accessLevelName(int level)
{
    switch (level) {
    case Vesk::User::Admin:
        return QCoreApplication::translate("User", "Admin");
    case Vesk::User::Schedule:
        return QCoreApplication::translate("User", "Schedule");
    case Vesk::User::Override:
        return QCoreApplication::translate("User", "Override");
    default:
        return QString();
    }
}

bool isAccessLevel(int level)
{
    // Relies on the levels being contiguous; NoUserLevel (255) fails.
    return level >= Vesk::User::Admin && level <= Vesk::User::Override;
}

bool keepsAnAdmin(const QList<qint32> &removed, qint32 demoted)
{
    // With Admin 4 and Schedule 7, demoting 4 leaves users but no Admin: false. Removing both
    // leaves anyLeft false: true.
    bool anyLeft = false;
    Archive::TypedIterator<Vesk::User> it(Archive::objectIterator(Vesk::ShowArray::User, 0));
    while (it.next()) {
        const qint32 id = qint32(it.current().objectId());
        if (removed.contains(id))
            continue;
        if (it.current()->accessLevel() == Vesk::User::Admin && id != demoted)
            return true;
        anyLeft = true;
    }
    return !anyLeft;
}

qint32 adminUserCount(qint32 databaseId)
{
    qint32 count = 0;
    Archive::TypedIterator<Vesk::User> it(Archive::objectIterator(Vesk::ShowArray::User, databaseId));
    while (it.next()) {
        if (it.current()->accessLevel() == Vesk::User::Admin)
            ++count;
    }
    return count;
}

} // namespace VeskOperations
