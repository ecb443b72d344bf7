#pragma once

// An open location as database 0 with users added by committed edits, and a UserModel over it
// that follows the users array as the application's does.

#include "model/showdatabaselayout.h"
#include "model/usagetracking.h"
#include "model/user.h"
#include "shellwidgets/usermodel.h"

#include "../model/showtesthelpers.h"

#include "archive/arraytransponder.h"
#include "archive/objectaccess.h"

#include <QObject>

#include <memory>

namespace UsersTest {

inline Archive::ObjectId addUser(const QString &name, Vesk::User::AccessLevel level,
                                 const QByteArray &digest = QByteArray())
{
    Archive::ObjectId id = Archive::NoObject;
    ShowTest::edit([&] {
        auto *user = new Vesk::User;
        user->setName(name);
        user->setAccessLevel(level);
        user->setPasswordHash(digest);
        user->setNumber(quint8(VeskOperations::takeUserNumber()));
        id = ShowTest::add(Vesk::ShowArray::User, user);
    });
    return id;
}

inline Archive::ObjectPtr<Vesk::User> user(Archive::ObjectId id)
{
    return Archive::findObject(Vesk::ShowArray::User, id, 0);
}

// The application's user model of the open location, connected to the users array.
struct FollowingUserModel
{
    FollowingUserModel() : transponder(Vesk::ShowArray::User, 0)
    {
        QObject::connect(&transponder, &Archive::ArrayTransponder::arrayChanged, &model,
                         [this](const Archive::ArrayChangeSignal &change) {
                             model.applyArrayChange(TypedArrayChange<Vesk::User>(change));
                         });
    }

    UserModel model{0};
    Archive::ArrayTransponder transponder;
};

} // namespace UsersTest
