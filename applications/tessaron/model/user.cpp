#include "user.h"

#include "showdatabaselayout.h"

#include "archive/typediterator.h"
#include "streams/instream.h"
#include "streams/outstream.h"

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
    m_passwordHash.clear();
    if (stream.version() >= FirstVersionWithHash) {
        stream >> m_passwordHash;
    } else {
        QString dropped;
        stream >> dropped;
    }
}

} // namespace Vesk

namespace VeskOperations {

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
