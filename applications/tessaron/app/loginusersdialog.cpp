/*
 * Lets someone pick a user of a database and passes the user's id and access level to a
 * LoginTarget. login() is the entry point and runs the dialog modally; the button and a row
 * activation both end in loginUser, which asks for a password where the user has one.
 */
#include "loginusersdialog.h"

#include "logintarget.h"
#include "passworddialog.h"
#include "showdatabaselayout.h"
#include "user.h"
#include "usermodel.h"

#include "archive/databases.h"
#include "archive/objectaccess.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <memory>

LoginUsersDialog::LoginUsersDialog(QAbstractItemModel *model, int databaseNumber, LoginTarget &target, QWidget *parent)
    : AbstractUsersDialog(model, parent), m_target(target)
{
    m_context = databaseNumber;
    m_databaseNumber = databaseNumber;
    setWindowTitle(tr("Login"));

    m_loginButton = new QPushButton(tr("Login..."), this);
    m_loginButton->setObjectName(QStringLiteral("loginButton"));
    m_loginButton->setToolTip(tr("Login as selected user"));
    m_loginButton->setEnabled(false);
    auto *cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    cancel->setToolTip(tr("Cancel and close location"));
    connect(m_loginButton, &QPushButton::clicked, this, &LoginUsersDialog::loginUser);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_loginButton);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(table());
    layout->addLayout(buttons);
}

LoginUsersDialog::~LoginUsersDialog() = default;

bool LoginUsersDialog::login(int databaseNumber, LoginTarget &target, QWidget *parent)
{
    // Without users there is nobody to choose: login succeeds and the target is not called.
    if (Archive::objectCount(Vesk::ShowArray::User, databaseNumber) == 0)
        return true;
    // Declared before the dialog, so it is destroyed after the dialog that shows it.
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
    // The user is looked up again by id; when it is not found the dialog simply stays open.
    if (!user)
        return;
    // A user with an empty hash logs in without a password prompt.
    if (!user->passwordHash().isEmpty()) {
        // The password dialog gets a pointer to this local copy, not to the stored user's own
        // digest.
        QByteArray digest = user->passwordHash();
        const std::unique_ptr<PasswordDialog> password(createPasswordDialog(&digest, EnterPasswordKind, this));
        // Cancelling the password leads back to the user list, where another user can be picked.
        if (password->exec() != QDialog::Accepted)
            return;
    }
    // Set before accept, so the target knows the user by the time login() returns true.
    m_target.setCurrentUser(id, int(user->accessLevel()));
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
