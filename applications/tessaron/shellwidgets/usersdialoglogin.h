#pragma once

#include "shellwidgets/locationlogin.h"

#include <functional>

class LoginTarget;
class QWidget;

// The login of the running program: the login dialog over the users of the location being
// opened, parented to the window of the moment. Cancelling it abandons the open.
class UsersDialogLogin : public LocationLogin
{
public:
    // target remembers who logged in; parent gives the dialog's parent when it is asked (may
    // return null).
    UsersDialogLogin(LoginTarget &target, std::function<QWidget *()> parent);
    ~UsersDialogLogin() override;

    bool login(int databaseId) override;

private:
    LoginTarget &m_target;
    std::function<QWidget *()> m_parent;
};
