/*
 * Runs the login step of opening a location. login() skips the dialog for a location without
 * users; otherwise it runs it modally, and both the button and activateUser() end in loginUser(),
 * which checks the password, hands user and level to the target and accepts.
 */
#include "shellwidgets/loginusersdialog.h"

#include "model/showdatabaselayout.h"
#include "model/user.h"
#include "shellwidgets/logintarget.h"
#include "shellwidgets/passworddialog.h"
#include "shellwidgets/usermodel.h"

#include "archive/databases.h"
#include "archive/objectaccess.h"

#include <QPushButton>

#include <memory>

LoginUsersDialog::LoginUsersDialog(QAbstractItemModel *model, int databaseNumber, LoginTarget &target, QWidget *parent)
    : AbstractUsersDialog(model, parent), m_target(target)
{
    m_context = databaseNumber;
    m_databaseNumber = databaseNumber;
    setWindowTitle(tr("Login"));

    m_loginButton = layOutWithActionRow(tr("Login..."), tr("Login as selected user"), tr("Cancel and close location"));
    m_loginButton->setObjectName(QStringLiteral("loginButton"));
    connect(m_loginButton, &QPushButton::clicked, this, &LoginUsersDialog::loginUser);
}

LoginUsersDialog::~LoginUsersDialog() = default;

bool LoginUsersDialog::login(int databaseNumber, LoginTarget &target, QWidget *parent)
{
    if (Archive::objectCount(Vesk::ShowArray::User, databaseNumber) == 0)
        return true;
    // Declared before the dialog, so the model is destroyed after the dialog that uses it.
    UserModel model(databaseNumber);
    LoginUsersDialog dialog(&model, databaseNumber, target, parent);
    return dialog.exec() == QDialog::Accepted;
}

void LoginUsersDialog::loginUser()
{
    const int id = currentUserId();
    if (id < 0)
        return;
    const Archive::ObjectPtr<Vesk::User> user =
        Archive::findObject(Vesk::ShowArray::User, Archive::ObjectId(id), m_databaseNumber);
    // When the id does not resolve to an object, the dialog stays open with nobody logged in.
    if (!user)
        return;
    // An empty hash means no password, so nothing is asked; a failed prompt leaves the dialog open
    // for another try.
    if (!user->passwordHash().isEmpty()) {
        if (!askCurrentUserPassword(user->passwordHash()))
            return;
    }
    // A level no program writes (a spoilt file) restricts as much as the weakest one.
    const int level = int(user->accessLevel());
    m_target.setCurrentUser(id, VeskOperations::isAccessLevel(level) ? level : int(Vesk::User::Override));
    accept();
}

void LoginUsersDialog::activateUser()
{
    loginUser();
}

void LoginUsersDialog::selectionChanged()
{
    m_loginButton->setEnabled(hasCurrentRow());
}
