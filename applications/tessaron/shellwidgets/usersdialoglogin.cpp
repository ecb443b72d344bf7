/*
 * Runs the login dialog for a location, asking for the parent window at each login because it may
 * have changed meanwhile.
 */
#include "shellwidgets/usersdialoglogin.h"

#include "shellwidgets/loginusersdialog.h"

UsersDialogLogin::UsersDialogLogin(LoginTarget &target, std::function<QWidget *()> parent)
    : m_target(target), m_parent(std::move(parent))
{
}

UsersDialogLogin::~UsersDialogLogin() = default;

bool UsersDialogLogin::login(int databaseId)
{
    return LoginUsersDialog::login(databaseId, m_target, m_parent ? m_parent() : nullptr);
}
