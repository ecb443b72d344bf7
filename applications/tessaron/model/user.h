#pragma once

#include "archive/objectbase.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace Vesk {

// One person who may operate the location, with an access level and the hash of a password.
// The levels decide what the program offers each user; they are a convenience, not a guard of
// the location file.
class User : public Archive::ObjectBase
{
public:
    static constexpr quint32 TypeCode = 405;

    enum AccessLevel : quint8 { Admin = 0, Schedule = 1, Override = 2 };
    // The level while nobody is logged in: it restricts nothing, and no user has it.
    static constexpr int NoUserLevel = 255;

    User();
    ~User() override;

    // Files before version 189 held a password text, which is dropped: such a user has none.
    void load(InStream &stream) override;
    void save(OutStream &stream) override;
    quint32 typeId() const override;
    User *clone() const override;

    const QString &name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    quint8 number() const { return m_number; }
    void setNumber(quint8 number) { m_number = number; }
    AccessLevel accessLevel() const { return m_accessLevel; }
    void setAccessLevel(AccessLevel level) { m_accessLevel = level; }
    // Empty when the user has no password.
    const QByteArray &passwordHash() const { return m_passwordHash; }
    void setPasswordHash(const QByteArray &hash) { m_passwordHash = hash; }

private:
    QString m_name;
    quint8 m_number = 255;
    AccessLevel m_accessLevel = Admin;
    QByteArray m_passwordHash;
};

} // namespace Vesk

namespace VeskOperations {

// "Admin", "Schedule" or "Override" for levels 0 to 2, translated; empty for any other.
QString accessLevelName(int level);
// Whether level is one of the three access levels.
bool isAccessLevel(int level);

// Whether the committed users of the open location, less the users removed and with the user
// demoted (-1: none) no longer an Admin, still have an Admin or are none at all.
bool keepsAnAdmin(const QList<qint32> &removed, qint32 demoted);

// The number of committed users of database databaseId with the Admin level.
qint32 adminUserCount(qint32 databaseId);

} // namespace VeskOperations
