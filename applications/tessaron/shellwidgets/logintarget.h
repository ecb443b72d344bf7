#pragma once

// What the login asks of the application object: to remember who logged in. The application
// keeps the user and the level while the location stays open and resets them (-1,
// Vesk::User::NoUserLevel) when it closes.
class LoginTarget
{
public:
    virtual ~LoginTarget();

    virtual void setCurrentUser(int userId, int accessLevel) = 0;
};
