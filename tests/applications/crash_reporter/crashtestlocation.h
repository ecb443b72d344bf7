#pragma once

// A show location's database folder for the crash reporter's tests: two users with password
// digests and a stored controller password, saved in the folder form as "archive.suld" in the
// given folder. Include from tests that link the show model.

#include "model/passworddigest.h"
#include "model/passwordstore.h"
#include "model/showdatabase.h"
#include "model/showdatabaselayout.h"
#include "model/user.h"

#include "archive/databases.h"
#include "archive/editing.h"
#include "files/loadparameters.h"
#include "streams/productconstants.h"

#include <QDir>
#include <QList>
#include <QUuid>

namespace CrashTestLocation {

// The secrets the location holds: the two users' digests and the controller's login hash.
inline QList<QByteArray> secrets()
{
    return {Vesk::hashPassword(QStringLiteral("first user's password")),
            Vesk::hashPassword(QStringLiteral("second user's password")),
            Vesk::hashPassword(QStringLiteral("controller password"))};
}

// A secret as it may lie in a file: raw, and as hexadecimal text in UTF-8 and in UTF-16 of
// either byte order.
inline QList<QByteArray> forms(const QByteArray &secret)
{
    const QString hex = QString::fromLatin1(secret.toHex());
    QByteArray big;
    QByteArray little;
    for (const QChar c : hex) {
        big.append(char(0)).append(char(c.unicode()));
        little.append(char(c.unicode())).append(char(0));
    }
    return {secret, hex.toLatin1(), big, little};
}

inline void write(const QString &folder, const QUuid &uuid)
{
    QDir().mkpath(folder);
    const QList<QByteArray> digests = secrets();
    const int id = Vesk::ShowDatabase::create(-1);
    Archive::LoadParameters parameters;
    parameters.path = folder + QStringLiteral("/archive.suld");
    parameters.openExisting = false;
    writeVersionHeader(parameters.header);
    Archive::loadDatabase(parameters, id);
    Vesk::ShowDatabase::ensureFixedObjects(id);
    Archive::beginContext(id);
    for (int i = 0; i < 2; ++i) {
        auto *user = new Vesk::User;
        user->setName(QStringLiteral("user %1").arg(i));
        user->setNumber(quint8(i));
        user->setPasswordHash(digests.at(i));
        Archive::ObjectId objectId = Archive::NoObject;
        Archive::addObject(Vesk::ShowArray::User, objectId, Archive::ObjectPtr<>(user), id);
    }
    const Archive::ObjectPtr<Vesk::PasswordStore> store =
        Archive::editObject(Vesk::ShowArray::Misc, Vesk::FixedObject::PasswordStore, id);
    store->setPassword(NodeKey(3, QStringLiteral("SN-0042")), QStringLiteral("controller password"));
    Archive::commitContext(id);
    Archive::saveDatabaseAs(folder + QStringLiteral("/archive.suld"), Archive::currentFormatVersion, 1, 2, uuid, id);
    Archive::deleteDatabase(id);
}

} // namespace CrashTestLocation
