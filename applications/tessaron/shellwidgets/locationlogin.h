#pragma once

// Asks for a login to a location that has users, while the location is being opened. The
// application installs one built on the login dialog; tests install one that accepts or
// declines.
class LocationLogin
{
public:
    virtual ~LocationLogin() = default;

    // True when a user of the show database databaseId logged in (the implementation makes
    // that user current, with their access level); false abandons the open.
    virtual bool login(int databaseId) = 0;
};
